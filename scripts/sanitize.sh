#!/usr/bin/env bash
# Sanitizer builds with clang, each in its own build directory next to the main one:
#   address  AddressSanitizer + UndefinedBehaviorSanitizer (and libFuzzer coverage, so that the
#            same objects serve the fuzz targets): the test suite, the host simulation at a
#            reduced length, and the VST3 hosted 100 times in a row.
#   thread   ThreadSanitizer: the plug-in's shared code and the threaded stress test only.
#
#   scripts/sanitize.sh                       # both
#   scripts/sanitize.sh address|thread        # one of them
#   scripts/sanitize.sh --build-only address  # build without running
#   scripts/sanitize.sh --build-only fuzz     # only the fuzz targets of the address build
#                                             # (scripts/fuzz.sh uses it)
#
# TARVEL_ASAN_BUILD_DIR and TARVEL_TSAN_BUILD_DIR override the build directories;
# TARVEL_STRESS_SCALE the length of the host simulation (default 0.25 here).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
asan_build="${TARVEL_ASAN_BUILD_DIR:-$build-asan}"
tsan_build="${TARVEL_TSAN_BUILD_DIR:-$build-tsan}"
suppressions="$root/scripts/sanitizer-suppressions"

source "$root/scripts/lib/ccache.sh"
# The UBSan ignore list changes what the compiler emits without changing the command line.
export CCACHE_EXTRAFILES="$suppressions/ubsan-ignorelist.txt"

run=1
if [ "${1:-}" = "--build-only" ]; then
  run=0
  shift
fi
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(address thread)

# -O0 halves the sanitizer builds' compile time, JUCE being compiled in each (the root
# CMakeLists.txt keeps -O1 for the engine); line tables make the reports readable. NDEBUG: the
# code under test is the code that ships.
configure() {
  local dir="$1"
  shift
  # The main build's pictures, when it has drawn them: the generator need not be built again.
  local artwork="$build/resources/artwork"
  if [ -f "$artwork/Background.png" ] && [ -f "$artwork/tarvel.png" ]; then
    set -- "$@" "-DTARVEL_PREBUILT_ARTWORK=$artwork"
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -gline-tables-only -DNDEBUG" \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -gline-tables-only -DNDEBUG" \
      -DTARVEL_BUILD_BENCH=OFF "$@"
  fi
}

# The targets of `wanted` that this configuration defines (some folders are optional).
existing_targets() {
  local dir="$1"
  shift
  local all
  all="$(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_.-]*\): phony$/\1/p')"
  for target in "$@"; do
    if grep -qx -- "$target" <<< "$all"; then echo "$target"; fi
  done
}

elapsed() { echo "$(( $(date +%s) - $1 )) s"; }

fuzz_targets=(tarvel-fuzz-state tarvel-fuzz-settings tarvel-fuzz-parameter-text
  tarvel-fuzz-tube-lookup tarvel-fuzz-audio-file tarvel-fuzz-render-args)

address() {
  local start
  start=$(date +%s)
  configure "$asan_build" -DTARVEL_SANITIZE=address -DTARVEL_FUZZ=ON
  mapfile -t targets < <(existing_targets "$asan_build" \
    tarvel-dsp-tests tarvel-plugin-tests tarvel-editor-tests tarvel-settings-tests \
    tarvel-render-tests tarvel-reliability-tests tarvel-clap-audio-tests tarvel-vst3-reload \
    "${fuzz_targets[@]}")
  cmake --build "$asan_build" -j "$jobs" --target "${targets[@]}"
  echo "sanitize: address build took $(elapsed "$start")"
  [ "$run" -eq 1 ] || return 0

  start=$(date +%s)
  # The host tests compile JUCE's hosting code separately and are not built here; the VST3 is
  # hosted by tarvel-vst3-reload instead. The LV2 Turtle is checked in the main build.
  (
    cd "$asan_build"
    ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    TARVEL_STRESS_SCALE="${TARVEL_STRESS_SCALE:-0.25}" \
      ctest --output-on-failure -j "$jobs" --timeout 900 -E '_NOT_BUILT|^lv2-validate$'
  )
  echo "sanitize: address tests took $(elapsed "$start")"
}

fuzz() {
  local start
  start=$(date +%s)
  configure "$asan_build" -DTARVEL_SANITIZE=address -DTARVEL_FUZZ=ON
  mapfile -t targets < <(existing_targets "$asan_build" "${fuzz_targets[@]}")
  cmake --build "$asan_build" -j "$jobs" --target "${targets[@]}"
  echo "sanitize: fuzz targets' build took $(elapsed "$start")"
}

thread() {
  local start
  start=$(date +%s)
  configure "$tsan_build" -DTARVEL_SANITIZE=thread
  cmake --build "$tsan_build" -j "$jobs" --target tarvel-reliability-tests
  echo "sanitize: thread build took $(elapsed "$start")"
  [ "$run" -eq 1 ] || return 0

  start=$(date +%s)
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.txt${TSAN_OPTIONS:+:$TSAN_OPTIONS}" \
  TARVEL_STRESS_SCALE="${TARVEL_STRESS_SCALE:-1}" \
    "$tsan_build/tests/reliability/tarvel-reliability-tests" --gtest_filter='ThreadedStress.*'
  echo "sanitize: thread test took $(elapsed "$start")"
}

for kind in "${kinds[@]}"; do
  case "$kind" in
    address) address ;;
    thread) thread ;;
    fuzz) fuzz ;;
    *) echo "sanitize: unknown kind '$kind' (address, thread or fuzz)" >&2; exit 2 ;;
  esac
done

#!/usr/bin/env bash
# Cross-builds Tarvel for arm64 (scripts/build-arm64.sh, into build-arm64/) and runs its tests
# under qemu-user. qemu timings mean nothing: this checks results only.
#   scripts/test-arm64.sh               # the whole product
#   scripts/test-arm64.sh --processor   # no plug-in formats, hosts or package
#   scripts/test-arm64.sh --renderer    # the engine's tests and the renderer's output (CI)
#   scripts/test-arm64.sh --engine      # the engine and its tests only: no JUCE
#   scripts/test-arm64.sh --engine --quick   # CI: without the 48 kHz burst table (minutes under qemu)
# Each level adds to the one below it. The engine: its tests (the NEON kernels against the
# reference engine). The renderer: the aarch64 tarvel-render against this machine's, the same
# renders from both at most -100 dB apart (tarvel-render-difference; the native build, build/ or
# TARVEL_BUILD_DIR, provides this machine's renderer and is built when missing). The processor:
# the plug-in's processor tests (parameters, state, programs, settled start, no allocation or
# lock while playing), the settings file and menu, the renderer's tests. The whole product: the
# VST3 and LV2 bundles loaded by JUCE's hosts inside an aarch64 test program, which renders
# through them and compares with the engine, and the arm64 package, unpacked and checked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
native_build="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

scope=product
quick=()
for argument in "$@"; do
  case "$argument" in
    --engine) scope=engine ;;
    --renderer) scope=renderer ;;
    --processor) scope=processor ;;
    --product) scope=product ;;
    # The burst table at 48 kHz (64 cases) takes minutes under qemu; the table over every rate
    # and kernel set, NEON included, still runs.
    --quick) quick=(-E '^Bursts/BurstRecovery\.') ;;
    *)
      echo "usage: scripts/test-arm64.sh [--engine | --renderer | --processor | --product] [--quick]" >&2
      exit 2
      ;;
  esac
done

engine_tests=(tarvel-dsp-tests)
renderer_targets=(tarvel-render)
processor_targets=(tarvel-plugin-tests tarvel-allocation-tests tarvel-settings-tests
  tarvel-render-tests)
product_targets=(Tarvel_VST3 Tarvel_LV2 Tarvel_Standalone tarvel-host-tests)

case "$scope" in
  engine) "$root/scripts/build-arm64.sh" --engine qbk_dsp tarvel_dsp "${engine_tests[@]}" ;;
  renderer) "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" ;;
  processor)
    "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" \
      "${processor_targets[@]}"
    ;;
  product)
    "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" \
      "${processor_targets[@]}" "${product_targets[@]}"
    ;;
esac

tests="$build/tests/tarvel-dsp-tests"
echo "tarvel-dsp-tests: $(readelf -h "$tests" | sed -n 's/^ *Machine: *//p'), run under" \
  "$(qemu-aarch64 --version | head -n 1) on $(uname -m)"
# The engine reports what it runs on from inside the emulated process.
"${emulator[@]}" "$tests" --gtest_filter='Platform.*' | grep '\[ platform \]'

# The folder may hold a product build whose other programs this run did not build: their tests
# are left out by their labels.
case "$scope" in
  engine | renderer)
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1800 -L engine "${quick[@]}")
    ;;
  processor)
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1800 \
      -E '_NOT_BUILT$' -LE '^(hosts|package)$')
    ;;
  product) (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1800) ;;
esac
[ "$scope" = engine ] && exit 0

# The same renders on both machines. Both renderers run the plug-in's processor; x86-64 picks its
# widest kernels, arm64 runs NEON, so the outputs may differ by rounding only.
if [ ! -f "$native_build/CMakeCache.txt" ]; then
  "$root/scripts/build.sh"
else
  cmake --build "$native_build" -j "$jobs" --target tarvel-render tarvel-render-difference
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-arm64-render.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# One render per line: a name, then the options, separated by ';'.
cases=(
  "master;--preset;Master"
  "controls-96k-double;--rate;96000;--double;--block;64;--set;LowFreq=300 CPS;--set;LowBoost=6;--set;MidFreq=3000 CPS;--set;MidCut=4;--set;HiBoost=8;--set;Pow=-3.0"
  "sizzle-192k;--rate;192000;--block;1000;--preset;Sizzle"
  "eq-off-44k;--rate;44100;--set;EQIn=Off;--set;Pow=2.0"
)
failed=0
for entry in "${cases[@]}"; do
  IFS=';' read -r -a options <<< "$entry"
  name="${options[0]}"
  options=("${options[@]:1}")
  "$native_build/tools/render/tarvel-render" --quiet --test-signal --bits 32 "${options[@]}" \
    "$scratch/$name-$(uname -m).wav"
  # qemu-user 7.2 can spin for ever in a JUCE program's exit (docs/performance.md): bounded.
  timeout 900 "${emulator[@]}" "$build/tools/render/tarvel-render" --quiet --test-signal \
    --bits 32 "${options[@]}" "$scratch/$name-aarch64.wav"
  echo -n "tarvel-render $name, aarch64 against $(uname -m): "
  "$native_build/tests/render/tarvel-render-difference" "$scratch/$name-$(uname -m).wav" \
    "$scratch/$name-aarch64.wav" -100 || failed=1
done
exit "$failed"

#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/) from their committed seed corpora. The targets are built in
# the AddressSanitizer build (scripts/sanitize.sh --build-only address).
#
#   scripts/fuzz.sh                      # every target for 45 s, open-ended random search
#   scripts/fuzz.sh -t 3600 state        # one target for an hour
#   TARVEL_FUZZ_SECONDS=600 scripts/fuzz.sh
#   scripts/fuzz.sh --fixed              # what CI runs: the same verdict for the same commit
#
# Timed runs keep the inputs that find something new in <build>/fuzz-work/corpus/<target>
# (reused by the next run). --fixed replays the committed seeds, then fuzzes each target from
# them alone with a fixed seed and a fixed number of runs, address layout randomisation off and
# no comparison-guided mutations, so that a commit gives the same inputs, and the same verdict,
# on any machine.
# Targets run side by side, one per core. A failing input is written to
# <build>/fuzz-work/artifacts/ and the run fails. Replay one with: <build>/fuzz/tarvel-fuzz-<target> <file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ASAN_BUILD_DIR:-${TARVEL_BUILD_DIR:-$root/build}-asan}"
parallel="${TARVEL_JOBS:-$(nproc)}"
seconds="${TARVEL_FUZZ_SECONDS:-45}"

fixed=0
if [ "${1:-}" = "-t" ]; then
  seconds="$2"
  shift 2
elif [ "${1:-}" = "--fixed" ]; then
  fixed=1
  shift
fi

# Runs per target in --fixed mode (about 15 s each on an idle 2-core machine under ASan), and
# the seed.
fixed_runs() {
  case "$1" in
    state) echo 1500 ;;
    settings) echo 30000 ;;
    parameter-text) echo 80000 ;;
    tube-lookup) echo 12000 ;;
    render-args) echo 80000 ;;
    audio-file) echo 15000 ;;
    *) echo 5000 ;;
  esac
}
fixed_seed=20261213
# A normal input takes milliseconds; a loaded machine cannot stretch one to a minute, a hang can.
input_timeout=60

TARVEL_ASAN_BUILD_DIR="$build" "$root/scripts/sanitize.sh" --build-only address

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for executable in "$build"/fuzz/tarvel-fuzz-*; do
    [ -x "$executable" ] && targets+=("${executable##*/tarvel-fuzz-}")
  done
fi

work="$build/fuzz-work"
mkdir -p "$work/logs" "$work/artifacts"

# Without address layout randomisation where the machine allows it: JUCE keys some of its
# tables by address, which would otherwise steer the coverage, and so the search, differently.
fixed_layout=()
if setarch "$(uname -m)" -R true 2> /dev/null; then fixed_layout=(setarch "$(uname -m)" -R); fi

run_target() {
  local name="$1" executable="$build/fuzz/tarvel-fuzz-$1"
  local corpus="$work/corpus/$name" seeds="$root/fuzz/corpus/$name" dictionary=() limits=()
  local launcher=()
  if [ "$fixed" -eq 1 ]; then
    corpus="$work/fixed-corpus/$name"
    rm -rf "$corpus"
    # Without comparison-guided mutations: libFuzzer records the operands of the comparisons an
    # input meets and mutates with them, and some of those operands are heap addresses, which
    # move with the allocations libFuzzer's own clock-driven reports make. Coverage alone, from a
    # fixed seed, steers the same search on every run.
    limits=(-seed="$fixed_seed" -runs="$(fixed_runs "$name")" -use_cmp=0)
    launcher=("${fixed_layout[@]}")
  else
    limits=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus"
  [ -f "$root/fuzz/$name.dict" ] && dictionary=("-dict=$root/fuzz/$name.dict")
  # The first corpus folder receives new inputs; the committed seeds are only read, and all of
  # them run before the search starts.
  ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "${launcher[@]}" "$executable" "${limits[@]}" -timeout="$input_timeout" -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" "${dictionary[@]}" \
    "$corpus" "$seeds" > "$work/logs/$name.log" 2>&1
}

summary() {
  local name="$1" status="$2" log="$work/logs/$1.log" runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    if [ "$fixed" -eq 1 ]; then
      echo "fuzz: $name: seeds replayed, ${runs:-?} inputs from seed $fixed_seed, nothing found"
    else
      echo "fuzz: $name: ${seconds} s, ${runs:-?} inputs, nothing found"
    fi
  else
    echo "fuzz: $name FAILED (status $status); log $log" >&2
    grep -E '^(\*\*\* property broken|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 >&2 || true
    ls "$work/artifacts/$name-"* 2> /dev/null | sed 's/^/fuzz:   input: /' >&2 || true
  fi
}

failed=0
started=()
for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/tarvel-fuzz-$name" ]; then
    echo "fuzz: no target '$name' in $build/fuzz" >&2
    failed=1
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  (
    status=0
    run_target "$name" || status=$?
    echo "$status" > "$work/logs/$name.status"
  ) &
  started+=("$name")
done
wait
for name in "${started[@]}"; do
  status="$(cat "$work/logs/$name.status")"
  summary "$name" "$status"
  [ "$status" -eq 0 ] || failed=1
done
exit "$failed"

#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/) for a fixed time each, from their committed seed corpora.
# The targets are built in the AddressSanitizer build (scripts/sanitize.sh --build-only address).
#
#   scripts/fuzz.sh                      # every target for 45 s (what CI runs)
#   scripts/fuzz.sh -t 3600 state        # one target for an hour
#   TARVEL_FUZZ_SECONDS=600 scripts/fuzz.sh
#
# Targets run side by side, one per core. Inputs that find something new are kept in
# <build>/fuzz-work/corpus/<target> (reused by the next run); a failing input is written to
# <build>/fuzz-work/artifacts/ and the run fails. Replay one with: <build>/fuzz/tarvel-fuzz-<target> <file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ASAN_BUILD_DIR:-${TARVEL_BUILD_DIR:-$root/build}-asan}"
parallel="${TARVEL_JOBS:-$(nproc)}"
seconds="${TARVEL_FUZZ_SECONDS:-45}"

if [ "${1:-}" = "-t" ]; then
  seconds="$2"
  shift 2
fi

TARVEL_ASAN_BUILD_DIR="$build" "$root/scripts/sanitize.sh" --build-only address

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for executable in "$build"/fuzz/tarvel-fuzz-*; do
    [ -x "$executable" ] && targets+=("${executable##*/tarvel-fuzz-}")
  done
fi

work="$build/fuzz-work"
mkdir -p "$work/logs" "$work/artifacts"

run_target() {
  local name="$1" executable="$build/fuzz/tarvel-fuzz-$1"
  local corpus="$work/corpus/$name" seeds="$root/fuzz/corpus/$name" dictionary=()
  mkdir -p "$corpus"
  [ -f "$root/fuzz/$name.dict" ] && dictionary=("-dict=$root/fuzz/$name.dict")
  # The first corpus folder receives new inputs; the committed seeds are only read.
  ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$executable" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$name-" "${dictionary[@]}" "$corpus" "$seeds" \
    > "$work/logs/$name.log" 2>&1
}

summary() {
  local name="$1" status="$2" log="$work/logs/$1.log" runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ${seconds} s, ${runs:-?} inputs, nothing found"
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

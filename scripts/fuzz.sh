#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/), built in the AddressSanitizer build
# (scripts/sanitize.sh --build-only fuzz builds them, and nothing else there).
#
#   scripts/fuzz.sh --replay             # what CI runs (--fixed is the same): every committed input
#                                        # of every target once, no search
#   scripts/fuzz.sh                      # every target for 45 s, open-ended search
#   scripts/fuzz.sh -t 3600 state        # one target for an hour
#   TARVEL_FUZZ_SECONDS=600 scripts/fuzz.sh
#   scripts/fuzz.sh --merge [target...]  # keep what the searches found, minimised, for the replay
#
# Every target has two committed folders of inputs: fuzz/corpus/<target>/, seeds written by hand
# (every input found outside or by a search that broke something is one), and
# fuzz/regression/<target>/, what the searches kept, minimised by --merge.
#
# --replay runs each committed input once (libFuzzer given the files themselves, which runs them
# and does not mutate), so a commit gives the same inputs, and the same verdict, on any machine.
# Searches keep the inputs that find something new in <build>/fuzz-work/corpus/<target> (reused
# by the next search); --merge puts in fuzz/regression/<target>/, to be committed, a small set of
# those inputs and the ones already there that reaches everything they reach beyond the seeds.
# Targets run side by side, one per core. A failing input is written to
# <build>/fuzz-work/artifacts/ and the run fails. Replay one with: <build>/fuzz/tarvel-fuzz-<target> <file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ASAN_BUILD_DIR:-${TARVEL_BUILD_DIR:-$root/build}-asan}"
parallel="${TARVEL_JOBS:-$(nproc)}"
seconds="${TARVEL_FUZZ_SECONDS:-45}"

mode=search
case "${1:-}" in
  -t)
    seconds="$2"
    shift 2
    ;;
  --replay | --fixed)
    mode=replay
    shift
    ;;
  --merge)
    mode=merge
    shift
    ;;
  -*)
    echo "fuzz: unknown option '$1' (--replay, --merge or -t SECONDS)" >&2
    exit 2
    ;;
esac

# A normal input takes milliseconds; a loaded machine cannot stretch one to a minute, a hang can.
input_timeout=60
# A replay goes on past a failing input, up to this many failures per target.
max_failures=10

TARVEL_ASAN_BUILD_DIR="$build" "$root/scripts/sanitize.sh" --build-only fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for executable in "$build"/fuzz/tarvel-fuzz-*; do
    [ -x "$executable" ] && targets+=("${executable##*/tarvel-fuzz-}")
  done
fi

work="$build/fuzz-work"
mkdir -p "$work/logs" "$work/artifacts"

seeds_of() { echo "$root/fuzz/corpus/$1"; }
kept_of() { echo "$root/fuzz/regression/$1"; }

fuzzer() {
  local name="$1"
  shift
  ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$build/fuzz/tarvel-fuzz-$name" -timeout="$input_timeout" -rss_limit_mb=3072 \
    -artifact_prefix="$work/artifacts/$name-" "$@"
}

# The committed inputs of a target, seeds first, each folder in byte order of the names: the
# same list on every machine, whatever order the file system keeps.
committed_inputs() {
  local folder
  for folder in "$(seeds_of "$1")" "$(kept_of "$1")"; do
    [ -d "$folder" ] || continue
    find "$folder" -maxdepth 1 -type f ! -name '.*' | LC_ALL=C sort
  done
}

# What stopped a replay, in one line: the broken property, the sanitizer's finding, the hang.
failure_kind() {
  local log="$1" status="$2" line
  line="$(grep -m 1 -E '^\*\*\* property broken: ' "$log" | sed 's/^\*\*\* //')" ||
    line="$(grep -m 1 -E 'runtime error: ' "$log" | sed 's/^.*runtime error: /undefined behaviour: /')" ||
    line="$(grep -m 1 -E '^SUMMARY: ' "$log" | sed 's/^SUMMARY: //; s/^libFuzzer: timeout$/&, over '"$input_timeout"' s/')" ||
    line="exit status $status"
  echo "${line:0:300}"
}

# Each input once; after a failure the replay goes on from the next input, so one run names
# every failing input (up to max_failures).
replay_target() {
  local name="$1" log="$work/logs/$1.log" attempt="$work/logs/$1.attempt"
  local failures="$work/logs/$1.failures" status last
  local -a inputs
  mapfile -t inputs < <(committed_inputs "$name")
  : > "$log"
  : > "$failures"
  echo "${#inputs[@]}" > "$work/logs/$name.inputs"
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "no committed input" >> "$failures"
    return 1
  fi
  while [ ${#inputs[@]} -gt 0 ]; do
    status=0
    fuzzer "$name" "${inputs[@]}" > "$attempt" 2>&1 || status=$?
    cat "$attempt" >> "$log"
    [ "$status" -eq 0 ] && break
    last="$(sed -n 's/^Running: //p' "$attempt" | tail -n 1)"
    if [ -z "$last" ]; then
      echo "before the first input: $(failure_kind "$attempt" "$status")" >> "$failures"
      return 1
    fi
    # libFuzzer names each input before running it and reports it done after.
    if grep -qF "Executed $last in " "$attempt"; then
      echo "after the last input: $(failure_kind "$attempt" "$status")" >> "$failures"
      return 1
    fi
    echo "${last#"$root"/}: $(failure_kind "$attempt" "$status")" >> "$failures"
    [ "$(wc -l < "$failures")" -lt "$max_failures" ] || return 1
    local -a rest=()
    local seen=0 input
    for input in "${inputs[@]}"; do
      if [ "$seen" -eq 1 ]; then rest+=("$input"); fi
      [ "$input" = "$last" ] && seen=1
    done
    inputs=("${rest[@]}")
  done
  [ ! -s "$failures" ]
}

search_target() {
  local name="$1" corpus="$work/corpus/$1" dictionary=() read_only=()
  mkdir -p "$corpus"
  [ -f "$root/fuzz/$name.dict" ] && dictionary=("-dict=$root/fuzz/$name.dict")
  for folder in "$(seeds_of "$name")" "$(kept_of "$name")"; do
    [ -d "$folder" ] && read_only+=("$folder")
  done
  # The first corpus folder receives new inputs; the committed ones are only read, and all of
  # them run before the search starts.
  fuzzer "$name" -max_total_time="$seconds" -print_final_stats=1 "${dictionary[@]}" \
    "$corpus" "${read_only[@]}" > "$work/logs/$name.log" 2>&1
}

# libFuzzer's merge into a folder that already holds the seeds keeps, of the other folders'
# inputs, a small set that reaches every feature the seeds do not; those are the new regression
# inputs (named by the hash of their contents), and they replace the old ones, which took part.
merge_target() {
  local name="$1" into="$work/merge/$1" kept found="$work/corpus/$1" sources=()
  kept="$(kept_of "$name")"
  rm -rf "$into"
  mkdir -p "$into" "$kept"
  cp "$(seeds_of "$name")"/* "$into"/
  [ -d "$found" ] && sources+=("$found")
  sources+=("$kept")
  fuzzer "$name" -merge=1 "$into" "${sources[@]}" > "$work/logs/$name.log" 2>&1 || return
  find "$kept" -maxdepth 1 -type f -delete
  local file
  for file in "$into"/*; do
    [ -e "$(seeds_of "$name")/${file##*/}" ] || cp "$file" "$kept"/
  done
}

folder_size() {
  find "$1" -maxdepth 1 -type f -printf '%s\n' |
    awk '{ bytes += $1 } END { printf "%d files, %d bytes\n", NR, bytes }'
}

summary() {
  local name="$1" status="$2" log="$work/logs/$1.log" runs
  case "$mode" in
    replay)
      local count failed
      count="$(cat "$work/logs/$name.inputs")"
      failed="$(wc -l < "$work/logs/$name.failures")"
      if [ "$status" -eq 0 ]; then
        echo "fuzz: $name: $count inputs replayed, nothing found"
      else
        echo "fuzz: $name: $count inputs replayed, $failed FAILED (log ${log#"$root"/}):" >&2
        sed 's/^/fuzz:   /' "$work/logs/$name.failures" >&2
      fi
      return
      ;;
    merge)
      if [ "$status" -eq 0 ]; then
        echo "fuzz: $name: fuzz/regression/$name now holds $(folder_size "$(kept_of "$name")")"
        return
      fi
      ;;
    search)
      runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
      if [ "$status" -eq 0 ]; then
        echo "fuzz: $name: ${seconds} s, ${runs:-?} inputs, nothing found"
        return
      fi
      ;;
  esac
  echo "fuzz: $name FAILED (status $status); log $log" >&2
  grep -E '^(\*\*\* property broken|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 >&2 || true
  ls "$work/artifacts/$name-"* 2> /dev/null | sed 's/^/fuzz:   input: /' >&2 || true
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
    "${mode}_target" "$name" || status=$?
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

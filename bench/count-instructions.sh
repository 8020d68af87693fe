#!/usr/bin/env bash
# Instructions per host sample of the engine (all channels together), counted by callgrind in
# tarvel-instruction-count: independent of machine load, unlike the timings.
#   bench/count-instructions.sh [rate] [channels] [block] [baseline|avx2|fastest] [noise|silence]
#                               [double|float]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
rate="${1:-48000}" channels="${2:-2}" block="${3:-512}" set="${4:-fastest}" input="${5:-noise}"
precision="${6:-double}"
blocks=40
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*measuredBlocks*' \
    "$build/bench/tarvel-instruction-count" "$rate" "$channels" "$block" "$blocks" "$set" "$input" "$precision" \
    >/dev/null 2>&1
total="$(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
echo "$rate Hz, $channels channel(s), block $block, $set kernels, $input, $precision:" \
    "$(( total / (blocks * block) )) instructions per host sample"

#!/usr/bin/env bash
# The engine's cost targets from callgrind's instruction counts (bench/count-instructions.sh),
# which do not move with the machine's load: what a mono instance costs against a stereo one,
# what a second of audio costs at 96 and 192 kHz against 48 kHz (the inside rate is the same),
# and the instructions per stereo host sample. Under valgrind the AVX2 kernels run.
#   bench/cost-targets.sh [block]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
block="${1:-512}"

count() { # rate channels -> instructions per host sample (all channels)
  "$root/bench/count-instructions.sh" "$1" "$2" "$block" | sed -E 's/.*: ([0-9]+) instructions.*/\1/'
}

stereo48="$(count 48000 2)"
mono48="$(count 48000 1)"
stereo96="$(count 96000 2)"
stereo192="$(count 192000 2)"

# verdict <measured> <bound>: "met" when measured <= bound
verdict() { awk -v m="$1" -v b="$2" 'BEGIN { print (m <= b ? "met" : "not met") }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

mono="$(ratio "$mono48" "$stereo48")"
per96="$(ratio "$((stereo96 * 96000))" "$((stereo48 * 48000))")"
per192="$(ratio "$((stereo192 * 192000))" "$((stereo48 * 48000))")"

echo "instructions per host sample, $block-sample blocks: stereo 48 kHz $stereo48," \
  "mono 48 kHz $mono48, stereo 96 kHz $stereo96, stereo 192 kHz $stereo192"
printf '%-44s %8s %8s  %s\n' "target" "measured" "bound" "verdict"
printf '%-44s %8s %8s  %s\n' "mono / stereo, 48 kHz" "$mono" "0.55" "$(verdict "$mono" 0.55)"
printf '%-44s %8s %8s  %s\n' "96 kHz / 48 kHz, per second of audio" "$per96" "1.10" \
  "$(verdict "$per96" 1.10)"
printf '%-44s %8s %8s  %s\n' "192 kHz / 48 kHz, per second of audio" "$per192" "1.00" \
  "$(verdict "$per192" 1.00)"
printf '%-44s %8s %8s  %s\n' "instructions per stereo host sample, 48 kHz" "$stereo48" "575" \
  "$(verdict "$stereo48" 575)"

#!/usr/bin/env bash
# The renderer's demo: runs a generated test signal (or the audio file given as the first
# argument) through a factory preset, writes the result and the preset's response plot under
# out/demo/, and prints where they are. Needs a finished build.
#   tools/render/demo.sh [AUDIO_FILE]      TARVEL_DEMO_PRESET=Sizzle tools/render/demo.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
renderer="$build/tools/render/tarvel-render"
preset="${TARVEL_DEMO_PRESET:-Master}"
folder="$root/out/demo"
mkdir -p "$folder"

if [ $# -ge 1 ]; then
  name="$(basename "${1%.*}")"
  source=("$1")
else
  name="test-signal"
  source=(--test-signal)
  # The unprocessed signal, for comparison: the off position passes the input unchanged.
  "$renderer" --quiet --test-signal --set Pow=Off "$folder/$name.wav" > /dev/null
fi

output="$folder/$name-$preset.wav"
plot="$folder/$preset-response.png"
"$renderer" --preset "$preset" "${source[@]}" "$output" --response "$plot" --response-csv "${plot%.png}.csv"

echo
echo "Demo ($preset):"
[ $# -ge 1 ] || echo "  test signal    $folder/$name.wav"
echo "  rendered       $output"
echo "  response plot  $plot"

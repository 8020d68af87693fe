#!/usr/bin/env bash
# Lv2HelperUnderEmulator.sh EMULATOR... juce_lv2_helper MODULE
# Runs JUCE's LV2 Turtle writer in a cross build. Under qemu-user it writes the bundle's Turtle
# files (identical to a native build's) and then never exits: a thread of JUCE's shutdown spins
# while the other waits. So the writer gets until its three files are written and have stopped
# growing, then a few seconds to exit on its own, and is stopped after that. A writer that has
# not written them in TARVEL_LV2_HELPER_SECONDS (default 600) fails the build.
set -uo pipefail
module="${*: -1}"
bundle="$(dirname "$module")"
stamp="$(mktemp)"
trap 'rm -f "$stamp"' EXIT
"$@" &
writer=$!

written() {
  local file
  for file in manifest.ttl dsp.ttl ui.ttl; do
    [ "$bundle/$file" -nt "$stamp" ] || return 1
  done
}
sizes() { stat -c %s "$bundle/manifest.ttl" "$bundle/dsp.ttl" "$bundle/ui.ttl" 2> /dev/null; }

limit="${TARVEL_LV2_HELPER_SECONDS:-600}"
last=""
steady=0
for ((second = 0; second < limit; ++second)); do
  if ! kill -0 "$writer" 2> /dev/null; then
    wait "$writer"
    exit $?
  fi
  if written; then
    current="$(sizes)"
    if [ "$current" = "$last" ]; then steady=$((steady + 1)); else steady=0; fi
    last="$current"
    if [ "$steady" -ge 5 ]; then
      kill "$writer" 2> /dev/null
      wait "$writer" 2> /dev/null
      echo "juce_lv2_helper wrote the Turtle files and was stopped (it does not exit under the emulator)"
      exit 0
    fi
  fi
  sleep 1
done
kill "$writer" 2> /dev/null
echo "juce_lv2_helper wrote no Turtle files into $bundle in $limit s" >&2
exit 1

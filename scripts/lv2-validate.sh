#!/usr/bin/env bash
# Validates the LV2 bundle's Turtle against the installed LV2 specifications with lv2_validate
# (packages lv2-dev and sordi). JUCE's generated Turtle always carries a few errors; they are
# listed with their reasons in scripts/lv2-known-errors.txt. Any other error fails.
#
#   scripts/lv2-validate.sh [bundle]   (default: the LV2 bundle of the build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="${1:-$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2}"
known="$root/scripts/lv2-known-errors.txt"

if ! command -v lv2_validate > /dev/null || ! command -v sord_validate > /dev/null; then
  echo "lv2-validate: lv2_validate or sord_validate is missing (packages lv2-dev, sordi)" >&2
  exit 1
fi
if [ ! -f "$bundle/manifest.ttl" ]; then
  echo "lv2-validate: no LV2 bundle at $bundle; build first" >&2
  exit 1
fi

# lv2_validate exits with a failure whenever it finds any error, known ones included.
output="$(lv2_validate "$bundle"/*.ttl 2>&1)" || true
summary="$(grep -E '^Found [0-9]+ errors' <<< "$output" || true)"
if [ -z "$summary" ]; then
  echo "$output" >&2
  echo "lv2-validate: lv2_validate gave no summary" >&2
  exit 1
fi

# One line per error: the message and its subject, predicate and object, with the plug-in's URI
# written as <plugin> and blank node names as _:b, so the lines do not depend on the build.
uri="$(sed -n 's/^<\([^>]*\)>$/\1/p; s/^<\([^>]*\)>[[:space:]]*$/\1/p' "$bundle/manifest.ttl" | head -n 1)"
errors="$(awk -v uri="$uri" '
  function flush() { if (record != "") print record; record = "" }
  /^error: / { flush(); record = substr($0, 8); next }
  /^(warning: |Found |Skipping )/ { flush(); next }
  record != "" {
    line = $0; gsub(/^[[:space:]]+|[[:space:]]+$/, "", line)
    if (line == "") next
    if (line ~ /^b[0-9]+$/) line = "_:b"
    n = index(line, uri); if (uri != "" && n == 1) line = "<plugin>" substr(line, length(uri) + 1)
    record = record " | " line
  }
  END { flush() }' <<< "$output")"

patterns="$(grep -v -E '^[[:space:]]*(#|$)' "$known")"
unknown=0
while IFS= read -r error; do
  [ -z "$error" ] && continue
  if ! grep -q -x -E -f <(printf '%s\n' "$patterns") <<< "$error"; then
    echo "lv2-validate: new error: $error" >&2
    unknown=$((unknown + 1))
  fi
done <<< "$errors"

count="$(grep -c . <<< "$errors" || true)"
echo "lv2-validate: $summary; $((count - unknown)) known (scripts/lv2-known-errors.txt), $unknown new"
[ "$unknown" -eq 0 ]

#!/usr/bin/env bash
# Validates the LV2 bundle's Turtle against the installed LV2 specifications with lv2_validate
# (packages lv2-dev and sordi); any error fails.
#
#   scripts/lv2-validate.sh [bundle]   (default: the LV2 bundle of the build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="${1:-$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2}"

if ! command -v lv2_validate > /dev/null || ! command -v sord_validate > /dev/null; then
  echo "lv2-validate: lv2_validate or sord_validate is missing (packages lv2-dev, sordi)" >&2
  exit 1
fi
if [ ! -f "$bundle/manifest.ttl" ]; then
  echo "lv2-validate: no LV2 bundle at $bundle; build first" >&2
  exit 1
fi

status=0
output="$(lv2_validate "$bundle"/*.ttl 2>&1)" || status=$?
summary="$(grep -E '^Found [0-9]+ errors' <<< "$output" || true)"
if [ $status -ne 0 ] || [ -z "$summary" ] || ! grep -q -E '^Found 0 errors' <<< "$summary"; then
  echo "$output" >&2
  echo "lv2-validate: the bundle's Turtle has errors (status $status)" >&2
  exit 1
fi
echo "lv2-validate: $summary"

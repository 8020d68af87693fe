#!/usr/bin/env bash
# Runs lv2lint, the LV2 community's plug-in checker, on the LV2 bundle with every check, and fails
# on any FAIL or WARN.
# lv2lint comes as source with its launcher in the shared tools beside the repository
# (../shared/tools/lv2lint, or TARVEL_LV2LINT); it is built once into the build directory
# (packages from scripts/install-deps.sh: meson, liblilv-dev, libelf-dev, lv2-dev).
#
#   scripts/lv2lint.sh [bundle]   (default: the LV2 bundle of the build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="${1:-$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2}"
lv2lint="${TARVEL_LV2LINT:-$root/../shared/tools/lv2lint/lv2lint.sh}"

# Status 77 tells CTest that the check was skipped: the tool is not part of the repository.
if [ ! -f "$lv2lint" ]; then
  echo "lv2lint: skipped, no lv2lint launcher at $lv2lint (set TARVEL_LV2LINT)" >&2
  exit 77
fi
if [ ! -f "$bundle/manifest.ttl" ]; then
  echo "lv2lint: no LV2 bundle at $bundle; build first" >&2
  exit 1
fi

export LV2LINT_HOME="${LV2LINT_HOME:-$build/lv2lint}"
# Every plug-in the manifest lists (the stereo and the mono one).
uris="$(awk '/^<[^>]*>$/ { subject = $0 } /^[[:space:]]+a lv2:Plugin ;/ { gsub(/[<>]/, "", subject); print subject }' "$bundle/manifest.ttl")"
if [ -z "$uris" ]; then
  echo "lv2lint: no plug-in in $bundle/manifest.ttl" >&2
  exit 1
fi
failed=0
for uri in $uris; do
  set +e
  output="$(bash "$lv2lint" "$bundle" "$uri" 2>&1)"
  status=$?
  set -e
  echo "$output"
  if [ $status -ne 0 ] || grep -q -E '\[(FAIL|WARN)\]' <<<"$output"; then
    echo "lv2lint: $uri fails or is warned by lv2lint's checks (status $status)" >&2
    failed=1
  fi
done
exit $failed

#!/usr/bin/env bash
# Runs lv2lint, the LV2 community's plug-in checker, on the LV2 bundle and fails on any FAIL.
# lv2lint comes as source with its launcher in the shared tools beside the repository
# (../shared/tools/lv2lint, or TARVEL_LV2LINT); it is built once into the build directory
# (packages from scripts/install-deps.sh: meson, liblilv-dev, libelf-dev, lv2-dev).
#
# Two checks are skipped because what they find is inside JUCE 7's LV2 wrapper, not in Tarvel:
# "Plugin Run" (the wrapper takes the processor's callback lock in run()) and "UI Resize
# Interface" (the wrapper declares ui:resize); docs/reliability.md says more.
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
set +e
output="$(bash "$lv2lint" "$bundle" -t 'Plugin Run' -t 'UI Resize Interface' 2>&1)"
status=$?
set -e
echo "$output"
if [ $status -ne 0 ] || grep -q '\[FAIL\]' <<<"$output"; then
  echo "lv2lint: the bundle fails lv2lint's checks (status $status)" >&2
  exit 1
fi

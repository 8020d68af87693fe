#!/usr/bin/env bash
# Installs the built plug-ins for the current user, where Linux hosts look for them:
#   VST3 bundle -> ~/.vst3/Tarvel.vst3
#   LV2 bundle  -> ~/.lv2/Tarvel.lv2
#   CLAP module -> ~/.clap/Tarvel.clap
# An earlier copy is replaced as a whole, so no stale files of an older build stay behind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"

config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
artefacts="$build/product/plugin/Tarvel_artefacts/${config:-Release}"

install_bundle() {
  local source="$1" destination_folder="$2"
  if [ ! -e "$source" ]; then
    echo "install-plugins: $source is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
  local destination="$destination_folder/$(basename "$source")"
  mkdir -p "$destination_folder"
  rm -rf "$destination"
  cp -R "$source" "$destination"
  echo "Installed $(basename "$source") into $destination"
}

install_bundle "$artefacts/VST3/Tarvel.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Tarvel.lv2" "$HOME/.lv2"
install_bundle "$artefacts/CLAP/Tarvel.clap" "$HOME/.clap"

#!/usr/bin/env bash
# Builds Tarvel (Release, in the one build directory) and makes its Debian package with CPack:
#   build/packages/tarvel_<version>_<arch>.deb
# then prints the package's path. With lintian installed, the package is checked and any error
# fails the script (docs/packaging.md explains the warnings that remain).
#   sudo apt install ./build/packages/tarvel_<version>_<arch>.deb
# With --arm64, the package for 64-bit ARM boards instead, from the cross build
# (scripts/build-arm64.sh): build-arm64/packages/tarvel_<version>_arm64.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# Build output goes to stderr: stdout is the package's path alone.
case "${1:-}" in
  --arm64)
    build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
    "$root/scripts/build-arm64.sh" >&2
    ;;
  "")
    build="${TARVEL_BUILD_DIR:-$root/build}"
    "$root/scripts/build.sh" >&2
    ;;
  *)
    echo "usage: scripts/package.sh [--arm64]" >&2
    exit 2
    ;;
esac

config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "$config" != Release ]; then
  echo "package: $build is a '$config' build; packages are made from Release builds" >&2
  exit 1
fi
if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package: $build has no packaging set up (a sanitizer or fuzzing build?)" >&2
  exit 1
fi

# CPack stages in a folder of its own; only the .deb goes to build/packages.
staging="$build/cpack"
rm -rf "$staging"
(cd "$build" && cpack --config CPackConfig.cmake -B "$staging" > "$staging.log" 2>&1) || {
  cat "$staging.log" >&2
  exit 1
}
mkdir -p "$build/packages"
deb=""
for made in "$staging"/tarvel_*.deb; do
  mv -f "$made" "$build/packages/"
  deb="$build/packages/$(basename "$made")"
done
rm -rf "$staging"
[ -n "$deb" ] || { echo "package: cpack made no .deb (see $staging.log)" >&2; exit 1; }

if command -v lintian > /dev/null; then
  lintian --fail-on error --info "$deb" >&2
fi
echo "$deb"

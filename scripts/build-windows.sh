#!/usr/bin/env bash
# Cross-builds Tarvel for 64-bit Windows with Debian's MinGW-w64 into build-windows/
# (TARVEL_WINDOWS_BUILD_DIR):
#   build-windows/product/plugin/Tarvel_artefacts/Release/VST3/Tarvel.vst3   the VST3 bundle
#   build-windows/product/plugin/Tarvel_artefacts/Release/Standalone/Tarvel.exe
#   build-windows/tools/render/tarvel-render.exe
#   build-windows/packages/tarvel-<version>-windows-x64.zip                 what a user unpacks
# Installs what it needs first (apt-get; adds a deb-src entry for Debian's main suite, from which
# libpng and libjpeg are cross-built), and draws the editor's artwork with the native build
# (build/, TARVEL_BUILD_DIR) so that the pictures are the Linux build's, byte for byte.
# Safe to run again. docs/windows.md says more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_WINDOWS_BUILD_DIR:-$root/build-windows}"
native="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
libraries="$build/libraries"

source "$root/scripts/lib/packages.sh"

# Debian's source packages come from bookworm main only: its security suite's sources are not
# served everywhere, and the main suite's version of each library is what the version pins read.
source_entry=/etc/apt/sources.list.d/tarvel-deb-src.sources
add_source_entry() {
  if apt-cache showsrc libpng1.6 2> /dev/null | grep -q '^Package:'; then
    return 0
  fi
  local as_root
  if ! as_root="$(root_command)"; then
    echo "build-windows: apt has no source entry for bookworm, and writing one needs root rights;" \
      "run this script once as root (su -c 'scripts/build-windows.sh')" >&2
    exit 1
  fi
  $as_root tee "$source_entry" > /dev/null << 'EOF'
# Source packages of the libraries scripts/build-windows.sh cross-builds for Windows.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $as_root apt-get -o DPkg::Lock::Timeout=900 -q update
}

install_dependencies() {
  install_packages build-windows mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev \
    dpkg-dev cmake ninja-build ccache zip nsis || exit 1
  add_source_entry
}

# The version of a source package in bookworm main.
main_suite_version() {
  apt-cache madison "$1" | awk -F'|' '/bookworm\/main Sources/ { gsub(/ /, "", $2); print $2; exit }'
}

# Fetches and unpacks Debian's source of a library (once) and prints its folder.
fetch_source() {
  local package="$1" version
  version="$(main_suite_version "$package")"
  [ -n "$version" ] || { echo "build-windows: no $package source in bookworm main" >&2; exit 1; }
  local sources="$build/library-sources/$package-$version"
  if [ ! -f "$sources/.unpacked" ]; then
    rm -rf "$sources"
    mkdir -p "$sources"
    (cd "$sources" && apt-get source -q "$package=$version" > fetch.log 2>&1) || {
      cat "$sources/fetch.log" >&2
      exit 1
    }
    touch "$sources/.unpacked"
  fi
  find "$sources" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Cross-builds one library target with CMake into $libraries: the static library and headers.
cross_build_library() {
  local name="$1" source="$2" target="$3" library="$4"
  shift 4
  local work="$build/library-builds/$name"
  mkdir -p "$libraries/lib" "$libraries/include"
  # Nothing is installed, but libjpeg-turbo's package files want the prefix as a full path,
  # which its own Windows default (c:/...) is not on this side.
  cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwW64.cmake" -DCMAKE_INSTALL_PREFIX="$work/unused" \
    "$@" > "$work.log" 2>&1 &&
    cmake --build "$work" -j "$jobs" --target "$target" >> "$work.log" 2>&1 &&
    cp "$work/$library" "$libraries/lib/" || {
    tail -n 40 "$work.log" >&2
    echo "build-windows: building $name failed; the log is $work.log" >&2
    exit 1
  }
}

build_libraries() {
  [ -f "$libraries/lib/libpng16.a" ] && [ -f "$libraries/lib/libjpeg.a" ] && return 0
  mkdir -p "$build/library-builds"
  local zlib=/usr/x86_64-w64-mingw32
  local png
  png="$(fetch_source libpng1.6)"
  cross_build_library libpng "$png" png_static libpng16.a -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
  cp "$png/png.h" "$png/pngconf.h" "$build/library-builds/libpng/pnglibconf.h" \
    "$libraries/include/"
  local jpeg
  jpeg="$(fetch_source libjpeg-turbo)"
  # The SIMD code needs nasm; nothing here decodes JPEG in a hurry.
  cross_build_library libjpeg "$jpeg" jpeg-static libjpeg.a -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
  cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$jpeg/jpegint.h" \
    "$build/library-builds/libjpeg/jconfig.h" "$libraries/include/"
}

source "$root/scripts/lib/ccache.sh"

# The artwork generator runs on the build machine, so it comes from the native build.
draw_artwork_natively() {
  if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$native" -j "$jobs" --target tarvel_app_icon PluginBinaryData CommonBinaryData
}

package_zip() {
  local version
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
  local name="tarvel-$version-windows-x64"
  local staging="$build/packages/$name"
  local artefacts="$build/product/plugin/Tarvel_artefacts/Release"
  rm -rf "$staging" "$build/packages/$name.zip"
  mkdir -p "$staging"
  cp -r "$artefacts/VST3/Tarvel.vst3" "$staging/"
  cp "$build/tools/render/tarvel-render.exe" "$staging/"
  if [ -f "$artefacts/Standalone/Tarvel.exe" ]; then
    cp "$artefacts/Standalone/Tarvel.exe" "$staging/"
  fi
  sed "s/@VERSION@/$version/g" "$root/packaging/windows/INSTALL.txt" |
    sed 's/$/\r/' > "$staging/INSTALL.txt"
  cp "$root/resources/source_sans_pro.LICENSE.txt" "$staging/"
  (cd "$build/packages" && zip -q -r -X "$name.zip" "$name")
  rm -rf "$staging"
  echo "$build/packages/$name.zip"
}

install_dependencies
build_libraries
draw_artwork_natively

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwW64.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DTARVEL_WINDOWS_LIBRARIES="$libraries" \
    -DTARVEL_PREBUILT_ARTWORK="$native/resources/artwork" \
    -DTARVEL_BUILD_TESTS=OFF -DTARVEL_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target Tarvel_VST3 Tarvel_Standalone tarvel-render \
  tarvel-vst3-probe
package_zip

#!/usr/bin/env bash
# Cross-builds Tarvel for 64-bit Windows with Debian's MinGW-w64 into build-windows/
# (TARVEL_WINDOWS_BUILD_DIR) and packs it (scripts/package-windows.sh):
#   build-windows/packages/tarvel-<version>-windows-x64-setup.exe            the installer
#   build-windows/packages/tarvel-<version>-windows-x64.zip                  the same, to unpack
#   build-windows/symbols/<version>/                        the shipped binaries' symbols
#   build-windows/product/plugin/Tarvel_artefacts/Release/VST3/Tarvel.vst3   the VST3 bundle
#   build-windows/product/plugin/Tarvel_artefacts/Release/Standalone/Tarvel.exe
#   build-windows/product/plugin/Tarvel_artefacts/Release/CLAP/Tarvel.clap   when built
#   build-windows/tools/render/tarvel-render.exe
# Installs what it needs first (apt-get; adds a deb-src entry for Debian's main suite, from which
# libpng, libjpeg, FLAC, Ogg and Vorbis are cross-built), and draws the editor's artwork with the
# native build (build/, TARVEL_BUILD_DIR) so that the pictures are the Linux build's, byte for byte.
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
    dpkg-dev cmake ninja-build ccache zip nsis python3-markdown || exit 1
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

# Cross-builds a library with CMake into $libraries: its static libraries (the targets and their
# files, each a space-separated list) and, by the caller, its headers.
cross_build_library() {
  local name="$1" source="$2" targets="$3" files="$4"
  shift 4
  local work="$build/library-builds/$name"
  mkdir -p "$libraries/lib" "$libraries/include"
  # Nothing is installed, but libjpeg-turbo's package files want the prefix as a full path,
  # which its own Windows default (c:/...) is not on this side.
  # shellcheck disable=SC2086 # the lists split on purpose
  cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwW64.cmake" -DCMAKE_INSTALL_PREFIX="$work/unused" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$work.log" 2>&1 &&
    cmake --build "$work" -j "$jobs" --target $targets >> "$work.log" 2>&1 &&
    (cd "$work" && cp $files "$libraries/lib/") || {
    tail -n 40 "$work.log" >&2
    echo "build-windows: building $name failed; the log is $work.log" >&2
    exit 1
  }
}

# The libraries JUCE's image and audio formats need, from Debian's sources.
library_files=(libpng16.a libjpeg.a libogg.a libvorbis.a libvorbisenc.a libvorbisfile.a libFLAC.a)
build_libraries() {
  local file missing=0
  for file in "${library_files[@]}"; do
    [ -f "$libraries/lib/$file" ] || missing=1
  done
  [ $missing -eq 1 ] || return 0
  mkdir -p "$build/library-builds"
  build_image_libraries
  build_audio_libraries
}

build_image_libraries() {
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

# Ogg first: Vorbis is built against its headers and library in $libraries. FLAC is built
# without Ogg FLAC, which JUCE does not read.
build_audio_libraries() {
  local ogg
  ogg="$(fetch_source libogg)"
  cross_build_library libogg "$ogg" ogg libogg.a -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  mkdir -p "$libraries/include/ogg"
  cp "$ogg/include/ogg/ogg.h" "$ogg/include/ogg/os_types.h" \
    "$build/library-builds/libogg/include/ogg/config_types.h" "$libraries/include/ogg/"
  local vorbis
  vorbis="$(fetch_source libvorbis)"
  cross_build_library libvorbis "$vorbis" "vorbis vorbisenc vorbisfile" \
    "lib/libvorbis.a lib/libvorbisenc.a lib/libvorbisfile.a" \
    -DOGG_INCLUDE_DIR="$libraries/include" -DOGG_LIBRARY="$libraries/lib/libogg.a"
  mkdir -p "$libraries/include/vorbis"
  cp "$vorbis"/include/vorbis/*.h "$libraries/include/vorbis/"
  local flac
  flac="$(fetch_source flac)"
  cross_build_library flac "$flac" FLAC src/libFLAC/libFLAC.a -DWITH_OGG=OFF \
    -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF
  mkdir -p "$libraries/include/FLAC"
  cp "$flac"/include/FLAC/*.h "$libraries/include/FLAC/"
}

source "$root/scripts/lib/ccache.sh"

# The artwork generator runs on the build machine, so it comes from the native build.
draw_artwork_natively() {
  if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$native" -j "$jobs" --target tarvel_app_icon PluginBinaryData CommonBinaryData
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
targets=(Tarvel_VST3 Tarvel_Standalone tarvel-render tarvel-vst3-probe)
# The CLAP module and its probe (our own CLAP host), which the test runs under Wine.
targets+=(Tarvel_CLAP tarvel-clap-probe)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
"$root/scripts/package-windows.sh"

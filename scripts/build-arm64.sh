#!/usr/bin/env bash
# Cross-builds Tarvel for arm64 (aarch64) into build-arm64/ (TARVEL_ARM64_BUILD_DIR) with Debian's
# cross compiler and the arm64 libraries that multiarch installs beside the amd64 ones.
#   scripts/build-arm64.sh                 # the product: VST3, LV2, CLAP, Standalone, tarvel-render
#   scripts/build-arm64.sh TARGET...       # only these targets (tests, benchmarks, ...)
#   scripts/build-arm64.sh --engine TARGET...  # the engine alone: no JUCE, fewer packages
# Installs what it lacks first (scripts/lib/packages.sh: never a plan that removes a package).
# The product build checks that every binary it made is aarch64.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
native_build="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
source "$root/scripts/lib/packages.sh"

engine_only=0
if [ "${1:-}" = "--engine" ]; then
  engine_only=1
  shift
fi
product_targets=(Tarvel_VST3 Tarvel_LV2 Tarvel_CLAP Tarvel_Standalone tarvel-render)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  if [ "$engine_only" -eq 1 ]; then
    targets=(qbk_dsp tarvel_dsp)
  else
    targets=("${product_targets[@]}")
  fi
fi

# The engine needs the cross compiler, qemu-user (tests and test discovery run under it, on the
# arm64 C and C++ libraries of multiarch) and the arm64 test and benchmark libraries; the
# product adds the arm64 -dev packages of every library JUCE's modules and our codecs link or
# include. Multiarch -dev packages install beside their
# amd64 twins only at the same version; where they cannot, apt would remove the amd64 one (and
# JUCE with it): install_packages refuses such a plan and names the packages.
engine_packages=(g++-aarch64-linux-gnu qemu-user cmake ninja-build ccache pkg-config dpkg-dev file
  libeigen3-dev libc6:arm64 libstdc++6:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64)
product_packages=(juce-modules-source libasound2-dev:arm64 libfreetype-dev:arm64
  libfontconfig-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libxinerama-dev:arm64
  libxrandr-dev:arm64 libxcursor-dev:arm64 libflac-dev:arm64 libvorbis-dev:arm64
  libogg-dev:arm64 libpng-dev:arm64 libjpeg-dev:arm64)

install_dependencies() {
  local packages=("${engine_packages[@]}")
  [ "$engine_only" -eq 1 ] || packages+=("${product_packages[@]}")
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    local as_root
    if ! as_root="$(root_command)"; then
      echo "build-arm64: apt needs arm64 as a foreign architecture; as root, run:" \
        "dpkg --add-architecture arm64   then run this script again" >&2
      exit 1
    fi
    echo "build-arm64: adding arm64 to dpkg's architectures" >&2
    $as_root dpkg --add-architecture arm64
  fi
  install_packages build-arm64 "${packages[@]}"
}

configure() {
  local cache="$build/CMakeCache.txt" plugin=ON
  if [ "$engine_only" -eq 1 ]; then
    plugin=OFF
    # A product folder builds the engine as well; it stays a product folder.
    grep -qs "^TARVEL_BUILD_PLUGIN:BOOL=ON$" "$cache" && plugin=ON
  fi
  if grep -qs "^TARVEL_BUILD_PLUGIN:BOOL=$plugin$" "$cache" &&
    grep -qs "^TARVEL_BUILD_BENCH:BOOL=ON$" "$cache" &&
    grep -qs "^CMAKE_SKIP_INSTALL_ALL_DEPENDENCY:BOOL=ON$" "$cache"; then
    return 0
  fi
  # The package (scripts/package.sh --arm64) takes the product targets this script built; CPack
  # would otherwise build every test and benchmark program first.
  local options=(-DTARVEL_BUILD_PLUGIN="$plugin" -DTARVEL_BUILD_TESTS=ON -DTARVEL_BUILD_BENCH=ON
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY:BOOL=ON)
  # The pictures do not depend on the machine they are drawn for: take the native build's when it
  # has drawn them, otherwise the arm64 generator draws them under qemu.
  local artwork="$native_build/resources/artwork"
  if [ "$plugin" = ON ] && [ -f "$artwork/tarvel.png" ]; then
    options+=(-DTARVEL_PREBUILT_ARTWORK="$artwork")
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Aarch64LinuxGnu.cmake" "${options[@]}"
}

# Every product binary this run built is an aarch64 ELF file.
binary_of() {
  local artefacts="$build/product/plugin/Tarvel_artefacts/Release"
  case "$1" in
    Tarvel_VST3) echo "$artefacts/VST3/Tarvel.vst3/Contents/aarch64-linux/Tarvel.so" ;;
    Tarvel_LV2) echo "$artefacts/LV2/Tarvel.lv2/tarvel.so" ;;
    Tarvel_CLAP) echo "$artefacts/CLAP/Tarvel.clap" ;;
    Tarvel_Standalone) echo "$artefacts/Standalone/Tarvel" ;;
    tarvel-render) echo "$build/tools/render/tarvel-render" ;;
  esac
}

check_binaries() {
  local failed=0 target binary machine
  for target in "${targets[@]}"; do
    binary="$(binary_of "$target")"
    [ -n "$binary" ] || continue
    if [ ! -f "$binary" ]; then
      echo "build-arm64: $target made no ${binary#"$build"/}" >&2
      failed=1
      continue
    fi
    machine="$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')"
    echo "${binary#"$build"/}: $(file -b "$binary" | cut -d, -f1-2)"
    if [ "$machine" != AArch64 ]; then
      echo "build-arm64: ${binary#"$build"/} is for '$machine', not AArch64" >&2
      failed=1
    fi
  done
  return "$failed"
}

install_dependencies

source "$root/scripts/lib/ccache.sh"

configure
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

check_binaries

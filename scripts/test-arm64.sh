#!/usr/bin/env bash
# Cross-builds the engine's libraries and tests for arm64 and runs the tests under qemu-user.
# Installs what it needs first (the arm64 architecture for apt, the cross compiler, qemu-user,
# the arm64 GoogleTest); safe to run again. Build directory: build-arm64/ (TARVEL_ARM64_BUILD_DIR).
# qemu timings mean nothing: this checks results only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
jobs="${TARVEL_JOBS:-$(nproc)}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_dependencies() {
  local packages=(g++-aarch64-linux-gnu qemu-user cmake ninja-build ccache libeigen3-dev
    libgtest-dev:arm64)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
  fi
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_dependencies

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_COMPILERCHECK=content
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Aarch64LinuxGnu.cmake" \
    -DTARVEL_BUILD_PLUGIN=OFF -DTARVEL_BUILD_BENCH=OFF -DTARVEL_BUILD_TESTS=ON
fi
cmake --build "$build" -j "$jobs" --target qbk_dsp tarvel_dsp tarvel-dsp-tests

tests="$build/tests/tarvel-dsp-tests"
echo "tarvel-dsp-tests: $(readelf -h "$tests" | sed -n 's/^ *Machine: *//p'), run under" \
  "$(qemu-aarch64 --version | head -n 1) on $(uname -m)"
# The engine reports what it runs on from inside the emulated process.
qemu-aarch64 -L /usr/aarch64-linux-gnu "$tests" --gtest_filter='Platform.*' | grep '\[ platform \]'
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1800)

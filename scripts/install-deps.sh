#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark: everything the
# README's two commands use, including the small tools a minimal Debian (a container image, a
# server, a fresh install) does not come with. Safe to run again: it installs only what is missing.
# scripts/check-clean-machine.sh proves the list on a minimal bookworm.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"

packages=(
  # compilers and the build
  build-essential cmake ninja-build pkg-config ccache
  juce-modules-source libeigen3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libflac-dev libvorbis-dev libogg-dev
  # the editor, the Standalone and their tests under a virtual display
  xvfb xauth imagemagick xdotool
  # the LV2 bundle's checks and lv2lint's build
  lilv-utils lv2-dev sordi
  # the CLAP's C headers
  dpf-source
  meson liblilv-dev libelf-dev
  # sanitizers, fuzzing, instruction counts and the style check
  clang libclang-rt-14-dev valgrind clang-format clang-tidy
  # tools the scripts and tests call that minimal systems lack: CPack's package step finds the
  # plug-in modules' libraries with `file`; the style check lists sources with git and groups
  # them for clang-tidy with python3; awk
  file git mawk python3
)

if install_packages install-deps "${packages[@]}"; then
  echo "All build and test dependencies are installed."
else
  exit 1
fi

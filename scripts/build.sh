#!/usr/bin/env bash
# Configures (once) and builds everything into one build directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"

source "$root/scripts/lib/ccache.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "build: configuring $build; a first build with an empty compiler cache takes about" \
    "10 minutes on 2 cores (ninja counts its steps)" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$build" -j "$jobs"

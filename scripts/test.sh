#!/usr/bin/env bash
# Builds (if needed) and runs the whole test suite from the one build directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "${TARVEL_JOBS:-$(nproc)}" --timeout 900

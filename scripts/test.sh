#!/usr/bin/env bash
# Builds (if needed) and runs the whole test suite from the one build directory.
# With --all, and on CI (CI=true), the sanitizer builds and the fuzz replay follow.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
all=0
if [ "${1:-}" = "--all" ] || [ "${CI:-}" = "true" ]; then all=1; fi
"$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "${TARVEL_JOBS:-$(nproc)}" --timeout 900)
if [ "$all" -eq 1 ]; then
  "$root/scripts/sanitize.sh"
  "$root/scripts/fuzz.sh" --replay
  # arm64 under qemu: what fits in CI's time (docs/reliability.md, "Time on CI"): the engine,
  # the processor, settings and renderer tests and the renders against this machine's, without
  # the 48 kHz burst table. The plug-in formats, hosts and package are scripts/test-arm64.sh
  # without an option.
  "$root/scripts/test-arm64.sh" --processor --quick
fi

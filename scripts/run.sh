#!/usr/bin/env bash
# The main job: install the dependencies, build everything and run the engine benchmark.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/install-plugins.sh"
"$build/bench/tarvel-bench" --benchmark_filter='48000Hz/stereo|setEQparams'
# The demo: a generated test signal (or the audio file given to this script) through a factory
# preset, written with its response plot under out/demo/.
"$root/tools/render/demo.sh" "$@"

#!/usr/bin/env bash
# Instructions per host sample of the arm64 engine (all channels together, NEON kernels), counted
# under qemu-user by a small qemu plug-in (bench/qemu/InstructionCounter.c, compiled here for
# this machine): the guest's instructions are exact, unlike its timings under emulation.
#   bench/count-instructions-arm64.sh [rate] [channels] [block] [silence]
# Runs tarvel-instruction-count twice, with BLOCKS and 2 x BLOCKS measured blocks: the setup is
# the same in both runs, so the difference is what BLOCKS blocks cost.
# Builds what it needs into build-arm64/ (scripts/build-arm64.sh --engine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
rate="${1:-48000}" channels="${2:-2}" block="${3:-512}" input="${4:-noise}"
blocks=40

"$root/scripts/build-arm64.sh" --engine tarvel-instruction-count > /dev/null
counter="$build/bench/libtarvel-qemu-instruction-counter.so"
source="$root/bench/qemu/InstructionCounter.c"
if [ ! -f "$counter" ] || [ "$source" -nt "$counter" ]; then
  gcc -O2 -shared -fPIC -Wall -Wextra -o "$counter" "$source"
fi

count() {
  qemu-aarch64 -L / -plugin "$counter" \
    "$build/bench/tarvel-instruction-count" "$rate" "$channels" "$block" "$1" fastest "$input" \
    2>&1 >/dev/null | sed -n 's/^guest instructions: //p'
}
once="$(count "$blocks")"
twice="$(count $((2 * blocks)))"
echo "$rate Hz, $channels channel(s), block $block, aarch64 NEON kernels, $input:" \
  "$(((twice - once) / (blocks * block))) instructions per host sample"

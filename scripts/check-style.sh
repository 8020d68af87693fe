#!/usr/bin/env bash
# Format and tidy check on our own sources, never on JUCE.
#   scripts/check-style.sh [build dir]     format: every source; tidy: the JUCE-free sources
#                                          that differ from main (or from HEAD when on main)
#   TARVEL_TIDY_ALL=1 scripts/check-style.sh   tidy every JUCE-free source (a few minutes)
# clang-tidy reads the compile commands of the build directory (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${TARVEL_BUILD_DIR:-$root/build}}"
cd "$root"

for tool in clang-format clang-tidy; do
  command -v "$tool" >/dev/null || { echo "check-style: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

folders=(base product tests bench tools fuzz)
mapfile -t sources < <(git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h|inl)$')
echo "check-style: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# The engine's side of the code builds without JUCE; tidy stays there, where a file takes
# seconds rather than the framework's minutes.
tidyable='^(base/dsp|product/dsp|tests/dsp)/.*\.cpp$'
if [ "${TARVEL_TIDY_ALL:-0}" = "1" ]; then
  mapfile -t tidy < <(printf '%s\n' "${sources[@]}" | grep -E "$tidyable" || true)
else
  base=main
  if ! git rev-parse -q --verify "$base" >/dev/null || [ "$(git rev-parse HEAD)" = "$(git rev-parse "$base")" ]; then
    base=HEAD
  fi
  mapfile -t tidy < <( { git diff --name-only --diff-filter=d "$(git merge-base HEAD "$base")" -- "${folders[@]}";
                          git ls-files --others --exclude-standard -- "${folders[@]}"; } \
                        | sort -u | grep -E "$tidyable" || true)
fi
if [ "${#tidy[@]}" -eq 0 ]; then
  echo "check-style: no changed engine sources for clang-tidy"
  exit 0
fi
[ -f "$build/compile_commands.json" ] || { echo "check-style: no $build/compile_commands.json (scripts/build.sh)"; exit 1; }
echo "check-style: clang-tidy on ${#tidy[@]} files"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${tidy[@]}" | xargs -P "${TARVEL_JOBS:-$(nproc)}" -n 1 \
  clang-tidy -p "$build" --quiet >"$log" 2>&1 || status=$?
grep -v 'warnings generated\.$' "$log" || true
exit "$status"

#!/usr/bin/env bash
# Format and tidy check on everything we write (base, product, tests, bench, tools, fuzz), never
# on JUCE.
#   scripts/check-style.sh [build dir]         format: every source; tidy: the sources that differ
#                                              from main (or from HEAD when on main)
#   TARVEL_TIDY_ALL=1 scripts/check-style.sh   tidy every source (the CTest test source-style,
#                                              and so CI, runs this)
#   TARVEL_TIDY_ENGINE=1 scripts/check-style.sh  tidy every source that builds without JUCE
#                                              (base/dsp, product/dsp, tests/dsp)
# What each costs: the README's table ("Source style").
# clang-tidy reads the checks from .clang-tidy and the compile commands of the build directory
# (default build/). A source that build does not compile is read with the commands of the
# sanitizer build (build-asan, where the fuzz targets are built) or, for the generators that run
# on the build machine, with the include folders their CMake rule names; the check says which
# sources it could not read at all. The sources of a folder that one build compiles alike are
# read together, so that JUCE is parsed once for them (scripts/lib/tidy.py).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${TARVEL_BUILD_DIR:-$root/build}}"
sanitizer_build="${TARVEL_ASAN_BUILD_DIR:-$build-asan}"
cd "$root"

for tool in clang-format clang-tidy python3; do
  command -v "$tool" >/dev/null || { echo "check-style: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

folders=(base product tests bench tools fuzz)
mapfile -t sources < <(git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h|inl)$')
echo "check-style: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# A header is tidied through the sources beside it that include it by name.
sources_for_changes() {
  local file name
  while read -r file; do
    case "$file" in
      *.cpp) [ -f "$file" ] && echo "$file" ;;
      *.h | *.inl)
        name="$(basename "$file")"
        git ls-files -- "${folders[@]}" | grep -E '\.cpp$' |
          while read -r candidate; do
            grep -qF "#include \"$name\"" "$candidate" && echo "$candidate"
          done
        ;;
    esac
  done
}

if [ "${TARVEL_TIDY_ALL:-0}" = "1" ]; then
  mapfile -t tidy < <(printf '%s\n' "${sources[@]}" | grep -E '\.cpp$')
elif [ "${TARVEL_TIDY_ENGINE:-0}" = "1" ]; then
  mapfile -t tidy < <(printf '%s\n' "${sources[@]}" | grep -E '^(base/dsp|product/dsp|tests/dsp)/.*\.cpp$')
else
  base=main
  if ! git rev-parse -q --verify "$base" >/dev/null || [ "$(git rev-parse HEAD)" = "$(git rev-parse "$base")" ]; then
    base=HEAD
  fi
  mapfile -t tidy < <( { git diff --name-only --diff-filter=d "$(git merge-base HEAD "$base")" -- "${folders[@]}";
                          git ls-files --others --exclude-standard -- "${folders[@]}"; } \
                        | grep -E '\.(cpp|h|inl)$' | sources_for_changes | sort -u)
fi
if [ "${#tidy[@]}" -eq 0 ]; then
  echo "check-style: no changed sources for clang-tidy"
  exit 0
fi
[ -f "$build/compile_commands.json" ] || { echo "check-style: no $build/compile_commands.json (scripts/build.sh)"; exit 1; }

python3 "$root/scripts/lib/tidy.py" "$root" "$build" "$sanitizer_build" "${TARVEL_JOBS:-$(nproc)}" \
  "${tidy[@]}"

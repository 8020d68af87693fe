#!/usr/bin/env bash
# Format and tidy check on everything we write (base, product, tests, bench, tools, fuzz), never
# on JUCE.
#   scripts/check-style.sh [build dir]         format: every source; tidy: the sources that differ
#                                              from main (or from HEAD when on main)
#   TARVEL_TIDY_ALL=1 scripts/check-style.sh   tidy every source (about 65 CPU-minutes: a file that
#                                              includes JUCE takes about 30 s, one without a few)
#   TARVEL_TIDY_ENGINE=1 scripts/check-style.sh  tidy every source that builds without JUCE
#                                              (base/dsp, product/dsp, tests/dsp: about a minute)
# clang-tidy reads the checks from .clang-tidy and the compile commands of the build directory
# (default build/). A source that build does not compile is read with the commands of the
# sanitizer build (build-asan, where the fuzz targets are built) or, for the generators that run
# on the build machine, with the include folders their CMake rule names; the check says which
# sources it could not read at all.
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

# One line a source: the compile database to read it with, or the include folders of its
# build-machine rule, or "unread".
plan="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$plan" "$log"' EXIT
python3 - "$root" "$build" "$sanitizer_build" "${tidy[@]}" >"$plan" <<'EOF'
import json, os, re, sys
root, build, sanitizer, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def listed(folder):
    path = os.path.join(folder, "compile_commands.json")
    if not os.path.isfile(path):
        return set()
    return {os.path.relpath(entry["file"], root) for entry in json.load(open(path))}
main, asan = listed(build), listed(sanitizer)
# tarvel_add_build_machine_tool(... SOURCE x.cpp INCLUDES dirs ...) in the file's CMakeLists.txt
def build_machine_includes(source):
    folder = os.path.dirname(source)
    cmake = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        return None
    text = open(cmake).read()
    for rule in re.findall(r"tarvel_add_build_machine_tool\((.*?)\)\n", text, re.S):
        if re.search(r"SOURCE\s+" + re.escape(os.path.basename(source)) + r"\b", rule):
            includes = re.search(r"INCLUDES(.*?)(?:DEPENDS|$)", rule, re.S).group(1)
            dirs = re.findall(r'"([^"]+)"', includes)
            return [d.replace("${CMAKE_CURRENT_SOURCE_DIR}", os.path.join(root, folder))
                     .replace("${PROJECT_SOURCE_DIR}", root) for d in dirs]
    return None
for source in files:
    if source in main:
        print("db", build, source)
    elif source in asan:
        print("db", sanitizer, source)
    elif (dirs := build_machine_includes(source)) is not None:
        print("flags", ",".join("-I" + d for d in dirs), source)
    else:
        print("unread", "-", source)
EOF

unread="$(awk '$1 == "unread" { print $3 }' "$plan")"
echo "check-style: clang-tidy on $(awk '$1 != "unread"' "$plan" | wc -l) files"
status=0
awk '$1 != "unread"' "$plan" | xargs -P "${TARVEL_JOBS:-$(nproc)}" -L 1 sh -c '
  if [ "$0" = db ]; then
    clang-tidy -p "$1" --quiet "$2"
  else
    clang-tidy --quiet "$2" -- -std=c++17 $(echo "$1" | tr "," " ")
  fi' >"$log" 2>&1 || status=$?
grep -v 'warnings generated\.$' "$log" || true
if [ -n "$unread" ]; then
  echo "check-style: not tidied, no build here compiles them (scripts/sanitize.sh builds the fuzz targets):"
  printf '  %s\n' $unread
fi
exit "$status"

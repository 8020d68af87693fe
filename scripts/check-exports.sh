#!/usr/bin/env bash
# Fails when a plug-in binary exports anything besides its format's entry points, or lacks one of
# them. The entry points are the global names of the linker's export list the module is linked
# with (cmake/VST3Exports.map, product/lv2/Lv2DspExports.map). Everything else in it (the engine, Eigen's
# and the standard library's templates, JUCE) must stay private, so that two plug-ins in one host
# process never bind to each other's code.
#
#   scripts/check-exports.sh BINARY EXPORT_LIST
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: check-exports.sh BINARY EXPORT_LIST" >&2
  exit 2
fi
binary=$1
list=$2
if [ ! -f "$binary" ]; then
  echo "check-exports: no binary at $binary; build first" >&2
  exit 2
fi

# The names between "global:" and "local:", one per line.
expected=$(sed -e 's#/\*.*\*/##' "$list" | tr -s ' \t\n;' '\n' |
  awk '/^global:$/ { on = 1; next } /^local:$/ { on = 0 } on && NF' | sort -u)
if [ -z "$expected" ]; then
  echo "check-exports: no global names in $list" >&2
  exit 2
fi
exported=$(nm -D --defined-only --format=posix "$binary" | awk '{ print $1 }' | sort -u)
unexpected=$(comm -23 <(echo "$exported") <(echo "$expected"))
missing=$(comm -13 <(echo "$exported") <(echo "$expected"))

status=0
if [ -n "$unexpected" ]; then
  echo "check-exports: $(basename "$binary") exports $(wc -l <<<"$unexpected") symbols besides its entry points:"
  head -n 20 <<<"$unexpected" | c++filt | sed 's/^/  /'
  status=1
fi
if [ -n "$missing" ]; then
  echo "check-exports: $(basename "$binary") lacks entry points:" $missing
  status=1
fi
if [ $status -eq 0 ]; then
  echo "check-exports: $(basename "$binary") exports only its entry points:" $expected
fi
exit $status

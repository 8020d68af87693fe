#!/usr/bin/env bash
# Tries the README's two commands and the Debian package the way a new user meets them, on a
# minimal Debian bookworm (apt, git and ca-certificates only) made with mmdebstrap from this
# machine's own apt sources:
#   1. a fresh chroot: clone the repository (the committed HEAD), check that a user without root
#      rights and without sudo is told what to do, then run scripts/run.sh and scripts/test.sh
#      as root, and make the package with scripts/package.sh;
#   2. a second fresh chroot: `apt install ./tarvel_<version>_<arch>.deb`, then check that every
#      installed module finds its libraries, `tarvel-render --version` runs, the bundles are in
#      /usr/lib/vst3 and /usr/lib/lv2, `lv2ls` lists the plug-in and the host tests built in the
#      first chroot load both bundles from the system folders.
# On a failure it says which step failed and, where it can tell, which command, library or header
# was missing and which Debian package holds it on this machine. Mounts are undone on every exit.
#
#   scripts/check-clean-machine.sh [--rebuild] [--warm-cache] [--keep]
#     --rebuild     make the minimal system again (it is cached between runs)
#     --warm-cache  build with this machine's compiler cache (much faster; a new user has none)
#     --keep        leave the chroots in place for a look (unmounted)
#
# It needs root (chroots and mounts). The minimal system and the downloaded packages are cached in
# ~/.cache/tarvel-clean-machine (TARVEL_CLEAN_CACHE); the chroots live in /var/tmp.
# Slow by design: a build from nothing in a chroot. Not part of CI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"

rebuild=0 warm=0 keep=0
for argument in "$@"; do
  case "$argument" in
    --rebuild) rebuild=1 ;;
    --warm-cache) warm=1 ;;
    --keep) keep=1 ;;
    *)
      sed -n '/^#   scripts/,/^#     --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2
      exit 2
      ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "check-clean-machine: this check makes chroots and mounts /proc in them, which needs root." >&2
  if command -v sudo > /dev/null 2>&1; then
    echo "check-clean-machine: run: sudo $0 $*" >&2
  else
    echo "check-clean-machine: run it as root: su -c '$0 $*'" >&2
  fi
  exit 1
fi

install_packages check-clean-machine mmdebstrap

cache="${TARVEL_CLEAN_CACHE:-$HOME/.cache/tarvel-clean-machine}"
base="$cache/bookworm-minimal.tar"
work="$(mktemp -d /var/tmp/tarvel-clean-machine.XXXXXX)"
logs="$work/logs"
mkdir -p "$cache/apt-archives" "$logs"
commit="$(git -C "$root" rev-parse HEAD)"
arch="$(dpkg --print-architecture)"
uri="https://quenbrook.example/plugins/tarvel"
mounts=()

# ---- cleanup: processes left in a chroot, then its mounts, then the folders ---------------------

stop_chroot_processes() {
  local chroot="$1" link pid
  for link in /proc/[0-9]*/root; do
    pid="${link#/proc/}"
    pid="${pid%/root}"
    [ "$(readlink "$link" 2> /dev/null)" = "$chroot" ] && kill -KILL "$pid" 2> /dev/null || true
  done
}

cleanup() {
  local status=$? i chroot
  trap - EXIT INT TERM
  for chroot in "$work/build-machine" "$work/user-machine"; do
    [ -d "$chroot" ] && stop_chroot_processes "$chroot"
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}" 2> /dev/null || true
  done
  if grep -q " $work/" /proc/mounts; then
    echo "check-clean-machine: something is still mounted below $work; left it in place" >&2
  elif [ "$keep" -eq 1 ]; then
    echo "check-clean-machine: chroots kept in $work" >&2
  else
    # The logs outlive the chroots.
    mkdir -p "$cache/last-logs"
    rm -rf "$cache/last-logs"/* && cp -r "$logs"/. "$cache/last-logs/" 2> /dev/null || true
    rm -rf "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- what went missing, and which package holds it here ----------------------------------------

# Names the package of this (well-stocked) machine that holds a path matching the pattern.
package_holding() {
  dpkg -S "$1" 2> /dev/null | head -n 1 | cut -d: -f1 || true
}

# One line for each file name read (a library, a header), with the package that holds it here;
# fails when it read none.
name_missing() {
  local kind="$1" name package named=1
  while read -r name; do
    [ -n "$name" ] || continue
    package="$(package_holding "/$name")"
    echo "  missing $kind '$name'${package:+ (Debian package '$package')}"
    named=0
  done
  return "$named"
}

explain_missing() {
  local log="$1" name package found=0
  while read -r name; do
    [ -n "$name" ] || continue
    package="$(command -v "$name" > /dev/null 2>&1 && package_holding "$(command -v "$name")")"
    echo "  missing command '$name'${package:+ (Debian package '$package' on this machine)}"
    found=1
  done < <(grep -ohE "([A-Za-z0-9_.+-]+): (command )?not found" "$log" | sed -E 's/: (command )?not found//' |
    grep -vE '^(ldd|lib.*\.so.*)$' | sort -u)
  grep -ohE "(lib[A-Za-z0-9_.+-]+\.so[0-9.]*)( => not found|: cannot open shared object)" "$log" |
    sed -E 's/ =>.*|:.*//' | sort -u | name_missing library && found=1
  grep -ohE "fatal error: [^:]+: No such file" "$log" | sed -E 's/fatal error: //; s/: No such file//' |
    sort -u | name_missing header && found=1
  grep -ohE "Could NOT find [A-Za-z0-9_]+|Package '[^']+', required by '[^']+', not found" "$log" | sort -u |
    sed 's/^/  CMake: /' && found=1
  [ "$found" -eq 1 ] || echo "  (no missing command, library or header recognised in the log)"
}

fail() {
  local step="$1" log="$2"
  echo
  echo "check-clean-machine: FAILED: $step"
  echo "  log: $log (kept in $cache/last-logs)"
  explain_missing "$log"
  echo "  last lines:"
  tail -n 25 "$log" | sed 's/^/    /'
  exit 1
}

# ---- the minimal system ------------------------------------------------------------------------

# This machine's own Debian sources (third-party ones would need keys the minimal system lacks).
debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -qE '^[^#]*debian' "$file" && echo "$file"
  done
}

make_base() {
  local sources
  mapfile -t sources < <(debian_sources)
  [ ${#sources[@]} -gt 0 ] || { echo "check-clean-machine: no Debian apt sources on this machine" >&2; exit 1; }
  echo "== making the minimal bookworm (apt, git, ca-certificates) from ${sources[*]}"
  mmdebstrap --mode=root --variant=apt --include=git,ca-certificates bookworm "$base.partial.tar" "${sources[@]}" \
    > "$logs/mmdebstrap.log" 2>&1 || fail "mmdebstrap" "$logs/mmdebstrap.log"
  mv "$base.partial.tar" "$base"
}

mount_into() {
  mount "$@"
  mounts+=("${*: -1}")
}

make_chroot() {
  local chroot="$1"
  mkdir -p "$chroot"
  tar -xf "$base" -C "$chroot"
  cp /etc/resolv.conf "$chroot/etc/resolv.conf"
  mount_into -t proc proc "$chroot/proc"
  mount_into -t sysfs -o ro sysfs "$chroot/sys"
  mount_into --bind /dev "$chroot/dev"
  mount_into -t devpts -o newinstance,ptmxmode=0666 devpts "$chroot/dev/pts"
  mount_into -t tmpfs tmpfs "$chroot/dev/shm"
  mount_into --bind "$cache/apt-archives" "$chroot/var/cache/apt/archives"
  # The minimal system's apt deletes what it downloaded; keep it for the next run.
  rm -f "$chroot/etc/apt/apt.conf.d/docker-clean"
  echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' > "$chroot/etc/apt/apt.conf.d/50keep"
}

# Runs a command line in a chroot as root (or as the user given with -u), with a clean environment.
in_chroot() {
  local user=root
  if [ "$1" = -u ]; then
    user="$2"
    shift 2
  fi
  local home=/root
  [ "$user" = root ] || home="/home/$user"
  chroot "$1" /usr/bin/env -i HOME="$home" USER="$user" LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    setpriv --reuid="$user" --regid="$user" --init-groups bash -c "$2"
}

# Runs a timed step, its output shown and logged; a failure ends the check.
step() {
  local name="$1" log="$logs/$1.log" started
  shift
  echo "== $name"
  started=$(date +%s)
  if ! "$@" 2>&1 | tee "$log"; then
    fail "$name" "$log"
  fi
  echo "== $name: $(($(date +%s) - started)) s"
  eval "seconds_${name//-/_}=$(($(date +%s) - started))"
}

[ "$rebuild" -eq 1 ] && rm -f "$base"
[ -f "$base" ] || make_base
if [ -n "$(git -C "$root" status --porcelain)" ]; then
  echo "check-clean-machine: note: uncommitted changes are not checked; the clone holds $commit"
fi
echo "check-clean-machine: commit $commit, work in $work"
started_all=$(date +%s)

# ---- 1: the README's commands on a machine that has nothing --------------------------------------

build_machine="$work/build-machine"
make_chroot "$build_machine"
git clone -q --no-local "$root" "$build_machine/srv/tarvel"
git -C "$build_machine/srv/tarvel" checkout -q "$commit"
if [ "$warm" -eq 1 ]; then
  mkdir -p "$build_machine/root/.cache/ccache"
  mount_into --bind "${CCACHE_DIR:-$HOME/.cache/ccache}" "$build_machine/root/.cache/ccache"
fi

# A user without root rights and without sudo is told what to run instead.
# (The minimal system has no useradd: passwd is not essential.)
echo "newcomer:x:1000:1000::/home/newcomer:/bin/bash" >> "$build_machine/etc/passwd"
echo "newcomer:x:1000:" >> "$build_machine/etc/group"
install -d -o 1000 -g 1000 "$build_machine/home/newcomer"
step no-sudo-message in_chroot -u newcomer "$build_machine" '
  cd /srv/tarvel
  if scripts/install-deps.sh > /tmp/no-sudo.txt 2>&1; then
    echo "install-deps.sh claimed success without root"; exit 1
  fi
  cat /tmp/no-sudo.txt; grep -q "run, as root" /tmp/no-sudo.txt'


step run in_chroot "$build_machine" "cd /srv/tarvel && scripts/run.sh"
step test in_chroot "$build_machine" "cd /srv/tarvel && scripts/test.sh"
step package in_chroot "$build_machine" "cd /srv/tarvel && scripts/package.sh"
downloaded="$(grep -ohE 'Need to get [0-9.,]+ [kMG]?B(/[0-9.,]+ [kMG]?B)?' "$logs/run.log" | head -n 1 |
  sed -E 's#.*/##; s/Need to get //')"
tests_summary="$(grep -E 'tests passed' "$logs/test.log" | tail -n 1)"

deb="$(tail -n 1 "$logs/package.log")"
[ -f "$build_machine$deb" ] || fail "package (no .deb at $deb)" "$logs/package.log"
host_tests="$build_machine/srv/tarvel/build/tests/hosts/tarvel-host-tests"
[ -x "$host_tests" ] || fail "host tests binary (none at ${host_tests#"$build_machine"})" "$logs/test.log"

# ---- 2: the package on another machine that has nothing ----------------------------------------

user_machine="$work/user-machine"
make_chroot "$user_machine"
cp "$build_machine$deb" "$user_machine/tmp/"
cp "$host_tests" "$user_machine/usr/local/bin/"
package_file="/tmp/$(basename "$deb")"

step install-package in_chroot "$user_machine" \
  "export DEBIAN_FRONTEND=noninteractive; apt-get -q update && apt-get install -y -q $package_file"

# Before any other package arrives: every installed module and program finds its libraries.
step libraries in_chroot "$user_machine" '
  missing=0
  for binary in /usr/bin/tarvel /usr/bin/tarvel-render $(find /usr/lib/vst3/Tarvel.vst3 /usr/lib/lv2/Tarvel.lv2 -name "*.so"); do
    if ldd "$binary" | grep "not found"; then echo "$binary: not found above"; missing=1; fi
  done
  exit $missing'

step installed-files in_chroot "$user_machine" "
  set -e
  tarvel-render --version
  test -f /usr/lib/vst3/Tarvel.vst3/Contents/$(uname -m)-linux/Tarvel.so || { echo 'no VST3 module in /usr/lib/vst3'; exit 1; }
  test -f /usr/lib/lv2/Tarvel.lv2/manifest.ttl || { echo 'no LV2 bundle in /usr/lib/lv2'; exit 1; }
  ls -R /usr/lib/vst3/Tarvel.vst3 /usr/lib/lv2/Tarvel.lv2"

step lv2ls in_chroot "$user_machine" "
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends lilv-utils > /dev/null
  lv2ls | tee /tmp/lv2ls.txt; grep -qx '$uri' /tmp/lv2ls.txt || { echo 'lv2ls does not list $uri'; exit 1; }"

# The host tests load the system's bundles here (the display is for the editor). The Lv2Bundle
# checks and the lv2apply comparison read the build tree (the bundle's files, its renderer),
# which this machine does not have.
step host-tests in_chroot "$user_machine" "
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends xvfb xauth > /dev/null
  TARVEL_TEST_VST3_BUNDLE=/usr/lib/vst3/Tarvel.vst3 TARVEL_TEST_LV2_FOLDER=/usr/lib/lv2 \
    xvfb-run -a tarvel-host-tests --gtest_brief=1 --gtest_filter='-Lv2Bundle.*:*Lv2ApplyTest*'"

echo
echo "check-clean-machine: PASSED for $commit in $(($(date +%s) - started_all)) s"
echo "  scripts/run.sh ${seconds_run} s ($([ "$warm" -eq 1 ] && echo "warm" || echo "empty") compiler cache), apt downloaded ${downloaded:-?}"
echo "  scripts/test.sh ${seconds_test} s: ${tests_summary:-?}"
echo "  the package installed in a fresh chroot; modules load from /usr/lib/vst3 and /usr/lib/lv2"

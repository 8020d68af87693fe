#!/usr/bin/env bash
# Loads the built LV2 bundle in the plain LV2 hosts Debian ships, the way a user runs them:
#   jalv (console, JACK's dummy backend): loads both plug-ins, lists every control by its symbol,
#   sets one by symbol and reads it back, applies a factory preset.
# Installs what it uses (jalv, jackd2). Not part of CI: JACK needs a few seconds per plug-in.
#
#   scripts/test-lv2-hosts.sh [bundle]   (default: the LV2 bundle of the build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="${1:-$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2}"
bundle="$(cd "$bundle" && pwd)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo > /dev/null; then SUDO=sudo; else
    echo "test-lv2-hosts: run as root: apt-get install jalv jackd2" >&2; exit 1; fi
fi
missing=()
for p in jalv jackd2; do dpkg -s "$p" > /dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work="$(mktemp -d)"
jack_pid=""
cleanup() {
  [ -n "$jack_pid" ] && kill "$jack_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Only this bundle and the system's specifications: an installed copy cannot stand in.
mkdir -p "$work/lv2" && cp -r "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2:/usr/lib/lv2"
export JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER="tarvel-lv2-hosts-$$"
jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2

failures=0
check() { # description, command status
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

symbols="EQIn LowFreq LowBoost MidFreq MidCut HiFreq HiBoost Pow enable"
for uri in https://quenbrook.example/plugins/tarvel https://quenbrook.example/plugins/tarvel#mono; do
  out="$work/jalv.txt"
  { sleep 2; printf 'controls\nset LowBoost 6.5\nset MidFreq 7\ncontrols\npresets\n'; sleep 2
    printf 'preset https://quenbrook.example/plugins/tarvel#preset-Master\n'; sleep 1
    printf 'controls\n'; sleep 1; } | timeout 15 jalv -n "tarvel-$$" "$uri" > "$out" 2>&1 || true
  echo "--- jalv $uri"; cat "$out"
  listed=0
  for s in $symbols; do grep -q "^$s = " "$out" || { echo "     $s not listed"; listed=1; }; done
  check "jalv lists every control of $uri" $listed
  grep -q '^LowBoost = 6.5' "$out" && grep -q '^MidFreq = 7' "$out"
  check "jalv sets LowBoost and MidFreq by symbol on $uri" $?
  [ "$(grep -c -i 'preset' "$out")" -ge 9 ] && grep -q '^HiBoost = 2.7' "$out"
  check "jalv lists the presets and applies Master (HiBoost 2.7) on $uri" $?
done

echo "test-lv2-hosts: $failures failure(s)"
[ "$failures" -eq 0 ]

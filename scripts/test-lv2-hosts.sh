#!/usr/bin/env bash
# Loads the built LV2 bundle in LV2 hosts Debian ships, the way a user runs them, headless:
#   jalv (console, JACK's dummy backend): loads both plug-ins, lists every control by its symbol,
#   sets two by symbol and reads them back, lists the presets and applies one.
#   Ardour 7 (ardour7-lua, dummy backend): sets every parameter and reads it back, lists the nine
#   presets as factory presets, saves the session, reopens it and reads every value again, and
#   plays an automation of one port (Pow) that the port follows.
# Installs what it uses (jalv, jackd2, ardour: about 150 MB). Not part of CI: the install is big
# and each host needs seconds of real time.
#
#   scripts/test-lv2-hosts.sh [bundle]   (default: the LV2 bundle of the build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="${1:-$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2}"
bundle="$(cd "$bundle" && pwd)"

source "$root/scripts/lib/packages.sh"
install_packages test-lv2-hosts jalv jackd2 ardour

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
  echo "--- jalv $uri"; cat "$out"; echo
  listed=0
  for s in $symbols; do grep -q "^$s = " "$out" || { echo "     $s not listed"; listed=1; }; done
  check "jalv lists every control of $uri" $listed
  grep -q '^LowBoost = 6.5' "$out" && grep -q '^MidFreq = 7' "$out"
  check "jalv sets LowBoost and MidFreq by symbol on $uri" $?
  [ "$(grep -c -i 'preset' "$out")" -ge 9 ] && grep -q '^HiBoost = 2.7' "$out"
  check "jalv lists the presets and applies Master (HiBoost 2.7) on $uri" $?
done

# Ardour: one session made, saved and closed; reopened in a second run.
export TARVEL_ARDOUR_SESSION="$work/ardour-session" HOME="$work/home"
mkdir -p "$HOME"
cat > "$work/make.lua" <<'LUA'
local uri = "https://quenbrook.example/plugins/tarvel"
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(os.getenv("TARVEL_ARDOUR_SESSION"), "tarvel", 48000), "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "Tarvel", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find " .. uri)
track:add_processor_by_index(plugin, 0, nil, true)
local values = {1, 3, 6.5, 7, 4, 3, 5.5, -3}
for i, v in ipairs(values) do ARDOUR.LuaAPI.set_processor_param(plugin, i - 1, v) end
for i, v in ipairs(values) do
  print(string.format("set %d %g read %g", i - 1, v, ARDOUR.LuaAPI.get_processor_param(plugin, i - 1)))
end
for p in plugin:to_insert():plugin(0):get_info():get_presets(false):iter() do
  print(string.format("preset %s user=%s", p.label, tostring(p.user)))
end
Session:save_state("", false, false, false, false, false)
close_session()
LUA
cat > "$work/reopen.lua" <<'LUA'
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session(os.getenv("TARVEL_ARDOUR_SESSION"), "tarvel"), "the session does not reopen")
local plugin = Session:route_by_name("Tarvel"):nth_plugin(0)
for i = 0, 7 do print(string.format("reopened %d %g", i, ARDOUR.LuaAPI.get_processor_param(plugin, i))) end
-- Pow (port 7) automated: -9 dB until sample 30000, then 9 dB.
local control = plugin:to_automatable():automation_control(
  Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 7), false)
local list = control:alist()
list:add(Temporal.timepos_t(0), -9, false, false)
list:add(Temporal.timepos_t(30000), -9, false, false)
list:add(Temporal.timepos_t(30100), 9, false, false)
control:set_automation_state(ARDOUR.AutoState.Play)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
for i = 1, 12 do
  ARDOUR.LuaAPI.usleep(200000)
  print(string.format("automation at %d port %g", Session:transport_sample(),
                      ARDOUR.LuaAPI.get_processor_param(plugin, 7)))
end
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
close_session()
LUA
timeout 120 ardour7-lua "$work/make.lua" > "$work/make.txt" 2>&1 || true
timeout 120 ardour7-lua "$work/reopen.lua" > "$work/reopen.txt" 2>&1 || true
echo "--- ardour7-lua"; grep -E '^(set|preset|reopened|automation|Error)' "$work/make.txt" "$work/reopen.txt" || true
[ "$(grep -c -E '^set ([0-9]+) (-?[0-9.]+) read \2$' "$work/make.txt")" -eq 8 ]
check "Ardour reads back each of the eight values it set" $?
[ "$(grep -c '^preset .* user=false$' "$work/make.txt")" -eq 9 ]
check "Ardour lists the nine presets as factory presets" $?
[ "$(paste -d' ' <(sed -n 's/^set \([0-9]*\) \([^ ]*\) .*/\1 \2/p' "$work/make.txt") \
     <(sed -n 's/^reopened \([0-9]*\) \(.*\)/\1 \2/p' "$work/reopen.txt") |
     awk '$1 == $3 && $2 == $4' | wc -l)" -eq 8 ]
check "a saved and reopened Ardour session keeps every value" $?
awk '/^automation at/ { if ($3 < 29000 && $5 != -9) bad = 1; if ($3 > 31000 && $5 != 9) bad = 1;
       if ($3 < 29000) before++; if ($3 > 31000) after++ }
     END { exit (bad || !before || !after) }' "$work/reopen.txt"
check "Ardour's automation of Pow drives the port (-9 dB, then 9 dB)" $?

echo "test-lv2-hosts: $failures failure(s)"
[ "$failures" -eq 0 ]

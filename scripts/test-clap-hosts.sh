#!/usr/bin/env bash
# Loads the built Tarvel.clap in Qtractor, the CLAP host Debian ships, the way a user runs it:
#   the scanner Qtractor runs on each plug-in file lists both plug-ins, stereo and mono;
#   Qtractor itself (under Xvfb, on a dummy JACK server, HOME a temporary one with the module in
#   ~/.clap and CLAP_PATH unset) finds them there, opens a session with Tarvel on an audio track,
#   plays it (a click fed to the track comes out of the master bus), opens the editor embedded in
#   its own window, sends values set in its generic parameter dialog that the knobs then show,
#   saves them (the plug-in's state and values), and reopens the saved session with the same
#   values on the knobs.
# Qtractor's session file is tests/hosts/qtractor/tarvel.qtr.in. Where the kernel has no ALSA
# sequencer, Qtractor runs with tests/hosts/qtractor/sequencer-stand-in.c preloaded (see below).
# The screenshots it compares stay in OUT_DIR (default build/clap-hosts/) for a person to look at:
#   1-defaults.png    the editor as the session opened
#   2-host-set.png    after LowBoost and HiFreq were set in Qtractor's parameter dialog
#   3-reopened.png    the editor of the saved session, reopened in a new Qtractor
# Installs what it uses (qtractor, jackd2, Xvfb and X tools: about 120 MB). Not part of CI: it
# needs a desktop's worth of packages and drives a GUI host by screen positions.
#
#   scripts/test-clap-hosts.sh [module] [OUT_DIR]   (default: the build directory's Tarvel.clap)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
module="${1:-$build/product/plugin/Tarvel_artefacts/Release/CLAP/Tarvel.clap}"
out="${2:-$build/clap-hosts}"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan

source "$root/scripts/lib/packages.sh"
install_packages test-clap-hosts qtractor jackd2 xvfb xauth xdotool x11-utils imagemagick perl
[ -f "$module" ] || { echo "test-clap-hosts: no module at $module; build Tarvel_CLAP first" >&2; exit 1; }
module="$(cd "$(dirname "$module")" && pwd)/$(basename "$module")"
mkdir -p "$out" && out="$(cd "$out" && pwd)"
rm -f "$out"/*.png "$out"/*.log "$out"/*.qtr

work="$(mktemp -d)"
pids=()
# Asked to stop first (a JACK server killed outright leaves its files in /dev/shm), then made to.
stop_process() { # pid
  local tries=10
  kill "$1" 2> /dev/null || return 0
  while kill -0 "$1" 2> /dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.3
    tries=$((tries - 1))
  done
  kill -9 "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_process "${pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # description, command status
  if [ "$2" -eq 0 ]; then echo "PASS $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
# Polls a command every half second until it succeeds; fails after the given seconds.
wait_for() { # seconds, command...
  local tries=$(($1 * 2))
  shift
  while ! "$@" > /dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.5
  done
}
give_up() {
  echo "FAIL $1"
  [ -n "${DISPLAY:-}" ] && import -window root "$out/stopped.png" 2> /dev/null
  echo "test-clap-hosts: stopped early; logs in $out"
  exit 1
}

# --- the scanner ---------------------------------------------------------------------------------
printf 'CLAP:%s\n' "$module" | timeout 60 "$scanner" > "$out/scan.log" 2>&1 || true
echo "--- $scanner"; cat "$out/scan.log"
grep -q -F "CLAP|Tarvel|2:2|0:0|9:0|" "$out/scan.log" && grep -q -F "|$module|0|" "$out/scan.log"
check "the scanner lists Tarvel (index 0) with 2:2 audio and nine parameters" $?
grep -q -F "CLAP|Tarvel Mono|1:1|0:0|9:0|" "$out/scan.log" && grep -q -F "|$module|1|" "$out/scan.log"
check "the scanner lists Tarvel Mono (index 1) with 1:1 audio and nine parameters" $?
grep -q '^CLAP|Tarvel|.*GUI' "$out/scan.log"
check "the scanner sees an editor (GUI)" $?

# --- Qtractor: the desktop it runs on ------------------------------------------------------------
export HOME="$work/home"
unset CLAP_PATH
mkdir -p "$HOME/.clap" && cp "$module" "$HOME/.clap/Tarvel.clap"
installed="$HOME/.clap/Tarvel.clap"

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" > "$out/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 test -s "$work/display" || give_up "Xvfb starts"
display=":$(head -1 "$work/display")"
export DISPLAY="$display"

export JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER="tarvel-clap-hosts-$$"
jackd --no-realtime -d dummy -r 48000 -p 512 > "$out/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 30 > /dev/null 2>&1 || give_up "the dummy JACK server starts"

# Qtractor will not start its engine without an ALSA sequencer. A machine without sound in its
# kernel (a container, a minimal VM) has none and no module to load: there Qtractor gets a
# stand-in sequencer with no other client. The audio path, where the plug-in runs, is untouched.
preload=""
if [ ! -e /dev/snd/seq ]; then
  modprobe snd-seq 2> /dev/null || true
fi
if [ ! -e /dev/snd/seq ]; then
  install_packages test-clap-hosts gcc libasound2-dev
  cc -shared -fPIC -O2 -Wall -Wextra -o "$work/sequencer-stand-in.so" \
    "$root/tests/hosts/qtractor/sequencer-stand-in.c" || give_up "the sequencer stand-in builds"
  preload="$work/sequencer-stand-in.so"
  echo "test-clap-hosts: no /dev/snd/seq here; Qtractor runs with the stand-in sequencer"
fi

# --- Qtractor: driving it ------------------------------------------------------------------------
qtractor_pid=""
start_qtractor() { # session file, log name
  LD_PRELOAD="$preload" qtractor "$1" > "$out/$2.log" 2>&1 &
  qtractor_pid=$!
  pids+=("$qtractor_pid")
  local title
  title="$(basename "$1")"
  wait_for 90 xdotool search --name "$title" || give_up "Qtractor opens $1"
  main_window="$(xdotool search --name "$title" | head -1)"
  sleep 2
}
# Qtractor asks about unsaved changes when told to quit; nothing is left unsaved by then.
stop_qtractor() {
  kill -9 "$qtractor_pid" 2> /dev/null || true
  wait "$qtractor_pid" 2> /dev/null || true
}
qtractor_alive() { kill -0 "$qtractor_pid" 2> /dev/null; }
# Screen positions below are relative to Qtractor's main window and its parameter dialog as
# Qtractor 0.9.31 lays them out on this 1600x1200 screen (no window manager moves them).
click_in() { # window, x, y, [button]
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}
plugin_entry=(170 179) # Tarvel in the track's plug-in list, in the track header
mute_button=(75 207)

transport() { printf '%s\n' "$1" | timeout 10 jack_transport > /dev/null 2>&1; }
transport_frame() { # prints the JACK transport's frame, state and bar (when a master gives it)
  timeout -s KILL 2 jack_showtime 2> /dev/null | head -1 |
    sed -n 's/^frame = \([0-9]*\) .*state: \([A-Za-z]*\)[^B]*\(BBT: *\([0-9]*\)\)\{0,1\}.*/\1 \2 \4/p' || true
}

editor_window=""
open_editor() { # screenshot file
  xdotool mousemove --window "$main_window" "${plugin_entry[@]}" click --repeat 2 --delay 80 1
  wait_for 20 xdotool search --name '^Tarvel - Track 1' || return 1
  editor_window="$(xdotool search --name '^Tarvel - Track 1' | head -1)"
  # Below the dialogs, so that clicks in them never land on the editor.
  xdotool windowmove "$editor_window" 0 860
  sleep 3
  import -window "$editor_window" "$out/$1"
}
# The editor is embedded when Qtractor's window holds exactly one child of the editor's size,
# created by the plug-in (another X client, so another resource id base).
editor_embedded() {
  local children
  children="$(xwininfo -children -id "$editor_window" | grep -E '^ +0x[0-9a-f]+ ')"
  echo "$children" > "$out/editor-children.log"
  [ "$(echo "$children" | wc -l)" -eq 1 ] && echo "$children" | grep -q ' 1280x269+0+0 ' &&
    [ "$(echo "$children" | awk '{ print substr($1, 1, 5) }')" != "${editor_window:0:5}" ]
}
save_session() { # session file
  local before
  before="$(stat -c %Y.%s "$1")"
  xdotool windowfocus --sync "$main_window" 2> /dev/null || true
  xdotool key --window "$main_window" ctrl+s
  wait_for 20 test "$(stat -c %Y.%s "$1")" != "$before"
}

# The value Qtractor saved for a parameter, and the plug-in's own state chunk (the config Qtractor
# keeps as base64 of a 4-byte length and zlib data) as text.
saved_param() { # session, name
  sed -n "s|.*<param [^>]*name=\"$2\"[^>]*>\\([^<]*\\)</param>.*|\\1|p" "$1"
}
saved_state() { # session
  sed -n '/<config key="state">/,/<\/config>/p' "$1" | sed -e 's/<[^>]*>//g' | tr -d ' \n' |
    base64 -d 2> /dev/null |
    perl -MCompress::Zlib -e 'local $/; my $d = <STDIN>; print uncompress(substr($d, 4)) // ""' |
    tr -c '[:print:]' ' '
}

# Pixels that differ between the same knob in two screenshots of the editor, each knob by its
# centre on the face (the editor opens at its default size, so these are window pixels).
declare -A knob_centres=([LowBoost]="414 116" [HiFreq]="855 120" [MidCut]="710 116")
knob_difference() { # first, second, knob
  local x y
  read -r x y <<< "${knob_centres[$3]}"
  compare -metric AE -fuzz 8% -crop "100x100+$((x - 50))+$((y - 50))" \
    "$out/$1" "$out/$2" null: 2>&1 | awk '{ print int($1) }' || true
}

# A session as Qtractor writes one: Tarvel on an audio track that monitors its input (so the
# plug-in processes whether the transport rolls or not), nothing set.
session_dir="$work/session"
session="$session_dir/tarvel.qtr"
mkdir -p "$session_dir"
sed -e "s|@DIRECTORY@|$session_dir|" -e "s|@MODULE@|$installed|" \
  "$root/tests/hosts/qtractor/tarvel.qtr.in" > "$session"

# --- Qtractor: first run -------------------------------------------------------------------------
start_qtractor "$session" qtractor-first

transport play
sleep 2
first="$(transport_frame)"
sleep 2
second="$(transport_frame)"
echo "     transport: $first, then $second"
# The bar and beat come from Qtractor, the session's timebase master: it follows the roll.
[ "$(echo "$first" | cut -d' ' -f2)" = Rolling ] && [ -n "$(echo "$second" | cut -d' ' -f3)" ] &&
  [ "${second%% *}" -gt "${first%% *}" ] && qtractor_alive
check "the session plays (JACK transport rolling, Qtractor giving its bars and beats)" $?

# A click into the master bus's input reaches its output only through the monitored track, so
# through Tarvel (the bus itself does not monitor).
jack_metro -n "click-$$" -b 240 -f 1000 -A 0.5 > "$out/metro.log" 2>&1 &
pids+=($!)
wait_for 10 jack_connect "click-$$:240_bpm" Qtractor:Master/in_1
timeout 20 jack_rec -f "$work/master-out.wav" -d 2 Qtractor:Master/out_1 > "$out/rec.log" 2>&1
peak="$(tail -c +45 "$work/master-out.wav" 2> /dev/null | od -An -v -t d2 -w2 |
  awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')"
[ "$peak" -gt 1000 ]
check "audio plays through Tarvel on the track (peak $peak of 32767 at the master output)" $?

open_editor 1-defaults.png
check "the editor opens" $?
editor_embedded
check "the editor is embedded in Qtractor's window (one 1280x269 child of the plug-in's)" $?

# Qtractor scans its CLAP paths when its Add Plugin dialog (first in the plug-in's context menu)
# opens, and keeps what it found in a cache.
found_in_clap_dir() {
  grep -q -F "CLAP|Tarvel|2:2|0:0|9:0|GUI,EXT,RT|$installed|0|" "$scan_cache" &&
    grep -q -F "CLAP|Tarvel Mono|1:1|0:0|9:0|GUI,EXT,RT|$installed|1|" "$scan_cache"
}
scan_cache="$HOME/.cache/Qtractor/qtractor_clap_scan.cache"
click_in "$main_window" "${plugin_entry[@]}" 3
sleep 1
xdotool mousemove --window "$main_window" $((plugin_entry[0] + 65)) $((plugin_entry[1] + 10)) click 1
sleep 2
xdotool key Tab # from the search field to the plug-in type, which "C" makes CLAP
sleep 0.5
xdotool type C
wait_for 60 found_in_clap_dir
check "Qtractor finds both plug-ins in ~/.clap (CLAP_PATH unset)" $?
[ -f "$scan_cache" ] && cp "$scan_cache" "$out/qtractor_clap_scan.cache"
import -window root "$out/add-plugin-dialog.png"
xdotool key Escape
sleep 1

# Qtractor's own parameter dialog: Properties in the plug-in's context menu.
click_in "$main_window" "${plugin_entry[@]}" 3
sleep 1
xdotool mousemove --window "$main_window" $((plugin_entry[0] + 63)) $((plugin_entry[1] + 262)) click 1
wait_for 20 xdotool search --onlyvisible --name '^Tarvel - Track 1' || true
form="$(xdotool search --onlyvisible --name '^Tarvel - Track 1' | grep -v -x "$editor_window" | head -1 || true)"
[ -n "$form" ] || give_up "Qtractor's parameter dialog opens"
import -window "$form" "$out/dialog-before.png"
click_in "$form" 364 188 # HiFreq up: 2 -> 3
sleep 0.5
click_in "$form" 364 188 # 3 -> 4 ("5 KCS")
sleep 0.5
click_in "$form" 89 122 # LowBoost's slider handle at 0, then to its end (10)
xdotool key End
sleep 3
import -window "$form" "$out/dialog-after.png"
import -window "$editor_window" "$out/2-host-set.png"
for knob in LowBoost HiFreq; do
  moved="$(knob_difference 1-defaults.png 2-host-set.png "$knob")"
  [ "$moved" -gt 100 ]
  check "the $knob knob shows the value set in Qtractor's dialog ($moved pixels changed)" $?
done
still="$(knob_difference 1-defaults.png 2-host-set.png MidCut)"
[ "$still" -lt 50 ]
check "a knob not set stays as it was ($still pixels changed)" $?

save_session "$session"
check "Qtractor saves the session" $?
cp "$session" "$out/saved.qtr"
state="$(saved_state "$session")"
echo "     saved: LowBoost $(saved_param "$session" LowBoost), HiFreq $(saved_param "$session" HiFreq)"
echo "     saved state: $state"
[ "$(saved_param "$session" LowBoost)" = 10 ] && [ "$(saved_param "$session" HiFreq)" = 4 ]
check "the saved session holds the values (LowBoost 10, HiFreq 4)" $?
# The chunk keeps amounts normalised (LowBoost 10 is 1.0) and selectors as entry indices.
echo "$state" | grep -q 'id="LowBoost" value="1.0"' && echo "$state" | grep -q 'id="HiFreq" value="4.0"'
check "the plug-in's state in the saved session holds them too" $?
qtractor_alive
check "Qtractor still runs" $?
transport stop
stop_qtractor

# --- Qtractor: the saved session, reopened -------------------------------------------------------
start_qtractor "$session" qtractor-reopened
transport play
sleep 2
open_editor 3-reopened.png
check "the reopened session's editor opens" $?
for knob in LowBoost HiFreq MidCut; do
  moved="$(knob_difference 2-host-set.png 3-reopened.png "$knob")"
  [ "$moved" -lt 50 ]
  check "the reopened session's $knob knob is where it was saved ($moved pixels differ)" $?
done
# Saved again (after a change made and undone), the values come from the plug-in itself.
click_in "$main_window" "${mute_button[@]}"
sleep 0.5
click_in "$main_window" "${mute_button[@]}"
sleep 0.5
save_session "$session"
cp "$session" "$out/saved-again.qtr"
[ "$(saved_param "$session" LowBoost)" = 10 ] && [ "$(saved_param "$session" HiFreq)" = 4 ]
check "saved again, the reopened session still holds LowBoost 10 and HiFreq 4" $?
qtractor_alive
check "Qtractor still runs" $?
transport stop
stop_qtractor

if [ "$failures" -gt 0 ]; then
  echo "--- the end of Qtractor's output"
  tail -n 20 "$out"/qtractor-*.log
fi
echo "test-clap-hosts: screenshots and logs in $out"
echo "test-clap-hosts: $failures failure(s)"
[ "$failures" -eq 0 ]

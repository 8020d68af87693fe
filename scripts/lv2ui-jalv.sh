#!/usr/bin/env bash
# Opens the LV2 UI in a real LV2 host under Xvfb (jalv.gtk3 on a dummy JACK server) and leaves
# what a person would check in OUT_DIR (default build/lv2ui-jalv/):
#   1-opened.png       the editor embedded in jalv's window, LowBoost set to 8 by jalv (-c)
#   2-host-preset.png  after jalv's Presets menu applied a factory preset through the ports
#   3-after-drag.png   after a mouse drag of 120 pixels up on the HiBoost knob
#   dragged.ttl        jalv's own record of every port value after the drag (a preset it saved)
#   jalv.log           jalv's output
# Needs: jalv jackd2 xvfb xauth xdotool imagemagick (installed here when missing). Not part of
# the test suite: it drives a GUI host by screen positions and waits on it.
#   scripts/lv2ui-jalv.sh [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
bundle="$build/product/plugin/Tarvel_artefacts/Release/LV2/Tarvel.lv2"
out="$(mkdir -p "${1:-$build/lv2ui-jalv}" && cd "${1:-$build/lv2ui-jalv}" && pwd)"

source "$root/scripts/lib/packages.sh"
install_packages lv2ui-jalv jalv jackd2 xvfb xauth xdotool imagemagick || exit 1
[ -f "$bundle/tarvel_ui.so" ] || { echo "lv2ui-jalv: no LV2 UI in $bundle; build first" >&2; exit 1; }

# jalv saves presets into HOME; a temporary one keeps the user's own untouched.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cat >"$home/session.sh" <<'SESSION'
set -u
out=$1; lv2=$2
JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -d dummy -r 48000 -p 512 >"$out/jackd.log" 2>&1 &
jack=$!
sleep 3
LV2_PATH=$lv2 jalv.gtk3 -c LowBoost=8 https://quenbrook.example/plugins/tarvel >"$out/jalv.log" 2>&1 &
jalv=$!
sleep 10
top=$(xwininfo -root -tree | awk '/1280x269\+0\+[0-9]+ +\+0\+[0-9]+/ { split($NF, a, "+"); print a[3]; exit }')
import -window root "$out/1-opened.png"
xdotool mousemove 70 12 click 1; sleep 1.5                 # Presets menu
xdotool mousemove 90 213 click 1; sleep 2                  # its sixth entry, a factory preset
import -window root "$out/2-host-preset.png"
y=$((top + 116))                                            # the HiBoost knob's centre
xdotool mousemove 1006 $y; sleep 0.5; xdotool mousedown 1; sleep 0.3
for i in $(seq 1 12); do xdotool mousemove 1006 $((y - i * 10)); sleep 0.1; done
sleep 0.3; xdotool mouseup 1; sleep 1.5
import -window root "$out/3-after-drag.png"
xdotool mousemove 70 12 click 1; sleep 1.5                 # Presets > Save Preset...
xdotool mousemove 110 37 click 1; sleep 2.5
for id in $(xdotool search --name "Save Preset"); do xdotool windowfocus "$id" 2>/dev/null; done
xdotool mousemove 667 26 click 1; sleep 0.5
xdotool type --delay 60 "dragged"; sleep 0.5
xdotool mousemove 1138 798 click 1; sleep 2.5
kill $jalv; sleep 1; kill $jack
SESSION
HOME="$home" xvfb-run -a -s '-screen 0 1600x900x24' bash "$home/session.sh" "$out" "$(dirname "$bundle")"
saved="$(find "$home" -name 'dragged.ttl' | head -1)"
[ -n "$saved" ] && cp "$saved" "$out/dragged.ttl"
echo "lv2ui-jalv: screenshots and jalv's record in $out"
grep -A1 'lv2:symbol' "$out/dragged.ttl" 2>/dev/null | paste - - - | sed 's/[[:space:]]\+/ /g' || true

#!/usr/bin/env bash
# Run by scripts/test-windows.sh inside xvfb-run: starts the Windows Standalone under Wine with
# no audio device, waits for its window, opens the audio settings the way a user does (the
# Options button in the title bar, then the menu's first entry), captures both, closes the
# dialog and the window, and waits for the program to end. Usage:
#   wine-standalone.sh TARVEL.EXE OUTPUT-FOLDER
# Prints what it saw; exits 0 only when the program started, showed both windows and quit with
# status 0 by itself.
set -uo pipefail
program="$1"
out="$2"

# The X window of a Windows window whose title is exactly NAME, once it is mapped (up to a
# minute on a busy machine).
find_window() {
  local name="$1" id
  for _ in $(seq 1 120); do
    id="$(xdotool search --onlyvisible --name "^$name\$" 2> /dev/null | head -n 1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2> /dev/null || return 1
    sleep 0.5
  done
  return 1
}

# Clicks at a point given relative to a window's top left corner.
click_in() {
  local window="$1" x="$2" y="$3"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + x)) $((Y + y)) sleep 0.3 click 1
}

wine "$program" > "$out/standalone.log" 2>&1 &
pid=$!
status=0

if ! window="$(find_window Tarvel)"; then
  echo "FAILED the Standalone showed no window"
  kill "$pid" 2> /dev/null
  exit 1
fi
sleep 3
import -window root "$out/standalone-window.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "ok     the Standalone's window is open (${WIDTH} x ${HEIGHT})"

# JUCE's own title bar: the Options button sits at its left end, the close button at its right.
click_in "$window" 30 13
sleep 2
# The menu opens at the pointer, its first entry (Audio/MIDI Settings...) just below and right
# of it. A click there picks it; keys would not: the pointer may already have lit that entry, and
# Down would then move past it.
click_in "$window" 120 25
if dialog="$(find_window "Audio/MIDI Settings")"; then
  sleep 2
  import -window root "$out/standalone-audio-settings.png"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  echo "ok     the audio settings dialog is open (${WIDTH} x ${HEIGHT})"
  # Without a window manager the dialog has no title bar to click; Escape closes it, as JUCE's
  # dialogs do on every platform.
  xdotool windowfocus "$dialog" sleep 0.3 key Escape
  sleep 2
  if xdotool search --onlyvisible --name "^Audio/MIDI Settings\$" > /dev/null 2>&1; then
    echo "FAILED the audio settings dialog did not close"
    status=1
  fi
else
  import -window root "$out/standalone-audio-settings.png"
  echo "FAILED no audio settings dialog"
  status=1
fi

eval "$(xdotool getwindowgeometry --shell "$window")"
click_in "$window" $((WIDTH - 19)) 13
for _ in $(seq 1 40); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2> /dev/null; then
  echo "FAILED the Standalone did not quit when its window was closed"
  kill "$pid" 2> /dev/null
  exit 1
fi
wait "$pid"
exit_status=$?
if [ $exit_status -eq 0 ]; then
  echo "ok     the Standalone quit with status 0"
else
  echo "FAILED the Standalone ended with status $exit_status"
  status=1
fi
exit $status

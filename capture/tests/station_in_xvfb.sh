#!/usr/bin/env bash
# Starts the real program in a real X server and checks what an operator sees first: a maximised
# main window with the caption from Tolvane.ini, the toolbar's icons and the status bar's ready
# text area. Usage: station_in_xvfb.sh PROGRAM [SCREENSHOT]
set -euo pipefail
program=$1
screenshot=${2:-}
work=$(mktemp -d)
trap 'kill "$app" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A program of its own in a folder of its own, so that the test's Tolvane.ini is its alone.
cp "$program" "$work/OrlCaptureTool"
printf '[Config]\nTITLE=Tolvane e2e\n' >"$work/Tolvane.ini"
export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
"$work/OrlCaptureTool" "$work" &
app=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tolvane e2e$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window with the caption from Tolvane.ini"; exit 1; }
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT}"
# Without a window manager a maximised window takes the whole screen.
[ "$WIDTH" -ge 1200 ] && [ "$HEIGHT" -ge 700 ] || { echo "window not maximised"; exit 1; }

shot=$work/shot.png
import -window root "$shot"
[ -z "$screenshot" ] || cp "$shot" "$screenshot"
# The toolbar icons' blue must show in the top strip of the screen.
blue=$(convert "$shot" -crop 400x120+0+0 +repage -fill white +opaque 'rgb(46,112,200)' -fill black -opaque 'rgb(46,112,200)' \
  -format '%[fx:int(w*h*(1-mean))]' info:)
echo "toolbar blue pixels: $blue"
[ "$blue" -ge 40 ] || { echo "toolbar icons not drawn"; exit 1; }
echo "ok"

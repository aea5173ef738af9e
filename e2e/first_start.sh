#!/usr/bin/env bash
# What an operator sees first, on a screen of a given size: the main window maximised with the
# caption from Tolvane.ini and the toolbar's icons drawn.
# Usage: first_start.sh PROGRAM [ARTEFACT-DIR]; E2E_SCREEN=WxH chooses the screen (default 1280x800).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/first_start}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run

start_xvfb
fresh_home
# A program of its own in a folder of its own, so that the run's Tolvane.ini is its alone.
cp "$program" "$WORK/OrlCaptureTool"
printf '[Config]\nTITLE=Tolvane e2e\n' >"$WORK/Tolvane.ini"
mkdir -p "$WORK/pages"
start_program "$WORK/OrlCaptureTool" "$WORK/pages"
wait_window '^Tolvane e2e$'
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted

eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
note "window ${WIDTH}x${HEIGHT} on a ${E2E_SCREEN} screen"
# Without a window manager a maximised window takes the whole screen.
[ "$WIDTH" -ge 1200 ] && [ "$HEIGHT" -ge 700 ] || fail "window not maximised: ${WIDTH}x${HEIGHT}"

shot=$(shot first-start)
# The toolbar icons' blue must show in the top strip of the screen.
blue=$(count_colour "$shot" 400x120+0+0 'rgb(46,112,200)' 0)
note "toolbar blue pixels: $blue"
[ "$blue" -ge 40 ] || fail "toolbar icons not drawn"
echo "PASS: first start on a ${E2E_SCREEN} screen (screenshot in $ARTEFACTS)"

#!/usr/bin/env bash
# What an operator sees first, on a screen of a given size: the main window maximised to exactly the
# screen with the caption from Tolvane.ini, the toolbar's icons drawn, and the status bar's panes at
# their own widths, the path pane clipped at the screen's right edge.
# Usage: first_start.sh PROGRAM [ARTEFACT-DIR] [WxH]; the screen is WxH, else $E2E_SCREEN, else 1280x800.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/first_start}")
E2E_SCREEN=${3:-${E2E_SCREEN:-1280x800}}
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
note "window ${WIDTH}x${HEIGHT} at $X,$Y on a ${E2E_SCREEN} screen"
# Without a window manager a maximised window takes the whole screen, and no more.
[ "${WIDTH}x${HEIGHT}+$X+$Y" = "${E2E_SCREEN}+0+0" ] || fail "maximised window ${WIDTH}x${HEIGHT}+$X+$Y"

shot=$(shot first-start)
find_layout "$shot"
# Panes of 150 and 600 pixels and the path pane after them, 6 pixels apart; the path pane is wider
# than what is left of the screen, so its right edge is never seen.
edges=$(pane_edges "$shot")
note "status pane edges: $edges"
[ "$edges" = "L2 R151 L158 R757 L764" ] || fail "status pane edges at $edges"
# The toolbar icons' blue must show in the top strip of the screen.
blue=$(count_colour "$shot" 400x120+0+0 'rgb(46,112,200)' 0)
note "toolbar blue pixels: $blue"
[ "$blue" -ge 40 ] || fail "toolbar icons not drawn"
echo "PASS: first start on a ${E2E_SCREEN} screen (screenshot in $ARTEFACTS)"

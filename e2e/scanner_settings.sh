#!/usr/bin/env bash
# A new scanner set up the way an operator does it: the settings of SANE's test device (its test
# options on) in Chinese, kept as a picture of the dialog; then, in English, the fault backend picked
# in the scanner dialog, an advanced option and both sides chosen in its settings, and a duplex scan
# of three sheets: six pages, fronts and backs alternating, the backs in the grey that was chosen.
# Usage: scanner_settings.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/scanner_settings}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"

start_xvfb
fresh_home
cp "$program" "$WORK/OrlCaptureTool"

# window_shot WINDOW NAME: a screenshot of one window, kept in the artefacts; prints its path.
window_shot() {
  local whole
  whole=$(shot "$2-screen")
  eval "$(xdotool getwindowgeometry --shell "$1")"
  convert "$whole" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ARTEFACTS/$2.png"
  echo "$ARTEFACTS/$2.png"
}

quit_station() {
  keys_to '^Tolvane$' alt+f
  xdotool key --delay 120 Up Return
  wait_program_end
  check_exit
}

note "the settings of the test device, in Chinese"
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\ndevice=test:0\nmode=colour\n\n[test:0]\nenable-test-options=yes\n' >"$TWSCAN_INI"
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 start_program "$WORK/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
keys_to '^Tolvane$' ctrl+m
wait_window '^扫描设置 — test:0$'
SETTINGS=$WINDOW
keys_to '^扫描设置 — test:0$' alt+m
sleep 1 # the advanced options shown and painted
window_shot "$SETTINGS" settings-dialog-zh >/dev/null
keys_to '^扫描设置 — test:0$' Escape
wait_for "$E2E_TIMEOUT" "the settings dialog to close" no_window '^扫描设置'
grep -q '^mode=colour' "$TWSCAN_INI" || fail "Cancel changed the settings file"
quit_station

note "the fault backend picked in the scanner dialog"
export ORLFAULT_PAGES=6   # three sheets, both sides
printf '[scan]\ndevice=test:0\n' >"$TWSCAN_INI"
start_program "$WORK/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"
keys_to '^Tolvane$' ctrl+x
wait_window '^Select scanner$'
# The list takes the keys: typing the start of an entry selects it.
sleep 1
xdotool key --delay 80 Home
for attempt in 1 2 3 4 5 6; do
  shot "scanner-dialog-$attempt" >/dev/null
  keys_to '^Select scanner$' Return
  wait_for "$E2E_TIMEOUT" "the scanner dialog to close" no_window '^Select scanner$'
  grep -q '^device=orlfault:0' "$TWSCAN_INI" && break
  keys_to '^Tolvane$' ctrl+x
  wait_window '^Select scanner$'
  sleep 1
  xdotool key --delay 80 Home $(for _ in $(seq "$attempt"); do echo Down; done)
done
grep -q '^device=orlfault:0' "$TWSCAN_INI" || fail "the scanner dialog did not choose orlfault:0: $(cat "$TWSCAN_INI")"

note "its settings: both sides, and the advanced back-side grey"
keys_to '^Tolvane$' ctrl+m
wait_window '^Scan settings — orlfault:0$'
SETTINGS=$WINDOW
# Paper source (Alt+P): both sides are the last entry. More options (Alt+M); after it come the
# device's own options: the slider and the number of the back-side grey.
keys_to '^Scan settings — orlfault:0$' alt+p End alt+m Tab Tab ctrl+a
xdotool type --delay 40 200
window_shot "$SETTINGS" settings-dialog-duplex >/dev/null
xdotool key Return
wait_for "$E2E_TIMEOUT" "the settings dialog to close" no_window '^Scan settings'
grep -q '^source=duplex' "$TWSCAN_INI" || fail "no source=duplex after OK: $(cat "$TWSCAN_INI")"
grep -q '^back-grey=200' "$TWSCAN_INI" || fail "no back-grey=200 after OK: $(cat "$TWSCAN_INI")"

note "a duplex scan of three sheets"
keys_to '^Tolvane$' ctrl+s
wait_for "$E2E_TIMEOUT" "six pages" pages_done "$SCAN_DIR" 6 jpg
wait_for "$E2E_TIMEOUT" "pane 1 after the scan" pane_reads 1 "图像信息:宽度:100,高度:100;色深:灰度图;分辨率:100;本次扫描6页"
shot duplex-scanned >/dev/null
pages=$(cd "$SCAN_DIR" && ls)
[ "$pages" = "$(printf '%05d.jpg\n' 1 2 3 4 5 6)" ] || fail "page files after the duplex scan: $pages"
for n in 1 2 3 4 5 6; do
  mean=$(identify -format '%[fx:int(255*mean+0.5)]' "$SCAN_DIR/0000$n.jpg")
  deviation=$(identify -format '%[fx:int(255*standard_deviation+0.5)]' "$SCAN_DIR/0000$n.jpg")
  note "page $n: mean $mean, deviation $deviation"
  if [ $((n % 2)) -eq 0 ]; then
    [ "$deviation" -le 3 ] && [ "$mean" -ge 196 ] && [ "$mean" -le 204 ] || fail "page $n is not a back side of grey 200"
  else
    [ "$deviation" -gt 20 ] || fail "page $n is not a front side"
  fi
done
quit_station
echo "PASS: scanner settings and a duplex scan (screenshots in $ARTEFACTS)"

#!/usr/bin/env bash
# A scanner driver that breaks in the middle of a feeder scan (the fault backend `orlfault`, two good
# pages, then the fault): it crashes, it hangs (stall-seconds=5), or its helper process is killed
# from outside. Each time the two good pages are kept whole, the operator is told, the window keeps
# answering and the next scan works at once without a restart. Then a quit while the driver hangs:
# status 0 within 10 seconds and no helper process left. Last, the settings dialog's preview on a
# device whose driver hangs in it: the dialog keeps painting, Cancel closes it at once, no helper is
# left, and the station scans on.
# Usage: driver_fault.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/driver_fault}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
start_xvfb
cp "$program" "$WORK/OrlCaptureTool"
export TWSCAN_DEVICE=orlfault:0

info_of() { echo "图像信息:宽度:100,高度:100;色深:灰度图;分辨率:100;本次扫描$1页,所用时间:"; }
helpers_of() { pgrep -P "$1" -x twscan-helper || true; }
has_helper() { [ -n "$(helpers_of "$APP_PID")" ]; }
no_helper() { ! has_helper; }

# station FAULT [STALL-SECONDS] [PAGES] [SOURCE]: a fresh station whose device gives PAGES (2) good
# pages at every open, then FAULT; it scans from SOURCE (feeder).
station() {
  rm -rf "$WORK/home"
  fresh_home
  mkdir -p "$(dirname "$TWSCAN_INI")"
  printf '[scan]\ndevice=orlfault:0\nmode=grey\nresolution=100\nsource=%s\nstall-seconds=%s\n' \
    "${4:-feeder}" "${2:-60}" >"$TWSCAN_INI"
  export ORLFAULT_FAULT=$1 ORLFAULT_PAGES=${3:-2}
  start_program "$WORK/OrlCaptureTool"
  wait_window '^Tolvane$'
  MAIN=$WINDOW
  wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
  find_layout "$(shot "$MODE-empty")"
}

# scan_into_fault FIRST LIMIT: a scan (Ctrl+S) whose pages FIRST and FIRST+1 are written, then the
# notice within LIMIT seconds of the second page; the pages are whole, nothing else is left.
scan_into_fault() {
  local first=$1 limit=$2 second=$(($1 + 1))
  keys_to '^Tolvane$' ctrl+s
  wait_for "$E2E_TIMEOUT" "page $second" test -s "$SCAN_DIR/$(printf '%05d' "$second").jpg"
  local written=$SECONDS
  ${AFTER_SECOND_PAGE:-true}
  wait_for $((limit + 2)) "the notice about the driver" has_window '^Scanner$'
  [ $((SECONDS - written)) -le "$limit" ] || fail "the notice came $((SECONDS - written)) s after page $second"
  wait_for "$E2E_TIMEOUT" "pane 1 reading two pages" pane_reads 1 "$(info_of 2)"
  shot "$MODE-notice-$first" >/dev/null
  local pages
  pages=$(whole_pages "$SCAN_DIR")
  [ "$pages" = "$(printf '%05d.jpg\n' $(seq "$second"))" ] || fail "page files after the fault: $pages"
  keys_to '^Scanner$' Return
  wait_for "$E2E_TIMEOUT" "the notice to close" no_window '^Scanner$'
}

# The pages of a scan that follows at once, with no notice when the feeder simply empties.
scan_again() {
  keys_to '^Tolvane$' ctrl+s
  wait_for "$E2E_TIMEOUT" "pane 1 reading two pages of the next scan" pages_done "$SCAN_DIR" "$1" jpg
}

MODE=crash
note "a driver that crashes in the middle of page 3"
# In a sanitizer build the helper's crash is the driver's, not the station's: no report of it.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0" station crash
scan_into_fault 1 10
note "the next scan reads pages 3-4 until the driver crashes again"
scan_into_fault 3 10
quit_by_menu Tolvane

MODE=hang
note "a driver that hangs in the middle of page 3 (stall-seconds=5)"
station hang 5
scan_into_fault 1 10
note "the next scan reads pages 3-4 until the driver hangs again"
scan_into_fault 3 10
quit_by_menu Tolvane

MODE=killed
note "the helper process killed (SIGKILL) in the middle of page 3 of a slow feeder"
export ORLFAULT_READ_DELAY_MS=150
station none 60 4
kill_helper() {
  sleep 0.5
  local helpers
  helpers=$(helpers_of "$APP_PID")
  [ -n "$helpers" ] || fail "no helper process to kill while page 3 is read"
  kill -KILL $helpers
}
AFTER_SECOND_PAGE=kill_helper scan_into_fault 1 10
note "the next scan reads pages 3-6; the feeder is then empty"
scan_again 6
[ "$(whole_pages "$SCAN_DIR")" = "$(printf '%05d.jpg\n' $(seq 6))" ] || fail "pages after the second scan"
no_window '^Scanner$' || fail "a notice after a scan that simply emptied the feeder"
quit_by_menu Tolvane
unset ORLFAULT_READ_DELAY_MS

MODE=quit
note "quit (文件 > 退出) while the driver hangs in the middle of page 3"
station hang
keys_to '^Tolvane$' ctrl+s
wait_for "$E2E_TIMEOUT" "page 2" test -s "$SCAN_DIR/00002.jpg"
sleep 1
helpers=$(helpers_of "$APP_PID")
[ -n "$helpers" ] || fail "no helper process while the scan hangs"
asked=$SECONDS
quit_by_menu Tolvane
[ $((SECONDS - asked)) -le 10 ] || fail "quitting during the hang took $((SECONDS - asked)) s"
for pid in $helpers; do
  ! kill -0 "$pid" 2>/dev/null || fail "helper process $pid outlived the station"
done
[ "$(whole_pages "$SCAN_DIR")" = "$(printf '%05d.jpg\n' 1 2)" ] || fail "pages after quitting during the hang"

MODE=preview
note "the settings dialog's preview on a device whose driver hangs in it"
# The device is the settings file's, so that the scan afterwards can use another one.
unset TWSCAN_DEVICE
export ORLFAULT_BED=1 # a bed to preview
station hang 60 0 flatbed
keys_to '^Tolvane$' ctrl+m
wait_window '^Scan settings — orlfault:0$'
SETTINGS=$WINDOW
keys_to '^Scan settings — orlfault:0$' alt+v
wait_for "$E2E_TIMEOUT" "a helper reading the preview" has_helper
sleep 2
# dialog_crop: the dialog's part of a screenshot, as a signature.
dialog_crop() {
  eval "$(xdotool getwindowgeometry --shell "$SETTINGS")"
  signature "${WIDTH}x${HEIGHT}+${X}+${Y}" "$(shot "$MODE-waiting")"
}
# The turning bar under the preview is painted anew while the driver hangs.
first=$(dialog_crop)
dialog_changed() { [ "$(dialog_crop)" != "$first" ]; }
wait_for 10 "the dialog painted anew while the driver hangs" dialog_changed
helpers=$(helpers_of "$APP_PID")
asked=$SECONDS
keys_to '^Scan settings — orlfault:0$' Escape
wait_for 10 "Cancel to close the dialog" no_window '^Scan settings'
# Far below the stall limit (60 s): Cancel does not wait for the driver.
[ $((SECONDS - asked)) -le 5 ] || fail "Cancel during the hanging preview took $((SECONDS - asked)) s"
wait_for 10 "the helper of the dialog to be gone" no_helper
for pid in $helpers; do
  ! kill -0 "$pid" 2>/dev/null || fail "the dialog's helper $pid outlived Cancel"
done
no_window '^Scanner$' || fail "a notice after the operator's own Cancel"
shot "$MODE-cancelled" >/dev/null
note "the station scans on, from another device"
printf '[scan]\ndevice=test:0\nmode=grey\nresolution=50\nsource=flatbed\n' >"$TWSCAN_INI"
keys_to '^Tolvane$' ctrl+s
wait_for "$E2E_TIMEOUT" "the page of the scan after the preview" pages_done "$SCAN_DIR" 1 jpg
quit_by_menu Tolvane
unset ORLFAULT_BED
echo "PASS: driver faults (screenshots in $ARTEFACTS)"

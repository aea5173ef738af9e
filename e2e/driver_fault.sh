#!/usr/bin/env bash
# A scanner driver that breaks in the middle of a feeder scan (the fault backend `orlfault`, two good
# pages, then the fault): it crashes, it hangs (stall-seconds=5), or its helper process is killed
# from outside. Each time the two good pages are kept whole, the operator is told, the window keeps
# answering and the next scan works at once without a restart. Then a quit while the driver hangs:
# status 0 within 10 seconds and no helper process left.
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

info_of() { echo "图像信息:宽度:100,高度:100;色深:灰度图;分辨率:100;本次扫描$1页,所用时间:"; }
helpers_of() { pgrep -P "$1" -x twscan-helper || true; }
has_helper() { [ -n "$(helpers_of "$APP_PID")" ]; }

# station FAULT [STALL-SECONDS] [PAGES]: a fresh station whose feeder gives PAGES (2) good pages at
# every open of the device, then FAULT.
station() {
  rm -rf "$WORK/home"
  fresh_home
  mkdir -p "$(dirname "$TWSCAN_INI")"
  printf '[scan]\ndevice=orlfault:0\nmode=grey\nresolution=100\nsource=feeder\nstall-seconds=%s\n' \
    "${2:-60}" >"$TWSCAN_INI"
  export TWSCAN_DEVICE=orlfault:0 ORLFAULT_FAULT=$1 ORLFAULT_PAGES=${3:-2}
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
echo "PASS: driver faults (screenshots in $ARTEFACTS)"

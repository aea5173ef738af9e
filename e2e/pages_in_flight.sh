#!/usr/bin/env bash
# Pages in flight: the feeder is read ahead of what the window shows, so pages exist as files before
# they are shown. Against SANE's `test` device at full speed, large colour pages (200 x 200 mm at
# 300 dpi, shown more slowly than they are read):
# - a clear (Ctrl+C, OK) at the first page and halfway through one scan, and late in another: the
#   folder then holds exactly the pages shown since the clear, whole and numbered on to the scan's
#   last page; the strip shows one thumbnail for each, and the panes describe the scan's last page;
# - Ctrl+S pressed as soon as the end of a scan is shown, while a test switch holds the worker back
#   from returning for three seconds: the second scan runs.
# Usage: pages_in_flight.sh PROGRAM [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/pages_in_flight}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
# Tall enough for every thumbnail of a scan to be in view.
E2E_SCREEN=1280x2000
start_xvfb
fresh_home
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\ndevice=test:0\nmode=colour\nresolution=300\nsource=feeder\nleft=0\ntop=0\nwidth=200\nheight=200\n' \
  >"$TWSCAN_INI"
cp "$program" "$WORK/OrlCaptureTool"
export ORL_TEST_SCAN_RETURN_DELAY_MS=3000
start_program "$WORK/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"

page_on_disk() { compgen -G "$SCAN_DIR/$(printf %05d "$1").*" >/dev/null; }
clear_all() {
  keys_to '^Tolvane$' ctrl+c
  wait_for "$E2E_TIMEOUT" "the clear question" other_window
  xdotool windowfocus --sync "$(other_window)" key Return
  wait_for "$E2E_TIMEOUT" "the clear question to close" no_other_window
}

# check_folder LAST SCREENSHOT: after a scan whose last page is LAST, cleared during the scan, the
# folder holds exactly the pages shown since the clear, whole and numbered on to LAST (and pages of
# no scan started since), and the strip of SCREENSHOT shows one thumbnail for each.
check_folder() {
  local last=$1 ended=$2 pages count
  pages=$(whole_pages "$SCAN_DIR")
  count=$(wc -l <<<"$pages")
  note "pages after the clear: $(tr '\n' ' ' <<<"$pages")"
  [ "$pages" = "$(printf '%05d.jpg\n' $(seq $((last - count + 1)) "$last"))" ] ||
    fail "the folder holds pages other than those shown after the clear: $pages"
  [ "$(thumbnails "$ended")" -eq "$count" ] || fail "$(thumbnails "$ended") thumbnails for $count pages"
}

# check_panes LAST SCREENSHOT: the panes of SCREENSHOT describe page LAST and a scan of ten pages.
check_panes() {
  local name size info
  name=$SCAN_DIR/$(printf %05d "$1").jpg
  size=$(identify -format '%w,高度:%h' "$name")
  info="图像信息:宽度:$size;色深:彩色图;分辨率:300;本次扫描10页,所用时间:"
  pane_reads 1 "$info" "$2" || fail "pane 1 does not read $info ($LAST_PANE_MATCH)"
  pane_reads 2 "$name" "$2" || fail "pane 2 does not name page $1 ($LAST_PANE_MATCH)"
}

# The clear empties pane 1; the end of the scan fills it (a clear after the end would leave it empty).
end_of_scan() { wait_for 120 "the end of the scan after the clear" pane_has_text 1; }

note "scan pages 1 to 10; clear once page 1 is on disk, and again once page 6 is"
keys_to '^Tolvane$' ctrl+s
for at in 1 6; do
  wait_for 120 "page $at on disk" page_on_disk "$at"
  clear_all
done
end_of_scan
ended=$(shot cleared-twice)
check_folder 10 "$ended"
check_panes 10 "$ended"

note "scan pages 11 to 20, clear once page 14 is on disk; Ctrl+S as soon as its end is shown, the"
note "worker held back from returning for three seconds"
keys_to '^Tolvane$' ctrl+s
wait_for 120 "page 14 on disk" page_on_disk 14
clear_all
end_of_scan
ended=$(shot cleared-at-page-14)
keys_to '^Tolvane$' ctrl+s
wait_for 60 "page 21, of the scan asked for at the end" page_on_disk 21
check_panes 20 "$ended"
# Quitting during the scan keeps its pages shown; those are left out.
quit_by_menu Tolvane
for page in "$SCAN_DIR"/*; do
  [ "$(basename "$page" | cut -c1-5)" -le 20 ] || rm "$page"
done
check_folder 20 "$ended"
echo "PASS: pages in flight (screenshots in $ARTEFACTS)"

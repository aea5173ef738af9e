#!/usr/bin/env bash
# A scan from the document feeder that jams after three pages (the scanning library's fault
# backend `orlfault`): the three pages are kept and shown, the strip and the toolbar take clicks
# again, and the operator is told why the scan stopped.
# Usage: paper_jam.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/paper_jam}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
found=
IFS=: read -ra folders <<<"$LD_LIBRARY_PATH"
for folder in "${folders[@]}"; do [ -e "$folder/libsane-orlfault.so.1" ] && found=1; done
[ -n "$found" ] || fail "SANE cannot find the fault backend libsane-orlfault.so.1 in LD_LIBRARY_PATH=$LD_LIBRARY_PATH"

start_xvfb
fresh_home
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\ndevice=orlfault:0\nmode=grey\nresolution=100\nsource=feeder\n' >"$TWSCAN_INI"
export TWSCAN_DEVICE=orlfault:0 ORLFAULT_FAULT=jam ORLFAULT_PAGES=3
cp "$program" "$WORK/OrlCaptureTool"
start_program "$WORK/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"

note "scan (Ctrl+S) into a jam after three pages"
keys_to '^Tolvane$' ctrl+s
wait_for "$E2E_TIMEOUT" "the notice about the jam" has_window '^Scanner$'
info3="图像信息:宽度:100,高度:100;色深:灰度图;分辨率:100;本次扫描3页,所用时间:"
wait_for "$E2E_TIMEOUT" "pane 1 reading $info3" pane_reads 1 "$info3"
! pane_reads 1 "${info3/3页/4页}" || fail "pane 1 matches a wrong page count too ($LAST_PANE_MATCH)"
jammed=$(shot jam-notice)
pages=$(cd "$SCAN_DIR" && ls)
[ "$pages" = "$(printf '%05d.jpg\n' 1 2 3)" ] || fail "page files after the jam: $pages"
for n in 1 2 3; do
  [ "$(identify -format '%m' "$SCAN_DIR/0000$n.jpg")" = JPEG ] || fail "page $n is not a whole JPEG"
done
[ "$(thumbnails "$jammed")" -eq 3 ] || fail "$(thumbnails "$jammed") thumbnails shown, not 3"
[ "$(count_colour "$jammed" "$PAGE_VIEW" 'rgb(0,0,0)' 60)" -gt 1000 ] || fail "no page in the page view"

note "the notice closes; the strip and the toolbar answer again"
keys_to '^Scanner$' Return
wait_for "$E2E_TIMEOUT" "the notice to close" no_window '^Scanner$'
# Actual size from the toolbar's fourth button, then back to the fitted page by a click on the
# first thumbnail: both only happen when the scan has enabled them again.
fitted=$(page_pixels "$(peek)")
toolbar_y=$(((VIEW_TOP) / 2 + 10))
click_at 135 "$toolbar_y"
wait_for "$E2E_TIMEOUT" "the toolbar's actual size" page_changed_from "$fitted"
shot toolbar-actual-size >/dev/null
click_at $((STRIP_X + 50)) $((VIEW_TOP + 60))
wait_for "$E2E_TIMEOUT" "the first thumbnail's page fitted" page_is_about "$fitted"
wait_for "$E2E_TIMEOUT" "the first thumbnail framed" first_thumb_framed
shot first-page-again >/dev/null

keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Up Return
wait_program_end
check_exit
echo "PASS: paper jam (screenshots in $ARTEFACTS)"

#!/usr/bin/env bash
# A whole working session of an operator in a real X server, with SANE's `test` device as the
# scanner and a fresh home: pick the scanner, set colour / 150 dpi / feeder, scan ten pages, look at
# them, zoom, change the working folder and scan one black-and-white page there, clear, About, quit.
# Usage: operator_session.sh PROGRAM [ARTEFACT-DIR]
# PROGRAM may come from any build folder (a sanitizer build too); it is copied into a folder of its
# own so that the Tolvane.ini beside it starts empty. Screenshots stay in ARTEFACT-DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/operator_session}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"

start_xvfb
fresh_home
cp "$program" "$WORK/OrlCaptureTool"
start_program "$WORK/OrlCaptureTool"

note "first start: caption, configuration file and default scan folder"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the default scan folder" test -d "$SCAN_DIR"
grep -qx "PATH=$SCAN_DIR" "$WORK/Tolvane.ini" || fail "PATH of Tolvane.ini is not the default scan folder"
wait_for "$E2E_TIMEOUT" "TITLE in Tolvane.ini" grep -qx 'TITLE=Tolvane' "$WORK/Tolvane.ini"
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
empty=$(shot empty-station)
find_layout "$empty"

note "select the scanner (Ctrl+X): the virtual device"
keys_to '^Tolvane$' ctrl+x
keys_to '^Select scanner$'
shot select-scanner >/dev/null
xdotool key Return
wait_for "$E2E_TIMEOUT" "the scanner dialog to close" no_window '^Select scanner$'
wait_for "$E2E_TIMEOUT" "the virtual device stored" grep -Eq '^device=test(:0)?$' "$TWSCAN_INI"

note "scan settings (Ctrl+M): colour, 150 dpi, document feeder"
keys_to '^Tolvane$' ctrl+m
# The colour mode has the focus; a letter picks the entry it begins with. Alt+R and Alt+P reach the
# resolution and the paper source.
keys_to '^Scan settings — test(:0)?$' C alt+r ctrl+a
xdotool type --delay 40 150
xdotool key --delay 80 alt+p D
shot scan-settings >/dev/null
xdotool key Return
wait_for "$E2E_TIMEOUT" "the settings dialog to close" no_window '^Scan settings'
for line in mode=colour resolution=150 source=feeder; do
  wait_for "$E2E_TIMEOUT" "$line in the scanning library's settings" grep -qx "$line" "$TWSCAN_INI"
done

note "scan (Ctrl+S): ten colour pages from the feeder"
keys_to '^Tolvane$' ctrl+s
wait_for 120 "page 00010.jpg and no TIFF left" pages_done "$SCAN_DIR" 10 jpg
wait_for "$E2E_TIMEOUT" "the information line" pane_has_text 1
scanned=$(shot ten-pages-scanned)
pages=$(cd "$SCAN_DIR" && ls)
[ "$pages" = "$(printf '%05d.jpg\n' $(seq 10))" ] || fail "page files: $pages"
for n in 00001 00010; do
  [ "$(identify -format '%m %[colorspace]' "$SCAN_DIR/$n.jpg")" = "JPEG sRGB" ] || fail "$n.jpg is no colour JPEG"
done
[ "$(identify -format '%wx%h %x' "$SCAN_DIR/00010.jpg")" = "472x590 150" ] ||
  fail "00010.jpg: $(identify -format '%wx%h %x %U' "$SCAN_DIR/00010.jpg")"
info10="图像信息:宽度:472,高度:590;色深:彩色图;分辨率:150;本次扫描10页,所用时间:"
wait_for "$E2E_TIMEOUT" "pane 1 reading $info10" pane_reads 1 "$info10"
wait_for "$E2E_TIMEOUT" "pane 2 reading the path of 00010.jpg" pane_reads 2 "$SCAN_DIR/00010.jpg"
fitted=$(page_pixels "$scanned")
# 80 x 100 mm at 150 dpi, fitted to the view's height: taller than at actual size.
[ "$fitted" -gt $((472 * 590)) ] || fail "page not fitted to the window ($fitted black pixels)"
[ "$(thumbnails "$scanned")" -ge 3 ] || fail "fewer than three thumbnails in view"
# The strip scrolls; at its end the last thumbnail carries the red frame.
strip_start=$(signature "$STRIP" "$scanned")
scroll_strip end
wait_for "$E2E_TIMEOUT" "a red frame at the end of the strip" strip_has_red
shot strip-end >/dev/null

note "click the first thumbnail"
scroll_strip start
wait_for "$E2E_TIMEOUT" "the strip back at its start" strip_is "$strip_start"
pane2_before=$(pane_signature 2 "$(shot before-click)")
click_at $((STRIP_X + 50)) $((VIEW_TOP + 60))
wait_for "$E2E_TIMEOUT" "pane 2 to show another path" pane_changed 2 "$pane2_before"
wait_for "$E2E_TIMEOUT" "pane 2 reading the path of 00001.jpg" pane_reads 2 "$SCAN_DIR/00001.jpg"
pane_reads 2 "$SCAN_DIR/00010.jpg" && fail "pane 2 still reads 00010.jpg ($LAST_PANE_MATCH)"
first=$(shot first-thumbnail)
wait_for "$E2E_TIMEOUT" "the first thumbnail framed in red" first_thumb_framed

note "zoom: enlarge (+), reduce (_), fit, actual size"
keys_to '^Tolvane$' plus
wait_for "$E2E_TIMEOUT" "the page to grow" page_is_more "$fitted"
shot enlarged >/dev/null
keys_to '^Tolvane$' underscore underscore
wait_for "$E2E_TIMEOUT" "the page to shrink below fitted" page_is_less "$fitted"
shot reduced >/dev/null
xdotool key alt+i
xdotool key --delay 120 v f
wait_for "$E2E_TIMEOUT" "the page fitted again" page_is_about "$fitted"
keys_to '^Tolvane$' ctrl+o
wait_for "$E2E_TIMEOUT" "the page at actual size" page_is_about $((472 * 590))
shot actual-size >/dev/null

note "change the working folder (Ctrl+P) and scan one black-and-white page there"
second="$HOME/second folder/scans"
keys_to '^Tolvane$' ctrl+p
keys_to '^设置路径$' ctrl+a
xdotool type --delay 30 "$second"
shot work-folder >/dev/null
xdotool key alt+o
wait_for "$E2E_TIMEOUT" "the folder dialog to close" no_window '^设置路径$'
wait_for "$E2E_TIMEOUT" "the new folder created" test -d "$second"
grep -qx "PATH=$second" "$WORK/Tolvane.ini" || fail "new folder not stored in Tolvane.ini"
echo "notes of the operator" >"$second/notes.txt"
keys_to '^Tolvane$' ctrl+m
keys_to '^Scan settings — test(:0)?$' B alt+p F
xdotool key Return
wait_for "$E2E_TIMEOUT" "the settings dialog to close" no_window '^Scan settings'
wait_for "$E2E_TIMEOUT" "black and white stored" grep -qx "mode=bw" "$TWSCAN_INI"
keys_to '^Tolvane$' ctrl+s
# Page numbers go on from the first scan.
wait_for 60 "page 00011.tif in the new folder" test -s "$second/00011.tif"
wait_for "$E2E_TIMEOUT" "pane 2 naming the new page" pane_changed 2 "$(pane_signature 2 "$first")"
shot bilevel-page >/dev/null
info=$(tiffinfo "$second/00011.tif" 2>/dev/null)
grep -q 'Bits/Sample: 1' <<<"$info" || fail "00011.tif is not 1-bit: $info"
grep -q 'CCITT Group 4' <<<"$info" || fail "00011.tif is not G4: $info"
[ ! -e "$second/00011.jpg" ] || fail "a bilevel page got a JPEG copy"

note "clear (Ctrl+C, OK)"
keys_to '^Tolvane$' ctrl+c
wait_for "$E2E_TIMEOUT" "the clear question" other_window
shot clear-question >/dev/null
xdotool windowfocus --sync "$(other_window)" key Return
wait_for "$E2E_TIMEOUT" "the clear question to close" no_other_window
wait_for "$E2E_TIMEOUT" "the page files gone" no_page_files "$second"
wait_for "$E2E_TIMEOUT" "both views empty" views_empty
cleared=$(shot cleared)
[ -e "$second/notes.txt" ] || fail "clear removed a file that is not a page"
pane_has_text 1 && fail "pane 1 not emptied"
pane_has_text 2 && fail "pane 2 not emptied"

note "About"
keys_to '^Tolvane$' alt+h
xdotool key a
keys_to '^关于$'
shot about >/dev/null
xdotool key Return
wait_for "$E2E_TIMEOUT" "the About dialog to close" no_window '^关于$'

note "quit through the menu"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Up Return
wait_program_end
check_exit
echo "PASS: operator session (screenshots in $ARTEFACTS)"

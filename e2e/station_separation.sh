#!/usr/bin/env bash
# One stack, many documents, scanned by the real station from the fault backend's feeder of pictures.
# Split at patch sheets (set in the menu): three documents come out as three PDFs holding exactly
# their pages, no separator sheet among them, and the strip marks where each document begins and
# which pages are separator sheets. Split at barcode cover sheets with NAME={barcode} (and BARCODE=
# a pattern that an ordinary page's barcode does not match): each PDF is named by its cover's
# barcode, `../../x` and `a/b` stay files inside the PDF folder, a document without a cover is named
# by its pages, and a PDF that exists already is not replaced.
# Usage: station_separation.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/station_separation}")
# Tall enough for the strip to show the eight thumbnails of a stack.
E2E_SCREEN=1280x1700
source "$here/harness.sh"
source "$here/station.sh"
source "$here/pictures.sh"
begin_run
use_test_scanners "$program"
command -v pdfimages >/dev/null && command -v qpdf >/dev/null || fail "the run needs pdfimages (poppler-utils) and qpdf"
RENDER_BARCODE=$(build_of "$program")/e2e/e2e_render_barcode
[ -x "$RENDER_BARCODE" ] || fail "no barcode renderer at $RENDER_BARCODE (build the target e2e_render_barcode)"

# patch_sheet NAME PATTERN [CONVERT-ARGS...]: the code's bars across the sheet 1 in below its top
# edge, 0.20 in for a 1 and 0.08 in for a 0 with 0.08 in between (30 and 12 pixels), its name under them.
patch_sheet() {
  local name=$1 pattern=$2 y=150 bar height
  shift 2
  local bars=()
  for bar in $(grep -o . <<<"$pattern"); do
    height=12
    [ "$bar" = 1 ] && height=30
    bars+=(-draw "rectangle 100,$y 774,$((y + height - 1))")
    y=$((y + height + 12))
  done
  NAME=$name picture -size $SIZE xc:$PAPER -fill '#151515' "${bars[@]}" -font "$FONT" -pointsize 28 \
    -annotate +100+500 "PATCH $name" "$@"
}
# A form: thin ruled lines of a table and two heavy rules, none of them a patch code.
table_page() {
  local rules=() y
  for y in $(seq 300 40 1100); do rules+=(-draw "rectangle 70,$y 804,$((y + 1))"); done
  NAME=$1 picture -size $SIZE xc:$PAPER -fill '#202020' -draw 'rectangle 70,120 804,129' \
    -draw 'rectangle 70,1150 804,1159' "${rules[@]}" -font "$FONT" -pointsize 16 -annotate +70+200 'Order form'
}
# barcode_page NAME FORMAT TEXT MODULE-PIXELS: a sheet with the symbol 1 in below its top edge and a
# line of print under it.
barcode_page() {
  "$RENDER_BARCODE" "$2" "$3" "$4" "$WORK/symbol.png" || fail "cannot draw the barcode $3"
  NAME=$1 picture -size $SIZE xc:$PAPER "$WORK/symbol.png" -geometry +100+150 -composite \
    -font "$FONT" -pointsize 16 -fill '#202020' -annotate +100+900 "Sheet $1"
}

# strip_marks IMAGE: what each of the first eight rows of the strip carries, as "D" (a document
# begins: green), "S" (a separator sheet: orange) or "-", e.g. "D-SD".
strip_marks() {
  local row marks=
  for row in 0 1 2 3 4 5 6 7; do
    local geometry="124x180+0+$((VIEW_TOP + 180 * row))"
    if [ "$(count_colour "$1" "$geometry" 'rgb(0,150,70)' 3)" -gt 300 ]; then
      marks+=D
    elif [ "$(count_colour "$1" "$geometry" 'rgb(240,130,0)' 3)" -gt 300 ]; then
      marks+=S
    else
      marks+=-
    fi
  done
  echo "$marks"
}
strip_marks_are() { [ "$(strip_marks "$(peek)")" = "$1" ]; }
# separate_by_menu DOWNS: the item DOWNS below 关闭/"Off" in the separation submenu of 文件.
separate_by_menu() {
  keys_to '^Tolvane$' alt+f
  xdotool key --delay 120 Down Down Down Down Down Down Right
  for _ in $(seq "$1"); do xdotool key --delay 120 Down; done
  xdotool key Return
}
# the_pages FIRST LAST: the page files FIRST to LAST of the scan folder.
the_pages() { for n in $(seq "$1" "$2"); do echo "$SCAN_DIR/$(printf '%05d' "$n").jpg"; done; }
# filed_names: the files of the PDF folder, one a line, sorted.
filed_names() { (cd "$FILED" && ls -A | sort); }

start_xvfb
fresh_home
mkdir -p "$WORK/pictures" "$WORK/table" "$(dirname "$TWSCAN_INI")"
note "drawing the pictures"
PICTURES=$WORK/table
for n in 1 2 3 4 5; do printed "printed$n"; done
table_page table
patch_sheet 2 1001
patch_sheet T 0101
# Fed upside down.
patch_sheet 3 1010 -rotate 180
barcode_page inv Code128 INV-1001 3
barcode_page page7 Code39 PAGE-7 3
barcode_page dots QRCode ../../x 6
barcode_page slash Code128 a/b 3
PICTURES=$WORK/pictures

export TWSCAN_DEVICE=orlfault:0 ORLFAULT_PICTURES=$PICTURES ORLFAULT_FAULT=none
FILED=$WORK/filed
mkdir -p "$WORK/program" "$FILED"
cp "$program" "$WORK/program/OrlCaptureTool"
printf '[Config]\nPDF=1\nPDFDIR=%s\n' "$FILED" >"$WORK/program/Tolvane.ini"
start_program "$WORK/program/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"

note "separation at patch sheets, chosen in the menu"
separate_by_menu 1
wait_for "$E2E_TIMEOUT" "SEPARATE=patch stored" grep -qx 'SEPARATE=patch' "$WORK/program/Tolvane.ini"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Down Down Down Right
sleep 1 # a menu is no window that xdotool finds by name
shot separation-menu >/dev/null
xdotool key Escape Escape

note "three documents split by patch sheets 2 and T, a patch 3 fed upside down at the end"
scan_pictures grey printed1 table 2 printed2 T printed3 printed4 3
for pdf in 00001-00002 00004-00004 00006-00007; do
  wait_for "$E2E_TIMEOUT" "$pdf.pdf" pdf_written "$FILED/$pdf.pdf"
done
wait_for "$E2E_TIMEOUT" "the strip's marks" strip_marks_are 'D-SDSD-S'
shot patch-documents-marked >/dev/null
[ "$(filed_names | tr '\n' ' ')" = "00001-00002.pdf 00004-00004.pdf 00006-00007.pdf " ] ||
  fail "PDFs of the patch scan: $(filed_names | tr '\n' ' ')"
check_pdf "$FILED/00001-00002.pdf" 2
check_pdf "$FILED/00004-00004.pdf" 1
check_pdf "$FILED/00006-00007.pdf" 2
mapfile -t pages < <(the_pages 1 2)
same_jpeg_bytes "$FILED/00001-00002.pdf" "${pages[@]}"
same_jpeg_bytes "$FILED/00004-00004.pdf" "$SCAN_DIR/00004.jpg"
mapfile -t pages < <(the_pages 6 7)
same_jpeg_bytes "$FILED/00006-00007.pdf" "${pages[@]}"
for sheet in 00003 00005 00008; do
  [ -s "$SCAN_DIR/$sheet.jpg" ] || fail "the separator sheet's page file $sheet.jpg is gone"
done

note "cleared, then split at barcode cover sheets and named by the barcode; INV-1001.pdf exists"
keys_to '^Tolvane$' ctrl+c
wait_for "$E2E_TIMEOUT" "the clear question" other_window
xdotool key Return
wait_for "$E2E_TIMEOUT" "the page files cleared" no_page_files "$SCAN_DIR"
separate_by_menu 2
wait_for "$E2E_TIMEOUT" "SEPARATE=barcode stored" grep -qx 'SEPARATE=barcode' "$WORK/program/Tolvane.ini"
sed -i '/^\[Config\]/a NAME={barcode}\nBARCODE=[^P].*' "$WORK/program/Tolvane.ini"
echo 'an earlier document' >"$FILED/INV-1001.pdf"
scan_pictures grey printed1 inv printed2 page7 dots printed3 slash printed4
first=$(cd "$SCAN_DIR" && ls | grep -m1 '\.jpg$')
first=${first%.jpg}
first=$((10#$first))
number() { printf '%05d' $((first + $1)); }
for pdf in "$(number 0)-$(number 0)" INV-1001-2 ____x a_b; do
  wait_for "$E2E_TIMEOUT" "$pdf.pdf" pdf_written "$FILED/$pdf.pdf"
done
wait_for "$E2E_TIMEOUT" "the strip's marks" strip_marks_are 'DD--D-D-'
shot barcode-documents-marked >/dev/null
expected=$(printf '%s\n' 00001-00002.pdf 00004-00004.pdf 00006-00007.pdf "$(number 0)-$(number 0).pdf" INV-1001.pdf \
  INV-1001-2.pdf ____x.pdf a_b.pdf | sort)
[ "$(filed_names)" = "$expected" ] || fail "PDFs of the barcode scan: $(filed_names | tr '\n' ' ')"
[ "$(cat "$FILED/INV-1001.pdf")" = 'an earlier document' ] || fail "the existing INV-1001.pdf was replaced"
for outside in "$WORK/x.pdf" "$(dirname "$WORK")/x.pdf" "$FILED/a"; do
  [ ! -e "$outside" ] || fail "a barcode's text made a file outside the folder: $outside"
done
check_pdf "$FILED/$(number 0)-$(number 0).pdf" 1
check_pdf "$FILED/INV-1001-2.pdf" 3
check_pdf "$FILED/____x.pdf" 2
check_pdf "$FILED/a_b.pdf" 2
mapfile -t pages < <(the_pages $((first + 1)) $((first + 3)))
same_jpeg_bytes "$FILED/INV-1001-2.pdf" "${pages[@]}"
mapfile -t pages < <(the_pages $((first + 6)) $((first + 7)))
same_jpeg_bytes "$FILED/a_b.pdf" "${pages[@]}"

quit_by_menu Tolvane
echo "PASS: station separation (screenshots in $ARTEFACTS)"

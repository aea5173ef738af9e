#!/usr/bin/env bash
# Documents out of the station, scanning real-looking pages from the fault backend's feeder of
# pictures. With PDF=1 in Tolvane.ini a ten-page grey scan leaves 00001-00010.pdf holding exactly
# those pages, their JPEG bytes unchanged; the menu command 生成PDF文档... makes the same document
# from the strip, and later one of bilevel, grey and colour pages from the whole strip. With blank pages left out (the checkable menu item) a black-and-white and a colour
# scan of a small table of pages (a blank back with dust, a dark feeder edge and show-through, a page
# with one short line, one with a signature, a printed page) leave out exactly the blank ones, and
# the operator sees how many. A damaged page file gives a message and no PDF.
# Usage: station_pdf.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/station_pdf}")
source "$here/harness.sh"
source "$here/station.sh"
source "$here/pictures.sh"
begin_run
use_test_scanners "$program"
command -v pdfimages >/dev/null && command -v qpdf >/dev/null || fail "the run needs pdfimages (poppler-utils) and qpdf"

photo() {
  NAME=$1 picture -size $SIZE gradient:"$2" -fill '#c03020' -draw 'circle 430,520 430,760' \
    -fill '#208040' -draw 'rectangle 120,900 700,1100'
}
# The back of a sheet: the front's print showing faintly through (mirrored), dust specks, and the
# feeder's dark edge along the top and the right.
blank_back() {
  local name=$1
  shift
  mapfile -t args < <(text_lines '#dad7cd' 120 30)
  mapfile -t dust < <(awk 'BEGIN { srand(7); for (i = 0; i < 300; i++) { x = int(rand() * 870); y = int(rand() * 1236); s = int(rand() * 3);
    printf "-draw\nrectangle %d,%d %d,%d\n", x, y, x + s, y + s } }')
  NAME=$name picture -size $SIZE xc:$PAPER -font "$FONT" -pointsize 16 "${args[@]}" -flop -fill '#1e1e1e' "${dust[@]}" \
    -fill '#282828' -draw 'rectangle 0,0 873,10' -draw 'rectangle 860,0 873,1239' "$@"
}
short_line() { blank_back "$1" -fill '#101010' -draw 'rectangle 300,640 450,642'; }
signature() {
  blank_back "$1" -fill none -stroke '#1e2878' -strokewidth 3 \
    -draw 'path "M 480,1000 C 520,940 540,1060 580,990 S 640,940 660,1010 S 720,1050 760,980"'
}
# image_kinds PDF: "enc color" of each image, one a line.
image_kinds() { pdfimages -list "$1" | awk 'NR > 2 { print $9, $6 }'; }

start_xvfb
fresh_home
PICTURES=$WORK/pictures
mkdir -p "$PICTURES" "$WORK/table" "$(dirname "$TWSCAN_INI")"
note "drawing the pictures"
PICTURES=$WORK/table
for n in 1 2 3 4 5 6; do printed "printed$n"; done
photo photo1 '#3050a0-#e0c080'
photo photo2 '#a03050-#80e0c0'
photo photo3 '#205030-#f0f0f0'
blank_back back
short_line line
signature signature
NAME=white picture -size $SIZE xc:$PAPER
PICTURES=$WORK/pictures

export TWSCAN_DEVICE=orlfault:0 ORLFAULT_PICTURES=$PICTURES ORLFAULT_FAULT=none
mkdir -p "$WORK/program"
cp "$program" "$WORK/program/OrlCaptureTool"
# The administrator's preset: a PDF of every scan.
printf '[Config]\nPDF=1\n' >"$WORK/program/Tolvane.ini"
start_program "$WORK/program/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"

note "a scan of ten grey pages with PDF=1"
scan_pictures grey printed1 photo1 printed2 photo2 printed3 photo3 printed4 printed5 printed6 back
PDF=$SCAN_DIR/00001-00010.pdf
wait_for "$E2E_TIMEOUT" "00001-00010.pdf" pdf_written "$PDF"
wait_for "$E2E_TIMEOUT" "pane 2 naming the PDF" pane_reads 2 "PDF written: 00001-00010.pdf"
shot scan-pdf-written >/dev/null
check_pdf "$PDF" 10
[ "$(image_kinds "$PDF" | sort -u)" = "jpeg gray" ] || fail "images of the grey scan: $(image_kinds "$PDF" | sort -u)"
pages=()
for n in $(seq 10); do pages+=("$SCAN_DIR/$(printf '%05d' "$n").jpg"); done
same_jpeg_bytes "$PDF" "${pages[@]}"
# Page sizes from the dpi: 874 x 1240 pixels at 150 dpi are 419.52 x 595.2 points.
pdfinfo "$PDF" | grep -q 'Page size: *419.52 x 595.2 pts' || fail "page size of $PDF: $(pdfinfo "$PDF" | grep 'Page size')"

note "the menu command makes the same document from the strip"
mv "$PDF" "$WORK/after-scan.pdf"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Return
wait_window '生成PDF文档'
shot save-dialog >/dev/null
keys_to '生成PDF文档' Return
wait_for "$E2E_TIMEOUT" "00001-00010.pdf from the menu" pdf_written "$PDF"
check_pdf "$PDF" 10
same_jpeg_bytes "$PDF" "${pages[@]}"
[ "$(pdfimages -list "$PDF" | awk 'NR > 2 { print $4, $5, $6, $9, $12, $13, $14 }')" = \
  "$(pdfimages -list "$WORK/after-scan.pdf" | awk 'NR > 2 { print $4, $5, $6, $9, $12, $13, $14 }')" ] ||
  fail "the menu's document differs from the scan's"

note "blank pages left out (the checkable menu item), black-and-white and colour"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Down Down Return
wait_for "$E2E_TIMEOUT" "SKIPBLANK=1 stored" grep -q '^SKIPBLANK=1' "$WORK/program/Tolvane.ini"
keys_to '^Tolvane$' alt+f
sleep 1 # a menu is no window that xdotool finds by name
shot menu-checks >/dev/null
xdotool key Escape
scan_pictures bw printed1 back line white signature
PDF=$SCAN_DIR/00011-00015.pdf
wait_for "$E2E_TIMEOUT" "00011-00015.pdf" pdf_written "$PDF"
wait_for "$E2E_TIMEOUT" "pane 2 naming the PDF and two blank pages" pane_reads 2 "PDF written: 00011-00015.pdf (blank pages left out: 2)"
shot bilevel-blank-left-out >/dev/null
check_pdf "$PDF" 3
[ "$(image_kinds "$PDF" | sort -u)" = "ccitt gray" ] || fail "images of the bilevel scan: $(image_kinds "$PDF" | sort -u)"
same_g4() { # the PDF's images are pages 11, 13 and 15 (printed, short line, signature)
  local out=$WORK/g4 i=0
  rm -rf "$out" && mkdir -p "$out"
  pdfimages -png "$PDF" "$out/img"
  for n in 11 13 15; do
    [ "$(compare -metric AE "$out/$(printf 'img-%03d.png' $i)" "$SCAN_DIR/000$n.tif" null: 2>&1)" = 0 ] ||
      fail "image $i of $PDF is not page $n"
    i=$((i + 1))
  done
}
same_g4
note "PDFDIR= puts the next scan's PDF into a folder of its own"
mkdir -p "$WORK/filed"
sed -i "/^\[Config\]/a PDFDIR=$WORK/filed" "$WORK/program/Tolvane.ini"
scan_pictures colour photo1 white signature back
PDF=$WORK/filed/00016-00019.pdf
wait_for "$E2E_TIMEOUT" "00016-00019.pdf" pdf_written "$PDF"
wait_for "$E2E_TIMEOUT" "pane 2 naming the PDF and two blank pages" pane_reads 2 "PDF written: 00016-00019.pdf (blank pages left out: 2)"
check_pdf "$PDF" 2
same_jpeg_bytes "$PDF" "$SCAN_DIR/00016.jpg" "$SCAN_DIR/00018.jpg"
shot colour-blank-left-out >/dev/null
[ -e "$SCAN_DIR/00017.jpg" ] && [ -e "$SCAN_DIR/00019.jpg" ] || fail "a blank page's file is gone"

note "the menu command over the whole strip: bilevel, grey and colour pages in one document, the blank ones left out"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Return
keys_to '生成PDF文档' Return
PDF=$WORK/filed/00001-00019.pdf
wait_for "$E2E_TIMEOUT" "00001-00019.pdf from the menu" pdf_written "$PDF"
wait_for "$E2E_TIMEOUT" "pane 2 naming the PDF and five blank pages" pane_reads 2 "PDF written: 00001-00019.pdf (blank pages left out: 5)"
check_pdf "$PDF" 14
[ "$(image_kinds "$PDF" | sort | uniq -c | awk '{ print $1, $2, $3 }' | tr '\n' ';')" = "3 ccitt gray;9 jpeg gray;2 jpeg rgb;" ] ||
  fail "images of the whole strip: $(image_kinds "$PDF" | sort | uniq -c | tr '\n' ';')"
mv "$PDF" "$WORK/whole-strip.pdf"

note "a damaged page file: the message, no PDF"
head -c 2000 "$SCAN_DIR/00016.jpg" >"$WORK/cut.jpg"
cp "$WORK/cut.jpg" "$SCAN_DIR/00016.jpg"
rm -f "$WORK/filed/00001-00019.pdf"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Return
keys_to '生成PDF文档' Return
wait_for "$E2E_TIMEOUT" "the message" has_window '^Tolvane$'
wait_for "$E2E_TIMEOUT" "the message box" other_window
shot bad-page-message >/dev/null
[ ! -e "$WORK/filed/00001-00019.pdf" ] || fail "a PDF was written with a damaged page"
! ls -a "$WORK/filed" | grep -v '^[0-9-]*\.pdf$' | grep -qv '^\.\.\?$' || fail "a temporary PDF was left: $(ls -a "$WORK/filed")"
xdotool key Return
wait_for "$E2E_TIMEOUT" "the message to close" no_other_window

note "clearing leaves the PDFs"
keys_to '^Tolvane$' ctrl+c
wait_for "$E2E_TIMEOUT" "the clear question" other_window
xdotool key Return
wait_for "$E2E_TIMEOUT" "the page files cleared" no_page_files "$SCAN_DIR"
for pdf in 00001-00010.pdf 00011-00015.pdf; do [ -s "$SCAN_DIR/$pdf" ] || fail "clearing deleted $pdf"; done

quit_by_menu Tolvane
echo "PASS: station PDFs (screenshots in $ARTEFACTS)"

#!/usr/bin/env bash
# Searchable PDFs out of the station, in a Chinese session, from small pages of Chinese and English
# lines fed by the fault backend. The checkable menu item stores OCR=chi_sim+eng; a scan's PDF then
# holds the pages' text (pdftotext finds it) and the status bar counts the pages read (识别文字 k/n).
# Nothing is lost: quitting during the recognition ends the program within 10 seconds and leaves the
# work recorded; the next start takes it on, is killed (SIGKILL) during the recognition in turn, and
# two stations then started together on the folder write the PDF exactly once, whole and searchable.
# A language whose data is missing: the operator is told the package, and the PDF has no text.
# Usage: station_ocr.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/station_ocr}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
STATION_PIDS=
trap 'for p in $STATION_PIDS; do kill -KILL "$p" 2>/dev/null || true; done; cleanup' EXIT
use_test_scanners "$program"
for tool in pdftotext qpdf; do command -v $tool >/dev/null || fail "the run needs $tool (poppler-utils, qpdf)"; done
FONT=$(fc-match -f '%{file}' 'Noto Sans CJK SC')
[[ $FONT == *CJK* ]] || fail "the run needs a CJK font (fonts-noto-cjk)"

# Small pages at 300 dpi: their three lines twice, the words numbered by the page.
page() { # N: picture N of the feeder's table
  local lines=() y
  for y in 110 560; do
    lines+=(-annotate "+60+$y" "档案室每天收到大量文件，第$1页。" -annotate "+60+$((y + 90))" "Invoice ORL-$((1000 + $1)) paid in full."
      -annotate "+60+$((y + 180))" "合同编号 2024 Contract")
  done
  convert -size 1240x900 xc:'#f6f3e8' -font "$FONT" -pointsize 30 -fill '#202020' "${lines[@]}" \
    -units PixelsPerInch -density 300 "$WORK/table/$(printf '%02d' "$1").png"
}
# feed FIRST LAST: the feeder holds those pages of the table.
feed() {
  rm -f "$PICTURES"/*.png
  for n in $(seq "$1" "$2"); do cp "$WORK/table/$(printf '%02d' "$n").png" "$PICTURES/"; done
}
scan() { # PAGES: a scan by Ctrl+S until pane 1 reports them
  keys_to '^Tolvane$' ctrl+s
  wait_for "$E2E_TIMEOUT" "pane 1 reporting $1 pages" pane_reads 1 "图像信息:宽度:1240,高度:900;色深:灰度图;分辨率:300;本次扫描$1页,所用时间:"
}
# recognising: a thread of the station runs at nice 19, as only the threads reading text do.
recognising() {
  local task
  for task in /proc/"$APP_PID"/task/*/stat; do
    [ "$(sed 's/.*) //' "$task" 2>/dev/null | cut -d' ' -f17)" = 19 ] && return 0
  done
  return 1
}
# progress_shown N IMAGE: pane 2 of the screenshot counts pages read of N, some but not all of them.
progress_shown() {
  local k
  for k in $(seq 0 $(($1 - 1))); do pane_reads 2 "识别文字 $k/$1" "$2" && return 0; done
  return 1
}
# watch_progress N: screenshots while the text is read; one of them shows the count in pane 2 and is
# kept as the shot "recognising".
watch_progress() {
  local frame=0 image
  wait_for "$E2E_TIMEOUT" "the text being read" recognising
  while recognising && [ $frame -lt 60 ]; do
    import -window root "$WORK/frame-$frame.png"
    frame=$((frame + 1))
  done
  for image in "$WORK"/frame-*.png; do
    if progress_shown "$1" "$image"; then
      cp "$image" "$(shot recognising)"
      rm -f "$WORK"/frame-*.png
      return 0
    fi
  done
  fail "none of $frame screenshots taken while the text was read shows the count in pane 2"
}
pdfs() { find "$SCAN_DIR" -maxdepth 1 -name '*.pdf' -printf '%f\n' | sort | tr '\n' ' '; }
records() { find "$SCAN_DIR/.pending" -maxdepth 1 -name '*.job' 2>/dev/null | wc -l; }
no_records() { [ "$(records)" -eq 0 ]; }
searchable() { # PDF FIRST LAST: whole, and its text holds every page's lines
  qpdf --check "$1" >"$WORK/qpdf.out" 2>&1 || fail "qpdf --check $1: $(tail -3 "$WORK/qpdf.out")"
  pdftotext -enc UTF-8 "$1" "$WORK/text.txt"
  for n in $(seq "$2" "$3"); do
    grep -q "档案室每天收到大量文件" "$WORK/text.txt" && grep -q "ORL-$((1000 + n))" "$WORK/text.txt" &&
      grep -q "合同编号" "$WORK/text.txt" || fail "the text of $1 lacks page $n: $(cat "$WORK/text.txt")"
  done
}
# text_score TEXT: how unlike TEXT (as e2e_render_text draws it) the best match in the crop
# $WORK/window-gray.png is, 0 for the same pixels.
text_score() {
  "$RENDER_TEXT" "$1" "$WORK/wanted.png" 2>/dev/null || fail "cannot render: $1"
  convert "$WORK/wanted.png" -colorspace Gray -trim +repage -auto-level "$WORK/wanted-gray.png"
  compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$WORK/window-gray.png" "$WORK/wanted-gray.png" \
    null: 2>&1 | tail -1 | sed -n 's/.*(\([0-9.e-]*\)) @.*/\1/p'
}
# shows_text WINDOW TEXT NEAR-MISS...: TEXT is drawn in the window, matching better than each near
# miss (a message box's grey makes every match a little worse than in a status pane).
shows_text() {
  local X Y WIDTH HEIGHT SCREEN WINDOW score other
  eval "$(xdotool getwindowgeometry --shell "$1")"
  convert "$(peek)" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace Gray -auto-level "$WORK/window-gray.png"
  score=$(text_score "$2")
  awk -v s="$score" 'BEGIN { exit !(s < 0.15) }' || return 1
  shift 2
  for other in "$@"; do
    awk -v s="$score" -v o="$(text_score "$other")" 'BEGIN { exit !(s < o) }' || return 1
  done
}
start() { # a station on the default scan folder; its window becomes MAIN
  start_program "$WORK/program/OrlCaptureTool"
  STATION_PIDS="$STATION_PIDS $APP_PID"
  wait_window '^Tolvane$'
  MAIN=$WINDOW
}

start_xvfb
fresh_home
export LANG=zh_CN.UTF-8
mkdir -p "$WORK/table" "$WORK/program" "$(dirname "$TWSCAN_INI")"
PICTURES=$WORK/pictures
mkdir -p "$PICTURES"
for n in $(seq 9); do page "$n"; done
printf '[scan]\ndevice=orlfault:0\nmode=grey\nresolution=300\nsource=feeder\n' >"$TWSCAN_INI"
export TWSCAN_DEVICE=orlfault:0 ORLFAULT_PICTURES=$PICTURES ORLFAULT_FAULT=none
# Small pages are read in a moment on an idle machine: each read page holds its worker a second, so
# that the reading is seen, quit and killed while it goes on.
export ORL_TEST_OCR_PAGE_DELAY_MS=1000
cp "$program" "$WORK/program/OrlCaptureTool"
printf '[Config]\nPDF=1\n' >"$WORK/program/Tolvane.ini"

start
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"
note "the menu item turns the text layer on"
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Down Down Down Down Down Down Down Return
wait_for "$E2E_TIMEOUT" "OCR=chi_sim+eng stored" grep -qx 'OCR=chi_sim+eng' "$WORK/program/Tolvane.ini"
keys_to '^Tolvane$' alt+f
sleep 1 # a menu is no window that xdotool finds by name
shot menu-ocr-checked >/dev/null
xdotool key Escape

note "a scan of three pages: progress in pane 2, then a searchable PDF"
feed 1 3
scan 3
watch_progress 3
PDF=$SCAN_DIR/00001-00003.pdf
wait_for 120 "pane 2 naming the PDF" pane_reads 2 "已生成PDF：00001-00003.pdf"
shot searchable-pdf-written >/dev/null
searchable "$PDF" 1 3
no_records || fail "a record stayed after its PDF was written"

note "quitting during the recognition of a scan of six pages: no wait, the work stays recorded"
feed 4 9
scan 6
wait_for "$E2E_TIMEOUT" "the text being read" recognising
keys_to '^Tolvane$' alt+f
asked=$SECONDS
xdotool key Up
recognising || fail "the text was read before the quit"
xdotool key Return
wait_program_end
check_exit
[ $((SECONDS - asked)) -le 10 ] || fail "quitting took $((SECONDS - asked)) s"
PDF=$SCAN_DIR/00004-00009.pdf
[ "$(pdfs)" = "00001-00003.pdf " ] || fail "PDFs after quitting: $(pdfs)"
[ "$(records)" -eq 1 ] || fail "$(records) records after quitting, not 1"
note "quit after $((SECONDS - asked)) s; one record left"

note "the next start takes the work on and is killed (SIGKILL) during the recognition"
start
wait_for "$E2E_TIMEOUT" "the text being read" recognising
shot recovering >/dev/null
recognising || fail "the text was read before the kill"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
[ "$(pdfs)" = "00001-00003.pdf " ] || fail "PDFs after the kill: $(pdfs)"
! find "$SCAN_DIR" -maxdepth 1 -name '*.pdf*' ! -name '00001-00003.pdf' | grep -q . ||
  fail "a part of a PDF is visible: $(ls -A "$SCAN_DIR")"
[ "$(records)" -eq 1 ] || fail "$(records) records after the kill, not 1"

note "two stations started together on the folder: one PDF"
start_program "$WORK/program/OrlCaptureTool"
first=$APP_PID
start_program "$WORK/program/OrlCaptureTool"
second=$APP_PID
STATION_PIDS="$STATION_PIDS $first $second"
wait_for 120 "00004-00009.pdf" test -s "$PDF"
wait_for "$E2E_TIMEOUT" "the record removed" no_records
sleep 2 # time for a second PDF, should one be written
shot recovered >/dev/null
[ "$(pdfs)" = "00001-00003.pdf 00004-00009.pdf " ] || fail "PDFs after the recovery: $(pdfs)"
searchable "$PDF" 4 9
for pid in $second $first; do
  APP_PID=$pid
  kill -TERM "$APP_PID"
  wait_program_end
  check_exit
done

note "a language without its data: the operator is told the package, the PDF has no text"
sed -i 's/^OCR=.*/OCR=deu/' "$WORK/program/Tolvane.ini"
start
feed 1 1
scan 1
wait_for 120 "the message" other_window
shows_text "$(other_window)" tesseract-ocr-deu tesseract-ocr-dev tesseract-ocr-fra || fail "the message does not name tesseract-ocr-deu"
shot missing-language >/dev/null
xdotool key Return
PDF=$SCAN_DIR/00010-00010.pdf
wait_for "$E2E_TIMEOUT" "00010-00010.pdf" test -s "$PDF"
qpdf --check "$PDF" >/dev/null || fail "qpdf --check $PDF"
[ -z "$(pdftotext "$PDF" - | tr -d '[:space:]\f')" ] || fail "$PDF holds text"
quit_by_menu Tolvane
echo "PASS: searchable station PDFs (screenshots in $ARTEFACTS)"

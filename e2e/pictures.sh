# Real-looking pages for the fault backend's feeder of pictures, scans of them, and checks of the
# PDFs the station makes of them. Sourced after harness.sh and station.sh; the pictures are drawn
# into PICTURES, and scan_pictures feeds those of WORK/table.
# Pictures at 150 dpi, A5: paper a little off-white, as a scanner sees it.
PAPER='#f6f3e8'
SIZE=874x1240
FONT=$(fc-match -f '%{file}' sans)
picture() { convert "$@" -units PixelsPerInch -density 150 "$PICTURES/$NAME.png"; }
text_lines() { # FILL FIRST-Y LINES: -annotate arguments for lines of print
  local y
  for y in $(seq "$2" 34 $(($2 + 34 * ($3 - 1)))); do
    printf -- '-fill\n%s\n-annotate\n+70+%d\nThe quick brown fox jumps over the lazy dog, %d times.\n' "$1" "$y" "$y"
  done
}
printed() { mapfile -t args < <(text_lines '#202020' 120 30); NAME=$1 picture -size $SIZE xc:$PAPER -font "$FONT" -pointsize 16 "${args[@]}"; }

# scan_pictures MODE NAME...: the feeder holds exactly these pictures; a scan in MODE (bw, grey,
# colour) by Ctrl+S, until pane 1 reports the pages.
scan_pictures() {
  local mode=$1 word
  shift
  case $mode in bw) word=二值图 ;; grey) word=灰度图 ;; *) word=彩色图 ;; esac
  rm -f "$PICTURES"/*.png
  local n=0
  for name in "$@"; do
    n=$((n + 1))
    cp "$WORK/table/$name.png" "$PICTURES/$(printf '%02d' $n)-$name.png"
  done
  printf '[scan]\ndevice=orlfault:0\nmode=%s\nresolution=150\nsource=feeder\n' "$mode" >"$TWSCAN_INI"
  keys_to '^Tolvane$' ctrl+s
  local info="图像信息:宽度:874,高度:1240;色深:$word;分辨率:150;本次扫描${n}页,所用时间:"
  wait_for "$E2E_TIMEOUT" "pane 1 reading $info" pane_reads 1 "$info"
}

pdf_written() { [ -s "$1" ] && ! compgen -G "$(dirname "$1")/.*.tmp" >/dev/null; }
check_pdf() { # PDF PAGES: a clean PDF of PAGES images, one a page
  qpdf --check "$1" >"$WORK/qpdf.out" 2>&1 || fail "qpdf --check $1: $(tail -3 "$WORK/qpdf.out")"
  [ "$(pdfimages -list "$1" | awk 'NR > 2' | wc -l)" -eq "$2" ] || fail "$1 holds $(pdfimages -list "$1" | awk 'NR > 2' | wc -l) images, not $2"
  [ "$(pdfinfo "$1" | awk '/^Pages:/ { print $2 }')" -eq "$2" ] || fail "$1 has not $2 pages"
}
# same_jpeg_bytes PDF PAGE...: the PDF's JPEG images are the page files' bytes, in order.
same_jpeg_bytes() {
  local pdf=$1 out=$WORK/extracted i=0
  shift
  rm -rf "$out" && mkdir -p "$out"
  pdfimages -all "$pdf" "$out/img"
  for page in "$@"; do
    cmp -s "$out/$(printf 'img-%03d.jpg' $i)" "$page" || fail "image $i of $pdf is not the bytes of $page"
    i=$((i + 1))
  done
}

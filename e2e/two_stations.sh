#!/usr/bin/env bash
# Two stations scan into one shared folder at the same time, as two machines on one network share
# would: each has its own X server, home and SANE `test` device (slowed like a real feeder) and a
# picture of its own, and both scan ten colour pages from the feeder. Every page keeps a number of
# its own: 20 page files, ten of each picture, none overwritten; with PDF=1 each scan's PDF holds
# exactly that station's pages.
# With "fast" the devices run at full speed, the feeder read ahead of the pages shown, and station b
# is slowed in its JPEG step (a test switch), so that it holds each number long under its TIFF name
# while station a numbers past it: still every number belongs to one page.
# Usage: two_stations.sh PROGRAM [ARTEFACT-DIR] [fast]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/two_stations}")
fast=${3:-}
source "$here/harness.sh"
source "$here/station.sh"
begin_run
SHARED=$WORK/shared
mkdir -p "$SHARED"
trap 'for p in ${STATION_PIDS:-} ${XVFB_PIDS:-}; do kill "$p" 2>/dev/null || true; done; cleanup' EXIT

use_test_scanners "$program"

# start_station NAME DEVICE PICTURE [JPEG-DELAY-MS]: a station of its own (X server, home, SANE
# configuration, program folder) scanning into the shared folder.
start_station() {
  local name=$1 device=$2 picture=$3 jpeg_delay=${4:-0}
  local own=$WORK/$name
  mkdir -p "$own/program"
  WORK=$own slow_test_scanners "$picture" "${fast:+0}"
  start_xvfb
  XVFB_PIDS="${XVFB_PIDS:-} $XVFB_PID"
  export HOME=$own/home XDG_CONFIG_HOME=$own/home/.config XDG_DATA_HOME=$own/home/.local/share
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  unset XDG_DOCUMENTS_DIR
  mkdir -p "$XDG_CONFIG_HOME"
  TWSCAN_INI=$XDG_CONFIG_HOME/twscan/twscan.ini
  feeder_settings "$device"
  cp "$program" "$own/program/OrlCaptureTool"
  # A PDF of each scan as well.
  printf '[Config]\nPDF=1\n' >"$own/program/Tolvane.ini"
  ORL_TEST_JPEG_DELAY_MS=$jpeg_delay "$own/program/OrlCaptureTool" "$SHARED" >"$ARTEFACTS/$name.out" 2>"$ARTEFACTS/$name.err" &
  STATION_PIDS="${STATION_PIDS:-} $!"
  eval "PID_$name=$! DISPLAY_$name=$DISPLAY"
}

start_station a test:0 "Color pattern"
start_station b test:1 "Grid" "${fast:+300}"

# Both windows up, then both scans started as close together as the keys allow.
for name in a b; do
  eval "export DISPLAY=\$DISPLAY_$name"
  wait_window '^Tolvane$'
done
for name in a b; do
  eval "export DISPLAY=\$DISPLAY_$name"
  keys_to '^Tolvane$' ctrl+s
done
note "two stations scan ten pages each into one folder"
twenty_pages() { [ "$(find "$SHARED" -maxdepth 1 -name '[0-9]*.jpg' | wc -l)" -ge 20 ]; }
wait_for 180 "20 pages in the shared folder" twenty_pages
two_pdfs() { [ "$(find "$SHARED" -maxdepth 1 -name '*.pdf' | wc -l)" -ge 2 ]; }
wait_for "$E2E_TIMEOUT" "a PDF of each scan" two_pdfs
sleep 1
for name in a b; do
  eval "export DISPLAY=\$DISPLAY_$name APP_PID=\$PID_$name"
  keys_to '^Tolvane$' alt+f
  xdotool key --delay 120 Up Return
  wait_program_end
  check_exit
done

! grep -l 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$ARTEFACTS"/[ab].err ||
  fail "sanitizer report of a station"
pages=$(whole_pages "$SHARED")
[ "$pages" = "$(printf '%05d.jpg\n' $(seq 20))" ] || fail "page files in the shared folder: $pages"
# The colour pattern is colourful, the grid is not: an overwritten page shifts the count.
colourful=0 order=
for page in $pages; do
  saturation=$(convert "$SHARED/$page" -colorspace HSL -channel G -separate -format '%[fx:int(100*mean)]' info:)
  if [ "$saturation" -gt 20 ]; then colourful=$((colourful + 1)) order+=a; else order+=b; fi
done
note "stations of pages 1 to 20: $order"
[ "$colourful" -eq 10 ] || fail "$colourful colour-pattern pages of 20, not 10"

# Each scan's PDF holds exactly that station's ten pages, in their order, as their own bytes.
pdfs=$(cd "$SHARED" && ls -- *.pdf)
[ "$(wc -l <<<"$pdfs")" -eq 2 ] || fail "PDFs in the shared folder: $pdfs"
for pdf in $pdfs; do
  rm -rf "$WORK/images" && mkdir -p "$WORK/images"
  pdfimages -all "$SHARED/$pdf" "$WORK/images/img"
  # A station's pages are alike: an image is that station's when it is the bytes of its pages only.
  held=
  for image in "$WORK"/images/img-*.jpg; do
    of=
    for page in $pages; do cmp -s "$image" "$SHARED/$page" && of+="${order:$((10#${page%.jpg} - 1)):1}"; done
    held+=$(tr -s ab <<<"$of")
  done
  [ "$held" = aaaaaaaaaa ] || [ "$held" = bbbbbbbbbb ] || fail "$pdf holds the pages of stations $held"
  station=${held:0:1} rest=${order%"${order##*"$station"}"}
  first=${order%%"$station"*}
  [ "$pdf" = "$(printf '%05d-%05d.pdf' $((${#first} + 1)) ${#rest})" ] || fail "$pdf is not named by its first and last page ($order)"
done
note "PDFs: $(tr '\n' ' ' <<<"$pdfs")"
echo "PASS: two stations, one folder: 20 pages, 10 of each station (screenshots in $ARTEFACTS)"

#!/usr/bin/env bash
# A newcomer's first scan on a machine without a scanner: no settings anywhere, SANE finds no device,
# Ctrl+S. The station falls back to SANE's `test` device and scans it as a desk scanner would: colour
# pages at 150 dpi of an A4 area (as much as the device's 200 x 200 mm bed holds) showing the device's
# colour pattern, a few from the feeder, so that the strip fills and the information line counts them.
# Usage: first_scan.sh PROGRAM [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/first_scan}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
# SANE as on a machine without a scanner: no backend listed, so no device is found.
export SANE_CONFIG_DIR=$WORK/sane-none
mkdir -p "$SANE_CONFIG_DIR"
: >"$SANE_CONFIG_DIR/dll.conf"
unset TWSCAN_DEVICE

start_xvfb
fresh_home
cp "$program" "$WORK/OrlCaptureTool"
start_program "$WORK/OrlCaptureTool"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty-station)"
[ ! -e "$TWSCAN_INI" ] || fail "settings stored before the first scan: $(cat "$TWSCAN_INI")"

note "the first scan (Ctrl+S)"
keys_to '^Tolvane$' ctrl+s
wait_for 120 "ten pages from the feeder" pages_done "$SCAN_DIR" 10 jpg
info="图像信息:宽度:1181,高度:1181;"
wait_for "$E2E_TIMEOUT" "pane 1 reading $info" pane_reads 1 "$info"
scanned=$(shot first-scan)
pages=$(cd "$SCAN_DIR" && ls)
[ "$pages" = "$(printf '%05d.jpg\n' $(seq 10))" ] || fail "page files: $pages"
page=$SCAN_DIR/00001.jpg
read -r kind colours dpi width height <<<"$(identify -units PixelsPerInch -format '%m %[colorspace] %x %w %h' "$page")"
note "first page: $kind $colours ${width}x${height} at $dpi dpi"
[ "$kind $colours" = "JPEG sRGB" ] || fail "the first page is $kind $colours, not a colour JPEG"
[ "${dpi%%.*}" = 150 ] || fail "the first page is at $dpi dpi, not 150"
# The bed's whole width and height at 150 dpi: 200 mm is 1181 pixels.
[ "${width}x${height}" = 1181x1181 ] || fail "the first page is ${width}x${height}"
spread=$(convert "$page" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
[ "$spread" -gt 100 ] || fail "the first page is about one colour (spread $spread of 1000)"
[ "$(thumbnails "$scanned")" -ge 3 ] || fail "$(thumbnails "$scanned") thumbnails shown"
[ "$(count_colour "$scanned" "$PAGE_VIEW" 'rgb(255,0,0)' 25)" -gt 500 ] ||
  [ "$(count_colour "$scanned" "$PAGE_VIEW" 'rgb(0,0,255)' 25)" -gt 500 ] ||
  fail "no colours of the pattern in the page view"

quit_by_menu Tolvane
echo "PASS: first scan without a scanner (screenshots in $ARTEFACTS)"

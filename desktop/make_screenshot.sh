#!/usr/bin/env bash
# Makes the README's screenshot: the station on a 1280x800 screen after a scan of ten colour pages
# from SANE's test device into FOLDER (default /home/operator/Documents/scan, a plain working
# folder as an operator would have; it must be empty or missing, and is removed again).
# Usage: desktop/make_screenshot.sh PROGRAM [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
folder=${2:-/home/operator/Documents/scan}
ARTEFACTS=$(mktemp -d)
source "$here/../e2e/harness.sh"
source "$here/../e2e/station.sh"
begin_run
[ ! -e "$folder" ] || [ -z "$(ls -A "$folder")" ] || fail "$folder is not empty"
# The outermost folder this run makes, removed at the end with the pages.
made=$folder
while [ ! -e "$(dirname "$made")" ]; do made=$(dirname "$made"); done
[ -e "$made" ] && made=$folder
trap 'cleanup; rm -rf "$ARTEFACTS" "$made"' EXIT
mkdir -p "$folder"
use_test_scanners "$program"
start_xvfb
fresh_home
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\ndevice=test:0\nmode=colour\nresolution=150\nsource=feeder\n[test:0]\ntest-picture=Color pattern\n' >"$TWSCAN_INI"
cp "$program" "$WORK/OrlCaptureTool"
start_program "$WORK/OrlCaptureTool" "$folder"
wait_window '^Tolvane$'
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot empty)"
keys_to '^Tolvane$' ctrl+s
wait_for 120 "page 00010.jpg" pages_done "$folder" 10 jpg
wait_for "$E2E_TIMEOUT" "the information line" pane_has_text 1
wait_for "$E2E_TIMEOUT" "the path of the last page" pane_reads 2 "$folder/00010.jpg"
# A 128-colour palette keeps the file small.
convert "$(shot scanned)" -colors 128 "$here/screenshot.png"
echo "screenshot: $here/screenshot.png"

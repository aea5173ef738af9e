#!/usr/bin/env bash
# Quitting while the document feeder delivers pages, once by the menu (文件 > 退出) and once by
# SIGTERM as a session ending sends it: the program cancels the page being read, keeps the pages
# already shown, ends with status 0 within 10 seconds and leaves nothing else in the folder. Run
# against a sanitizer build, a use of the frame or the document after they are gone is reported.
# Usage: quit_during_scan.sh PROGRAM [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/quit_during_scan}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
one_slow_feeder "$program"

page_count() { find "$SCAN_DIR" -maxdepth 1 -name '[0-9]*.jpg' | wc -l; }
pages_at_least() { [ "$(page_count)" -ge "$1" ]; }

# scan_then_quit HOW PAGES-BEFORE: starts a scan, waits for two more pages, quits by HOW.
scan_then_quit() {
  local how=$1 before=$2
  start_program "$WORK/OrlCaptureTool"
  wait_window '^Tolvane$'
  MAIN=$WINDOW
  note "scan (Ctrl+S), then quit by $how after two pages"
  keys_to '^Tolvane$' ctrl+s
  wait_for "$E2E_TIMEOUT" "two pages of this scan" pages_at_least $((before + 2))
  local asked=$SECONDS
  if [ "$how" = menu ]; then
    keys_to '^Tolvane$' alt+f
    xdotool key --delay 120 Up Return
  else
    kill -TERM "$APP_PID"
  fi
  wait_program_end
  check_exit
  [ $((SECONDS - asked)) -le 10 ] || fail "quitting by $how took $((SECONDS - asked)) s"
  local pages
  pages=$(whole_pages "$SCAN_DIR")
  local count
  count=$(wc -l <<<"$pages")
  [ "$count" -lt $((before + 10)) ] || fail "the scan was not stopped by $how: $count pages"
  [ "$pages" = "$(printf '%05d.jpg\n' $(seq "$count"))" ] || fail "pages after quitting by $how: $pages"
  note "quit by $how: status 0 after $((SECONDS - asked)) s, $count whole pages, nothing else"
}

scan_then_quit menu 0
scan_then_quit SIGTERM "$(page_count)"
echo "PASS: quit during a scan (screenshots in $ARTEFACTS)"

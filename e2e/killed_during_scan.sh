#!/usr/bin/env bash
# A station killed (SIGKILL, as by a crash or a power cut) at a random moment of a feeder scan, five
# times, and started again on the same folder each time: every page on disk is whole, no page that
# was there before a kill has changed, and the next start leaves no temporary file behind. Odd
# rounds write as on a network share without unnamed temporary files, so that the named temporaries
# a kill leaves are there for the next start to remove.
# Usage: killed_during_scan.sh PROGRAM [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/killed_during_scan}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
one_slow_feeder "$program"
PAGES=$WORK/pages
mkdir -p "$PAGES"

page_digests() { (cd "$PAGES" && find . -maxdepth 1 -name '[0-9]*' -exec md5sum {} + | sort -k2); }
no_temporaries() { [ -z "$(cd "$PAGES" && ls -A | grep '^\.' || true)" ]; }
some_page() { compgen -G "$PAGES/[0-9]*" >/dev/null; }

start_on_pages() {
  start_program "$WORK/OrlCaptureTool" "$PAGES"
  wait_window '^Tolvane$'
  MAIN=$WINDOW
}

for round in 1 2 3 4 5; do
  if [ $((round % 2)) = 1 ]; then export ORL_NAMED_TEMPORARIES=1; else unset ORL_NAMED_TEMPORARIES; fi
  before=$(page_digests)
  start_on_pages
  [ "$round" = 1 ] || no_temporaries || fail "temporaries left after the start of round $round"
  keys_to '^Tolvane$' ctrl+s
  wait_for "$E2E_TIMEOUT" "a page of round $round" some_page
  # Somewhere within the next four pages: reading, converting or putting one in place.
  sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
  kill -KILL "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  left=$(cd "$PAGES" && ls -A | grep -c '^\.' || true)
  note "round $round: killed with $(cd "$PAGES" && ls | wc -l) page files and $left temporaries on disk"
  whole_pages "$PAGES" visible >/dev/null
  now=$(page_digests)
  # Every page that was there before this round is still there, byte for byte.
  [ -z "$before" ] || [ -z "$(comm -23 <(echo "$before") <(echo "$now"))" ] ||
    fail "round $round changed or removed a page: $(comm -23 <(echo "$before") <(echo "$now"))"
  : >"$ARTEFACTS/program.err"
done

note "a sixth start on the folder: no temporary file left"
unset ORL_NAMED_TEMPORARIES
start_on_pages
wait_for "$E2E_TIMEOUT" "the temporaries removed" no_temporaries
whole_pages "$PAGES" >/dev/null
keys_to '^Tolvane$' alt+f
xdotool key --delay 120 Up Return
wait_program_end
check_exit
echo "PASS: killed five times during a scan, every page whole (screenshots in $ARTEFACTS)"

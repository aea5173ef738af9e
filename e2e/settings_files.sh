#!/usr/bin/env bash
# Settings files as they occur on real desktops, each standing in place of both of the station's
# files (Tolvane.ini beside the program, the scanning library's twscan.ini): one its user may not
# read, a folder, a FIFO, a link to /dev/zero, a file larger than 1 MB. The station starts, tells the
# operator once that its settings cannot be saved, and scans; neither file is replaced, also after OK
# in the scanner and settings dialogs. Then two readable files closed to others (0600), their lines
# ending in CR CR LF: saves keep their permissions and every value.
# Root reads any file: for root the station runs without the capabilities that let it read past
# permissions (setpriv drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from its bounding set), so that
# a file of mode 0000 is unreadable to it as to anybody.
# Usage: settings_files.sh PROGRAM [ARTEFACT-DIR]; PROGRAM from a build folder that holds the backend.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/settings_files}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
# One-inch grey pages, one per scan from the flatbed.
export TWSCAN_DEVICE=orlfault:0 ORLFAULT_PAGES=1
start_xvfb

# The station as its user runs it: for root, without reading past permissions.
run_station() {
  if [ "$(id -u)" = 0 ]; then
    start_program setpriv --bounding-set=-dac_override,-dac_read_search "$WORK/OrlCaptureTool"
  else
    start_program "$WORK/OrlCaptureTool"
  fi
}

# put_case KIND FILE: what stands under FILE's name.
put_case() {
  mkdir -p "$(dirname "$2")"
  rm -rf "$2"
  case $1 in
    unreadable) printf '[Config]\nTITLE=Kept\n\n[scan]\ndevice=test:0\n' >"$2" && chmod 000 "$2" ;;
    folder) mkdir -p "$2/inside" ;;
    fifo) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;;
    large) { printf '[scan]\ndevice=test:0\n'; head -c 1100000 /dev/zero | tr '\0' ';'; } >"$2" ;;
  esac
}

# fingerprint FILE: what stands under the name (a replacement is a new inode), and its content or
# link target where this shell may read it.
fingerprint() {
  stat -c '%F %a %s %i %Y' "$1"
  if [ -L "$1" ]; then readlink "$1"; elif [ -f "$1" ] && [ -r "$1" ]; then md5sum <"$1"; elif [ -d "$1" ]; then ls -A "$1"; fi
}

# close_box NAME: waits for a message box of the station, keeps a screenshot of it and closes it.
close_box() {
  local box
  wait_for "$E2E_TIMEOUT" "a message box" other_window
  box=$(other_window)
  note "message box: $(xdotool getwindowname "$box")"
  shot "$1" >/dev/null
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for "$E2E_TIMEOUT" "the message box to close" no_other_window
}

has_page() { compgen -G "$1/[0-9][0-9][0-9][0-9][0-9].jpg" >/dev/null; }

# scan_into TITLE DIR: a scan (Ctrl+S) in the window titled TITLE puts a page into DIR.
scan_into() {
  keys_to "^$1\$" ctrl+s
  wait_for "$E2E_TIMEOUT" "a page scanned into $2" has_page "$2"
}

for kind in unreadable folder fifo zero large; do
  note "case: $kind"
  rm -rf "$WORK/home" "$WORK/Tolvane.ini"
  fresh_home
  cp "$program" "$WORK/OrlCaptureTool"
  put_case "$kind" "$WORK/Tolvane.ini"
  put_case "$kind" "$TWSCAN_INI"
  station_before=$(fingerprint "$WORK/Tolvane.ini")
  scanner_before=$(fingerprint "$TWSCAN_INI")
  run_station
  wait_window '^Tolvane$'
  MAIN=$WINDOW
  # The start tried to store the default folder and title: told once, in a box that does not hold it.
  close_box "$kind-station-notice"
  scan_into Tolvane "$SCAN_DIR"
  if [ "$kind" = unreadable ]; then
    keys_to '^Tolvane$' ctrl+x
    wait_window '^Select scanner$'
    sleep 1 # the list filled
    keys_to '^Select scanner$' Return
    wait_for "$E2E_TIMEOUT" "the scanner dialog to close" no_window '^Select scanner$'
    wait_for "$E2E_TIMEOUT" "the scanning library's notice" has_window '^Scanner$'
    close_box unreadable-scanner-notice
    keys_to '^Tolvane$' ctrl+m
    wait_window '^Scan settings — orlfault:0$'
    keys_to '^Scan settings — orlfault:0$' Return
    wait_for "$E2E_TIMEOUT" "the settings dialog to close" no_window '^Scan settings'
    # The library has told its reason already: neither it nor the station says anything more.
    sleep 2
    shot unreadable-after-settings >/dev/null
    ! other_window >/dev/null || fail "a message box followed the settings dialog: $(xdotool getwindowname "$(other_window)")"
    set_work_folder "$HOME/chosen"
    scan_into Tolvane "$HOME/chosen"
  fi
  quit_by_menu Tolvane
  [ "$(fingerprint "$WORK/Tolvane.ini")" = "$station_before" ] || fail "$kind: Tolvane.ini changed: $(fingerprint "$WORK/Tolvane.ini")"
  [ "$(fingerprint "$TWSCAN_INI")" = "$scanner_before" ] || fail "$kind: twscan.ini changed: $(fingerprint "$TWSCAN_INI")"
  leftovers=$(find "$WORK" "$(dirname "$TWSCAN_INI")" -maxdepth 1 -name '.~*')
  [ -z "$leftovers" ] || fail "$kind: temporaries left: $leftovers"
done

note "case: readable files closed to others, lines ending in CR CR LF"
rm -rf "$WORK/home" "$WORK/Tolvane.ini"
fresh_home
printf '[Config]\r\r\nTITLE="Station 3"\r\r\nPATH=%s\r\r\n' "$HOME/pages" >"$WORK/Tolvane.ini"
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\r\r\ndevice=orlfault:0\r\r\n\r\r\n[test:0]\r\r\n; preset\r\r\ntest-picture="Grid"\r\r\n' >"$TWSCAN_INI"
chmod 600 "$WORK/Tolvane.ini" "$TWSCAN_INI"
run_station
wait_window '^Station 3$'
MAIN=$WINDOW
scan_into 'Station 3' "$HOME/pages"
no_other_window || fail "a message box for readable settings files"
keys_to '^Station 3$' ctrl+x
wait_window '^Select scanner$'
sleep 1
keys_to '^Select scanner$' Return
wait_for "$E2E_TIMEOUT" "the scanner dialog to close" no_window '^Select scanner$'
keys_to '^Station 3$' ctrl+p
keys_to '^设置路径$' ctrl+a
xdotool type --delay 30 "$HOME/other pages"
xdotool key alt+o
wait_for "$E2E_TIMEOUT" "the folder dialog to close" no_window '^设置路径$'
scan_into 'Station 3' "$HOME/other pages"
quit_by_menu 'Station 3'
for file in "$WORK/Tolvane.ini" "$TWSCAN_INI"; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file is now $(stat -c %a "$file")"
done
grep -qxF 'TITLE="Station 3"' "$WORK/Tolvane.ini" || fail "the title changed: $(cat -A "$WORK/Tolvane.ini")"
grep -qxF "PATH=$HOME/other pages" "$WORK/Tolvane.ini" || fail "the folder was not stored: $(cat -A "$WORK/Tolvane.ini")"
grep -qxF 'test-picture="Grid"' "$TWSCAN_INI" || fail "the preset changed: $(cat -A "$TWSCAN_INI")"
! grep -q $'\r' "$WORK/Tolvane.ini" "$TWSCAN_INI" || fail "a CR was kept in a value"
echo "PASS: settings files that cannot be read are kept and told once; saves keep permissions and values (screenshots in $ARTEFACTS)"

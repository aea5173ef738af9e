#!/usr/bin/env bash
# Where the configuration lives, case by case, for the program copied into a folder of its own: a
# folder its user cannot write (as an installed program's) keeps it in the user's own
# Tolvane/Tolvane.ini under the configuration folder, started from the administrator's preset beside
# the program when there is one; a writable folder keeps Tolvane.ini beside the program.
# Usage: read_only_program.sh PROGRAM [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/read_only_program}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run
use_test_scanners "$program"
read_only_possible ||
  skip "no folder can be made read-only here (root needs a mount namespace: unshare -m with CAP_SYS_ADMIN)"
start_xvfb

# new_case NAME ro|rw: a fresh home, and the program alone in a folder BIN, read-only or writable.
new_case() {
  note "case: $1"
  rm -rf "$WORK/home"
  fresh_home
  USER_INI=$XDG_CONFIG_HOME/Tolvane/Tolvane.ini
  BIN=$WORK/$1
  mkdir -p "$BIN"
  cp "$program" "$BIN/OrlCaptureTool"
  MODE=$2
}

# run_program [ARGS...]: the program of the case, in the background.
run_program() {
  if [ "$MODE" = ro ]; then
    start_program in_read_only "$BIN" "$BIN/OrlCaptureTool" "$@"
  else
    start_program "$BIN/OrlCaptureTool" "$@"
  fi
}

# help_names FILE: --help names FILE as the configuration file.
help_names() {
  local help
  if [ "$MODE" = ro ]; then
    help=$(in_read_only "$BIN" "$BIN/OrlCaptureTool" --help)
  else
    help=$("$BIN/OrlCaptureTool" --help)
  fi
  grep -qxF "Configuration file: $1" <<<"$help" || fail "--help names another file: $help"
}

# until_title TITLE: the main window with that caption.
until_title() {
  wait_window "^$1\$"
  MAIN=$WINDOW
}

has_line() { grep -qxF "$2" "$1"; }

new_case no-preset ro
help_names "$USER_INI"
run_program
until_title Tolvane
wait_for "$E2E_TIMEOUT" "TITLE in the user's file" has_line "$USER_INI" TITLE=Tolvane
has_line "$USER_INI" "PATH=$SCAN_DIR" || fail "PATH of the user's file: $(cat "$USER_INI")"
[ -d "$SCAN_DIR" ] || fail "the default scan folder was not made"
[ ! -e "$BIN/Tolvane.ini" ] || fail "a Tolvane.ini appeared beside the program"
shot no-preset >/dev/null
quit_by_menu Tolvane

new_case preset ro
printf '[Config]\nPATH=%s\nTITLE=Station 3\n' "$HOME/preset pages" >"$BIN/Tolvane.ini"
cp "$BIN/Tolvane.ini" "$WORK/preset-as-written"
run_program
until_title 'Station 3'
wait_for "$E2E_TIMEOUT" "the preset's folder" test -d "$HOME/preset pages"
[ ! -e "$SCAN_DIR" ] || fail "the default scan folder was made although the preset names one"
cmp -s "$BIN/Tolvane.ini" "$WORK/preset-as-written" || fail "the preset changed"
quit_by_menu 'Station 3'

# A FIFO where the preset should be is no preset: the start neither waits on it nor copies it.
new_case fifo-preset ro
mkfifo "$BIN/Tolvane.ini"
run_program
until_title Tolvane
wait_for "$E2E_TIMEOUT" "TITLE in the user's file" has_line "$USER_INI" TITLE=Tolvane
[ -p "$BIN/Tolvane.ini" ] || fail "the FIFO beside the program changed"
quit_by_menu Tolvane

new_case user-file-wins ro
printf '[Config]\nPATH=%s\nTITLE=Preset\n' "$HOME/preset pages" >"$BIN/Tolvane.ini"
mkdir -p "$(dirname "$USER_INI")"
printf '[Config]\nPATH=%s\nTITLE=Mine\n' "$HOME/my pages" >"$USER_INI"
help_names "$USER_INI"
run_program
until_title Mine
wait_for "$E2E_TIMEOUT" "the user's folder" test -d "$HOME/my pages"
[ ! -e "$HOME/preset pages" ] || fail "the preset's folder was made although the user's file names another"
quit_by_menu Mine

new_case dialog-survives-restart ro
chosen="$HOME/chosen folder/pages"
run_program
until_title Tolvane
set_work_folder "$chosen"
wait_for "$E2E_TIMEOUT" "the chosen folder made" test -d "$chosen"
has_line "$USER_INI" "PATH=$chosen" || fail "the chosen folder is not in the user's file: $(cat "$USER_INI")"
quit_by_menu Tolvane
# Only the stored PATH can make the start-up create this folder again.
rm -rf "$chosen"
run_program
until_title Tolvane
wait_for "$E2E_TIMEOUT" "the chosen folder made again at start" test -d "$chosen"
quit_by_menu Tolvane

new_case writable-folder rw
help_names "$BIN/Tolvane.ini"
run_program
until_title Tolvane
wait_for "$E2E_TIMEOUT" "TITLE in Tolvane.ini beside the program" has_line "$BIN/Tolvane.ini" TITLE=Tolvane
has_line "$BIN/Tolvane.ini" "PATH=$SCAN_DIR" || fail "PATH beside the program: $(cat "$BIN/Tolvane.ini")"
[ ! -e "$XDG_CONFIG_HOME/Tolvane" ] || fail "a user's configuration folder appeared for a writable program folder"
quit_by_menu Tolvane

echo "PASS: configuration of a read-only and a writable program folder (screenshots in $ARTEFACTS)"

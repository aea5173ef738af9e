#!/usr/bin/env bash
# Installs the station from a build folder into a temporary prefix, checks what landed there (the
# program, the libraries and the plugin with run paths inside the prefix, the desktop entry and the
# icons), asks the installed program for --help and --version without a display, then makes the
# prefix read-only, as an installed program's folder is to its user, and runs the program in Xvfb:
# a new working folder set in the work-folder dialog outlives a restart, and the page scanned after
# it from SANE's `test` device lands there.
# Usage: install_and_scan.sh BUILD-DIR [ARTEFACT-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
ARTEFACTS=$(realpath -m "${2:-$PWD/e2e-artefacts/install_and_scan}")
source "$here/harness.sh"
source "$here/station.sh"
begin_run

prefix=$WORK/prefix
note "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$ARTEFACTS/install.log" 2>&1 || fail "install failed (see install.log)"
libdir=$(cd "$prefix" && dirname "$(find . -path '*/orlstation/libOrlClassLib.so*' | head -1)")
[ "$libdir" != . ] || fail "no library folder orlstation in the prefix"
program=$prefix/bin/OrlCaptureTool
for file in bin/OrlCaptureTool "$libdir"/libOrlView.so "$libdir"/libOrlClassLib.so "$libdir"/libOrlGdiPlus.so \
  "$libdir"/libtwscan.so share/applications/orlcapturetool.desktop; do
  compgen -G "$prefix/$file*" >/dev/null || fail "not installed: $file"
done
for size in 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/orlcapturetool.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon of $size pixels missing"
done
grep -qx 'Categories=Graphics;Scanning;' "$prefix/share/applications/orlcapturetool.desktop" || fail "desktop categories"
grep -qx 'Exec=OrlCaptureTool %f' "$prefix/share/applications/orlcapturetool.desktop" || fail "desktop Exec line"
# The PDF control is installed wherever the build made one.
if compgen -G "$build/platform/pdfcontrol/libOrl*Control.so" >/dev/null; then
  compgen -G "$prefix/$libdir/libOrl*Control.so" >/dev/null || fail "the PDF control plugin is not installed"
fi

note "run paths: every library of the station found inside the prefix"
for binary in "$program" "$prefix/$libdir"/*.so; do
  deps=$(env -u LD_LIBRARY_PATH ldd "$binary")
  ! grep -q 'not found' <<<"$deps" || fail "$binary: $(grep 'not found' <<<"$deps")"
  own=$(grep -E 'lib(Orl[A-Za-z]*|twscan)\.so' <<<"$deps" || true)
  ! grep -v "=> $prefix/" <<<"$own" | grep -q . || fail "$binary uses libraries outside the prefix: $own"
done

start_xvfb
fresh_home
export SANE_CONFIG_DIR=${SANE_CONFIG_DIR:-$here/../platform/twscan/tests/sane}
export LSAN_OPTIONS=suppressions=$here/lsan.supp
mkdir -p "$(dirname "$TWSCAN_INI")"
printf '[scan]\ndevice=test\nmode=colour\nresolution=100\nsource=flatbed\n' >"$TWSCAN_INI"

# The installed program runs with its prefix read-only; where that cannot be had, writable, and the
# configuration then stays beside the program.
run=()
ini=$prefix/bin/Tolvane.ini
if read_only_possible; then
  run=(in_read_only "$prefix")
  ini=$XDG_CONFIG_HOME/Tolvane/Tolvane.ini
else
  note "the prefix stays writable: no folder can be made read-only here (root needs unshare -m)"
fi

note "--help and --version on standard output, without a display"
help=$(
  unset DISPLAY WAYLAND_DISPLAY
  "${run[@]}" "$program" --help
) || fail "--help failed"
grep -q 'Usage: OrlCaptureTool' <<<"$help" || fail "--help printed: $help"
grep -qxF "Configuration file: $ini" <<<"$help" || fail "--help names another configuration file: $help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || fail "--version failed"
[ "$version" = "OrlCaptureTool 1.0" ] || fail "--version printed: $version"

note "the installed program: a new working folder set in the dialog"
chosen="$HOME/operator pages"
start_program "${run[@]}" "$program"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "TITLE in $ini" grep -qx 'TITLE=Tolvane' "$ini"
[ "$ini" = "$prefix/bin/Tolvane.ini" ] || [ ! -e "$prefix/bin/Tolvane.ini" ] || fail "Tolvane.ini written into the prefix"
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
set_work_folder "$chosen"
wait_for "$E2E_TIMEOUT" "PATH in $ini" grep -qxF "PATH=$chosen" "$ini"
quit_by_menu Tolvane

note "started again, the installed program scans into the new folder"
start_program "${run[@]}" "$program"
wait_window '^Tolvane$'
MAIN=$WINDOW
wait_for "$E2E_TIMEOUT" "the empty views painted" views_painted
find_layout "$(shot installed-station)"
keys_to '^Tolvane$' ctrl+s
wait_for 60 "page 00001.jpg in the new folder" pages_done "$chosen" 1 jpg
wait_for "$E2E_TIMEOUT" "the information line" pane_has_text 1
shot installed-scan >/dev/null
[ "$(identify -format '%m' "$chosen/00001.jpg")" = JPEG ] || fail "00001.jpg is not a JPEG"
no_page_files "$SCAN_DIR" || fail "a page went to the default scan folder"
quit_by_menu Tolvane
echo "PASS: install and scan (screenshots in $ARTEFACTS)"

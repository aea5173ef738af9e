# What the station's window looks like to the end-to-end runs: where the views and the status panes
# are, and conditions on them read from screenshots. Sourced after harness.sh.

VIEW_GREY='rgb(212,208,200)'   # background of the page view and the strip

# The build folder of a program built in the tree (<build>/capture/OrlCaptureTool).
build_of() { dirname "$(dirname "$1")"; }
RENDER_TEXT=${RENDER_TEXT:-}

# SANE sees the `test` device and the project's fault backend unless the caller chose otherwise.
use_test_scanners() {
  RENDER_TEXT=${RENDER_TEXT:-$(build_of "$1")/e2e/e2e_render_text}
  export SANE_CONFIG_DIR=${SANE_CONFIG_DIR:-$here/../platform/twscan/tests/sane}
  local backends
  backends=$(build_of "$1")/platform/twscan/tests/backends
  export LD_LIBRARY_PATH=${LD_LIBRARY_PATH:-$backends}
  export LSAN_OPTIONS=suppressions=$here/lsan.supp
}

# slow_test_scanners [PICTURE] [DELAY-US]: a SANE configuration of the run's own whose `test` devices
# deliver their pages slowly, as a real feeder does (about half a second for a colour page at 150 dpi),
# showing PICTURE. Call before use_test_scanners.
slow_test_scanners() {
  local picture=${1:-Color pattern}
  local dir=$WORK/sane-${picture// /-}
  mkdir -p "$dir"
  echo test >"$dir/dll.conf"
  printf 'number_of_devices 2\ntest-picture "%s"\nread-limit true\nread-limit-size 16384\nread-delay true\nread-delay-duration %s\n' \
    "$picture" "${2:-10000}" >"$dir/test.conf"
  export SANE_CONFIG_DIR=$dir
}

# feeder_settings DEVICE: colour pages at 150 dpi from the document feeder of DEVICE.
feeder_settings() {
  mkdir -p "$(dirname "$TWSCAN_INI")"
  printf '[scan]\ndevice=%s\nmode=colour\nresolution=150\nsource=feeder\n' "$1" >"$TWSCAN_INI"
}

# one_slow_feeder PROGRAM: one station whose `test:0` feeds colour pages slowly: its X server, a
# fresh home, and PROGRAM copied to $WORK/OrlCaptureTool (beside a Tolvane.ini of its own).
one_slow_feeder() {
  slow_test_scanners
  use_test_scanners "$1"
  start_xvfb
  fresh_home
  feeder_settings test:0
  cp "$1" "$WORK/OrlCaptureTool"
}

# whole_pages DIR [visible]: every entry of DIR (every visible one with "visible": hidden
# temporaries may stand beside) is a page file and every page is a whole image; prints the names.
whole_pages() {
  local name listing=-A
  [ "${2:-}" != visible ] || listing=-1
  for name in $(cd "$1" && ls $listing); do
    # A scan's PDF document beside its pages, and the records of PDFs not written yet.
    [[ $name =~ ^[0-9]{5,}-[0-9]{5,}\.pdf$ ]] && continue
    [ "$name" = .pending ] && [ -d "$1/$name" ] && continue
    [[ $name =~ ^[0-9]{5}\.(jpg|tif)$ ]] || fail "not a page file in $1: $name"
    identify -regard-warnings "$1/$name" >/dev/null 2>&1 || fail "$name is not a whole image"
    echo "$name"
  done
}

# A screenshot for a check, not kept.
peek() {
  local file=$WORK/peek.png
  import -window root "$file"
  echo "$file"
}

# find_layout IMAGE: the views fill the grey area between the toolbar and the status bar; the strip
# is its left 140 pixels. Sets VIEW_TOP, VIEW_BOTTOM, STRIP, STRIP_X, STRIP_TOP_THUMB, PAGE_VIEW,
# PANE1 and PANE2 (crop geometries).
find_layout() {
  local box screen_w w h x y
  box=$(convert "$1" -fill black +opaque "$VIEW_GREY" -fill white -opaque "$VIEW_GREY" -format '%@' info:)
  screen_w=$(identify -format '%w' "$1")
  IFS='x+' read -r w h x y <<<"$box"
  [ "$h" -gt 300 ] || fail "no view area found ($box)"
  VIEW_TOP=$y
  VIEW_BOTTOM=$((y + h - 1))
  STRIP_X=0
  STRIP="124x$((h - 20))+0+$y"           # without its scroll bars
  STRIP_TOP_THUMB="124x160+0+$y"
  PAGE_VIEW="$((screen_w - 150))x${h}+150+$y"
  PANE1="580x12+165+$((VIEW_BOTTOM + 7))"
  PANE2="$((screen_w - 780))x12+770+$((VIEW_BOTTOM + 7))"
  note "views between y=$VIEW_TOP and y=$VIEW_BOTTOM"
}

# The empty views cover more than half of the screen.
views_painted() {
  local grey
  grey=$(count_colour "$(peek)" "${E2E_SCREEN}+0+0" "$VIEW_GREY" 1)
  [ "$grey" -gt $((${E2E_SCREEN%x*} * ${E2E_SCREEN#*x} / 2)) ]
}

# pane_edges IMAGE: along a row of the status bar above the panes' text, the x of each pane's left
# (light) and right (dark) edge, as "L2 R151 ...". Call find_layout first.
pane_edges() {
  convert "$1" -crop "$(identify -format '%w' "$1")x1+0+$((VIEW_BOTTOM + 6))" +repage txt:- |
    awk -F'[,:]' '/^[0-9]/ { if (/#FFFFFF/) e = e " L" $1; else if (/#9F9F9F/) e = e " R" $1 } END { print substr(e, 2) }'
}

# Text pixels (dark) in status pane 1 or 2 of a fresh screenshot.
pane_has_text() {
  local geometry=$PANE1
  [ "$1" = 2 ] && geometry=$PANE2
  [ "$(count_colour "$(peek)" "$geometry" black 35)" -gt 20 ]
}

# signature GEOMETRY IMAGE: a digest of the pixels of a crop.
signature() { convert "$2" -crop "$1" +repage rgb:- | md5sum | cut -d' ' -f1; }
pane_signature() {
  if [ "$1" = 2 ]; then signature "$PANE2" "$2"; else signature "$PANE1" "$2"; fi
}
pane_changed() { [ "$(pane_signature "$1" "$(peek)")" != "$2" ]; }
strip_is() { [ "$(signature "$STRIP" "$(peek)")" = "$1" ]; }

# Black pixels of the page view: the test device's page is solid black.
page_pixels() { count_colour "$1" "$PAGE_VIEW" black 10; }
page_is_more() { [ "$(page_pixels "$(peek)")" -gt $(($1 * 105 / 100)) ]; }
page_is_less() { [ "$(page_pixels "$(peek)")" -lt $(($1 * 95 / 100)) ]; }
page_is_about() {
  local now
  now=$(page_pixels "$(peek)")
  [ "$now" -gt $(($1 * 97 / 100)) ] && [ "$now" -lt $(($1 * 103 / 100)) ]
}

# Thumbnails in view: blocks that are not the background going down a column of the strip right of
# the captions; a block ends only at a gap of 8 background pixels (a grey page has pixels of the
# background's colour too).
thumbnails() {
  local h=${STRIP#*x}
  h=${h%%+*}
  convert "$1" -crop "1x${h}+$((STRIP_X + 100))+${VIEW_TOP}" +repage -fuzz 3% -fill white -opaque "$VIEW_GREY" \
    -fill black +opaque white txt:- |
    awk 'BEGIN { gap = 8 } /^[0-9]/ { if ($0 ~ /#000000/) { if (gap >= 8) n++; gap = 0 } else gap++ } END { print n + 0 }'
}

# scroll_strip end|start: pages the strip through clicks in its scroll bar's trough (the strip
# takes them once the scan has enabled it again).
scroll_strip() {
  local y=$((VIEW_TOP + 25))
  [ "$1" = end ] && y=$((VIEW_BOTTOM - 40))
  xdotool mousemove --sync $((STRIP_X + 133)) "$y"
  xdotool click --repeat 12 --delay 60 1
}

views_empty() {
  local img
  img=$(peek)
  [ "$(count_colour "$img" "$PAGE_VIEW" black 10)" -lt 50 ] && [ "$(count_colour "$img" "$STRIP" black 10)" -lt 50 ]
}

# pages_done DIR N EXT: page N is written under EXT and no TIFF of the scan is left.
pages_done() {
  [ -s "$1/$(printf '%05d' "$2").$3" ] || return 1
  ! compgen -G "$1/*.tif" >/dev/null
}
no_page_files() { ! compgen -G "$1/[0-9][0-9][0-9][0-9][0-9].*" >/dev/null; }

# A visible window other than the main window (a message box); its id on stdout.
other_window() { xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$MAIN" | tail -1 | grep .; }
no_other_window() { ! other_window; }

program_ended() { ! app_running; }

# Waits for the program to end; a program that hangs leaves its threads' stacks in the artefacts.
wait_program_end() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while app_running; do
    if [ "$SECONDS" -ge "$end" ]; then
      command -v gdb >/dev/null &&
        gdb -p "$APP_PID" -batch -ex 'thread apply all bt' >"$ARTEFACTS/program.stacks" 2>&1
      fail "the program did not end within ${E2E_TIMEOUT}s (stacks in $ARTEFACTS/program.stacks)"
    fi
    sleep 0.2
  done
}
check_exit() {
  local rc=0
  wait "$APP_PID" || rc=$?
  APP_PID=
  [ "$rc" -eq 0 ] || fail "the program ended with status $rc (see $ARTEFACTS/program.err)"
  if grep -q 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$ARTEFACTS/program.err"; then
    fail "sanitizer report in $ARTEFACTS/program.err"
  fi
}
strip_has_red() { [ "$(count_colour "$(peek)" "$STRIP" 'rgb(255,0,0)' 20)" -gt 100 ]; }
first_thumb_framed() { [ "$(count_colour "$(peek)" "$STRIP_TOP_THUMB" 'rgb(255,0,0)' 20)" -gt 100 ]; }
page_changed_from() { ! page_is_about "$1"; }

# pane_reads 1|2 TEXT [SCREENSHOT]: the status pane begins with TEXT, now or in SCREENSHOT. The text
# is drawn in the program's own font by e2e_render_text and looked for in a screenshot of the pane;
# the best match must start at the pane's left and differ little (a wrong digit or word scores about
# 0.08 and more).
pane_reads() {
  local screen_w geometry result score x image=${3:-$(peek)}
  screen_w=$(identify -format '%w' "$image")
  geometry="620x20+150+$((VIEW_BOTTOM + 3))"
  [ "$1" = 2 ] && geometry="$((screen_w - 760))x20+760+$((VIEW_BOTTOM + 3))"
  [ -x "$RENDER_TEXT" ] || fail "no text renderer at $RENDER_TEXT (build the target e2e_render_text)"
  "$RENDER_TEXT" "$2" "$WORK/text.png" 2>/dev/null || fail "cannot render: $2"
  convert "$WORK/text.png" -colorspace Gray -trim +repage -auto-level "$WORK/text-gray.png"
  convert "$image" -crop "$geometry" +repage -colorspace Gray -auto-level "$WORK/pane-gray.png"
  result=$(compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$WORK/pane-gray.png" \
    "$WORK/text-gray.png" null: 2>&1 | tail -1)
  # "3312.21 (0.0505411) @ 13,4"
  score=$(sed -n 's/.*(\([0-9.e-]*\)) @ \([0-9]*\),.*/\1/p' <<<"$result")
  x=$(sed -n 's/.*) @ \([0-9]*\),.*/\1/p' <<<"$result")
  LAST_PANE_MATCH="$result"
  [ -n "$score" ] && [ "$x" -lt 30 ] && awk -v s="$score" 'BEGIN { exit !(s < 0.065) }'
}

# set_work_folder FOLDER: types FOLDER into the work-folder dialog (Ctrl+P) and presses its OK.
set_work_folder() {
  keys_to '^Tolvane$' ctrl+p
  keys_to '^设置路径$' ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key alt+o
  wait_for "$E2E_TIMEOUT" "the folder dialog to close" no_window '^设置路径$'
}

# quit_by_menu TITLE: 退出 from the 文件 menu of the main window titled TITLE; the program ends cleanly.
quit_by_menu() {
  keys_to "^$1\$" alt+f
  xdotool key --delay 120 Up Return
  wait_program_end
  check_exit
}

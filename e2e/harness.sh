# Helpers of the end-to-end runs, sourced by the scenario scripts: an X server of the run's own, the
# program started with a fresh home, waits on conditions, keys and clicks through XTEST, and
# screenshots kept as artefacts. Every wait has a timeout; nothing relies on a fixed sleep alone.

E2E_TIMEOUT=${E2E_TIMEOUT:-60}   # seconds for one condition; generous for a loaded machine
E2E_SCREEN=${E2E_SCREEN:-1280x800}

exec 9>&2   # the run's own error output, also for failures inside conditions whose output is hidden

fail() {
  echo "FAIL: $*" >&9
  # A sanitizer stops the program with its report; show where it begins.
  [ ! -s "${ARTEFACTS:-}/program.err" ] ||
    grep -m1 -A12 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' "$ARTEFACTS/program.err" >&9 || true
  if [ -n "${ARTEFACTS:-}" ]; then
    shot "failure" >/dev/null 2>&1 || true
    [ ! -e "${WORK:-}/xvfb.log" ] || cp "$WORK/xvfb.log" "$ARTEFACTS/"
  fi
  exit 1
}
note() { echo "-- $*"; }
# skip REASON: ends the run as skipped (ctest's SKIP_RETURN_CODE).
skip() {
  echo "SKIP: $*"
  exit 77
}

# The artefact folder is the caller's: only the files of an earlier run are removed from it.
fresh_artefacts() {
  mkdir -p "$ARTEFACTS"
  rm -f "$ARTEFACTS"/[0-9][0-9]-*.png "$ARTEFACTS"/program.{out,err,stacks} "$ARTEFACTS"/install.log
}

# Every run: fresh artefacts, a scratch folder of its own, and everything it started ended on exit.
begin_run() {
  fresh_artefacts
  WORK=$(mktemp -d)
  trap cleanup EXIT
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || fail "timed out after ${limit}s waiting for: $what"
    sleep 0.2
  done
}

# A display number is free when no server holds its lock file or listens on its socket; a server that
# is still going away may keep its abstract socket after its lock file is gone.
display_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ] && ! grep -q "/tmp/.X11-unix/X$1\$" /proc/net/unix
}

# Starts Xvfb with a screen of E2E_SCREEN pixels on a free display number from 100 up, clear of the
# displays people and other tests use.
start_xvfb() {
  local number
  for number in $(seq 100 199); do
    display_free "$number" || continue
    # -noreset: by default the server resets when its last client leaves, and a program that connects
    # during the reset finds no display and aborts.
    Xvfb ":$number" -screen 0 "${E2E_SCREEN}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=:$number
    local end=$((SECONDS + 30))
    while kill -0 "$XVFB_PID" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
      # The server that answers must be ours: when another run took the number first, its server
      # answers while ours gives up on the lock file.
      xdpyinfo >/dev/null 2>&1 && [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$XVFB_PID" ] && return 0
      sleep 0.2
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "Xvfb did not start (see $WORK/xvfb.log)"
}

# Fresh home for one run: the class library's settings, the scanning library's settings and the
# default scan folder all start empty.
fresh_home() {
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
  unset XDG_DOCUMENTS_DIR
  mkdir -p "$XDG_CONFIG_HOME"
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  SCAN_DIR="$HOME/Documents/My Pictures/scan"
  TWSCAN_INI=$XDG_CONFIG_HOME/twscan/twscan.ini
}

# start_program PROGRAM [ARGS...]: runs PROGRAM in the background; its output goes to the artefacts.
start_program() {
  xdpyinfo >/dev/null 2>&1 || fail "the X server $DISPLAY does not answer (see xvfb.log)"
  "$@" >"$ARTEFACTS/program.out" 2>"$ARTEFACTS/program.err" &
  APP_PID=$!
}

app_running() { kill -0 "$APP_PID" 2>/dev/null; }

# Stops what the run started, by process id.
cleanup() {
  [ -z "${APP_PID:-}" ] || kill "$APP_PID" 2>/dev/null || true
  [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "${WORK:-}" ] || { chmod -R u+w "$WORK" 2>/dev/null || true; rm -rf "$WORK"; }
}

# A folder the program cannot write, as an installed program's folder is to its user. Root writes any
# folder whatever its permissions, so for root the folder is mounted read-only (a bind mount in a
# mount namespace of the program's own, which needs CAP_SYS_ADMIN); anybody else loses the write
# permission (given back at cleanup).
# in_read_only DIR COMMAND [ARGS...]: becomes COMMAND with DIR read-only; call it in a subshell or
# through start_program, whose process id is then the program's.
in_read_only() {
  local dir=$1
  shift
  [ "$(id -u)" != 0 ] ||
    exec unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' \
      sh "$dir" "$@"
  chmod -R a-w "$dir"
  exec "$@"
}

# read_only_possible: whether this machine lets a run make a folder read-only for a program.
read_only_possible() {
  local probe=$WORK/read-only-probe
  mkdir -p "$probe"
  (in_read_only "$probe" sh -c '! touch "$1/file"' sh "$probe") 2>/dev/null
}

# window_named REGEX: the id of a visible window whose title matches, on stdout.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# A window of the program, or an early end if the program has ended.
window_or_end() {
  has_window "$1" && return 0
  [ -z "${APP_PID:-}" ] || app_running ||
    fail "the program ended (see $ARTEFACTS/program.err, which ends: $(tail -n 4 "$ARTEFACTS/program.err" 2>/dev/null))"
  return 1
}

# wait_window REGEX: waits for the window and sets WINDOW to its id.
wait_window() {
  wait_for "$E2E_TIMEOUT" "a window titled '$1'" window_or_end "$1"
  WINDOW=$(window_named "$1")
}

# keys_to REGEX KEY...: focuses the window titled REGEX and types the keys through XTEST
# (without a window manager Qt takes only real input, not events sent to one window).
keys_to() {
  local title=$1
  shift
  wait_window "$title"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
  [ "$#" -eq 0 ] || xdotool key --delay 80 "$@"
}

# type_to REGEX TEXT: types TEXT into the focused field of that window.
type_to() {
  wait_window "$1"
  xdotool windowfocus --sync "$WINDOW"
  xdotool type --delay 40 "$2"
}

# click_at X Y: a left click at screen coordinates.
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }

# shot NAME: screenshot of the whole screen into the artefacts; prints its path.
shot() {
  # Numbered by the shots already taken, so that a shot taken in a command substitution counts too.
  local taken
  taken=$(find "$ARTEFACTS" -maxdepth 1 -name '*.png' | wc -l)
  local file=$ARTEFACTS/$(printf '%02d' $((taken + 1)))-$1.png
  import -window root "$file"
  echo "$file"
}

# count_colour IMAGE GEOMETRY COLOUR [FUZZ%]: pixels of COLOUR inside the crop WxH+X+Y, a whole number
# even past a million (ImageMagick writes 1.9e+06 by default).
count_colour() {
  convert "$1" -precision 15 -crop "$2" +repage -fuzz "${4:-8}%" -fill white +opaque "$3" -fill black -opaque "$3" \
    -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

# mean_of IMAGE GEOMETRY: mean brightness 0..255 of a crop.
mean_of() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*mean+0.5)]' info:; }

# pixel IMAGE X Y: the colour of one pixel as srgb(r,g,b).
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

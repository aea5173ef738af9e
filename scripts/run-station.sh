#!/usr/bin/env bash
# Set-up, build, and start the capture program. Arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-station: no display found (DISPLAY is not set); start it on a desktop, or headless with: xvfb-run -a scripts/run-station.sh" >&2
  exit 1
fi
exec "$root/build/capture/OrlCaptureTool" "$@"

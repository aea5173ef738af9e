#!/usr/bin/env bash
# Builds and runs the scanning library's benchmark: 200 x 200 mm pages at 300 dpi from SANE's "test"
# device, colour and black-and-white, written by the library vs `scanimage --batch --format=tiff`.
# Usage: platform/twscan/bench/run-bench.sh [build-dir] [rounds]
# Prints milliseconds per page (median of the rounds) for three test pictures and the ratio against its
# target, marking a ratio over target with OVER; exits nonzero only when a round failed to scan.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-"$root/build"}
rounds=${2:-7}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target twscan_bench
SANE_CONFIG_DIR="$root/platform/twscan/tests/sane" "$build/platform/twscan/bench/twscan_bench" "$rounds"

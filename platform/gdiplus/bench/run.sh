#!/usr/bin/env bash
# Builds and runs the imaging API's page benchmark (release build), which draws an A4 page at
# 300 dpi and prints its times and ratios against djpeg, cjpeg and tiffcp measured in the same run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-gdiplus-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target gdiplus_page_benchmark -j2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/platform/gdiplus/bench/gdiplus_page_benchmark" "$work"

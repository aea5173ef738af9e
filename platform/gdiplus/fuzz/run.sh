#!/usr/bin/env bash
# Short libFuzzer runs of the imaging API under AddressSanitizer and UndefinedBehaviorSanitizer.
# Configures its own clang build folder, builds the fuzz targets, writes the seed corpus and runs
# each target for FUZZ_SECONDS (default 20) seconds on it, with the test images as further seeds.
# Exits non-zero on any crash or sanitizer report.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-gdiplus-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORL_FUZZ=ON -DORL_SANITIZE=ON -DORL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target gdiplus_fuzz_load gdiplus_fuzz_seeds -j2

fuzz="$build/platform/gdiplus/fuzz"
corpus="$fuzz/corpus-run"
rm -rf "$corpus" && mkdir -p "$corpus"
"$fuzz/gdiplus_fuzz_seeds" "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in gdiplus_fuzz_load; do
    echo "fuzz: $target for ${seconds}s"
    "$fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1536 \
        -artifact_prefix="$fuzz/$target-" "$corpus" "$root/platform/gdiplus/tests/data"
done

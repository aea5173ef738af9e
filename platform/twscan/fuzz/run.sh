#!/usr/bin/env bash
# A short libFuzzer run of the scanning library's readers of its helper's replies (and of the page
# files it checks) under AddressSanitizer and UndefinedBehaviorSanitizer. Configures its own clang
# build folder (or shares FUZZ_BUILD_DIR with the other runs), builds the target, writes the seed
# corpus and runs it for FUZZ_SECONDS (default 20) seconds. Exits non-zero on any crash or sanitizer
# report.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-twscan-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORL_FUZZ=ON -DORL_SANITIZE=ON -DORL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target twscan_fuzz_replies twscan_fuzz_seeds -j2

fuzz="$build/platform/twscan/fuzz"
corpus="$fuzz/corpus-run"
rm -rf "$corpus" && mkdir -p "$corpus"
"$fuzz/twscan_fuzz_seeds" "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
echo "fuzz: twscan_fuzz_replies for ${seconds}s"
"$fuzz/twscan_fuzz_replies" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1536 \
    -artifact_prefix="$fuzz/twscan_fuzz_replies-" "$corpus"

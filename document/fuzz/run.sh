#!/usr/bin/env bash
# A short libFuzzer run of the page-to-PDF road under AddressSanitizer and UndefinedBehaviorSanitizer.
# Configures its own clang build folder (or shares FUZZ_BUILD_DIR with the imaging API's run), builds
# the target and runs it for FUZZ_SECONDS (default 20) seconds, seeded with the hostile and good test
# images of this library and of the imaging API. Exits non-zero on any crash or sanitizer report.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-document-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORL_FUZZ=ON -DORL_SANITIZE=ON -DORL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target document_fuzz_pdf -j2

fuzz="$build/document/fuzz"
corpus="$fuzz/corpus-run"
rm -rf "$corpus" && mkdir -p "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
echo "fuzz: document_fuzz_pdf for ${seconds}s"
"$fuzz/document_fuzz_pdf" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1536 \
    -artifact_prefix="$fuzz/document_fuzz_pdf-" "$corpus" "$root/document/tests/data" "$root/platform/gdiplus/tests/data"

#!/usr/bin/env bash
# Set-up, build and every test of the station, as CI runs them:
#   1. the normal build and all its tests (unit, offscreen window, Xvfb end-to-end);
#   2. its Debian packages, unpacked and checked, and the example host program built against them;
#   3. the same tests built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   4. the scanning tests (the scanning library's and the station's scan worker in its window) under
#      ThreadSanitizer;
#   5. short libFuzzer runs of the image decoders, the page-to-PDF road and the scanning library's
#      readers of its helper's replies.
# ORL_QUICK=1 runs stage 1 only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# Each stage's minutes, printed as a table when the command ends (passed or not), so that a slow
# stage shows at once.
stage_names=()
stage_starts=()
stage() {
    printf '\n=== %s (%s)\n' "$1" "$(date +%H:%M:%S)"
    stage_names+=("$1")
    stage_starts+=("$(date +%s)")
}
minutes() { awk -v name="$1" -v seconds="$2" 'BEGIN { printf "%-60s %7.1f\n", name, seconds / 60 }'; }
stage_minutes() {
    local status=$? now i end
    now=$(date +%s)
    printf '\n%-60s %7s\n' "stage" "minutes"
    for i in "${!stage_names[@]}"; do
        end=${stage_starts[i + 1]:-$now}
        minutes "${stage_names[i]}" $((end - stage_starts[i]))
    done
    minutes "whole run" $((now - ${stage_starts[0]:-$now}))
    [ "$status" = 0 ] || printf 'failed in: %s\n' "${stage_names[-1]:-}"
    return "$status"
}
trap stage_minutes EXIT

# SANE's own `test` backend can hang when it stops its reader thread at the end of a page (it cancels
# the thread asynchronously, and the thread can die holding a malloc lock). Only the tests that scan
# pages from that device can be caught by it; a run of theirs that hangs into its timeout gets one
# more try. Every other test must pass the first time.
sane_test_device_tests='^(twscan_scan_test|twscan_dialog_test|TestDevice\..*|e2e_(operator_session|install_and_scan|quit_during_scan|two_stations|killed_during_scan|first_scan))$'

ctest_in() {
    ctest --test-dir "$1" --output-on-failure --timeout 600 -j "$jobs" "${@:2}"
}

# run_ctest DIR [REGEX]: the tests of DIR whose names match REGEX (all by default).
run_ctest() {
    local dir=$1 only=${2:-.}
    ctest_in "$dir" -R "$only" -E "$sane_test_device_tests"
    # ctest takes one -R: the names that match both patterns, escaped, as one pattern.
    local retried
    retried=$(ctest --test-dir "$dir" -N -R "$only" | sed -n 's/^ *Test *#[0-9]*: //p' |
        grep -E "$sane_test_device_tests" | sed 's/[.]/[.]/g' | paste -sd'|' || true)
    [ -z "$retried" ] || ctest_in "$dir" -R "^(${retried})\$" --repeat until-pass:2
}

stage "set-up"
"$root/scripts/setup.sh"

stage "build"
"$root/scripts/build.sh" "$root/build"
stage "tests"
run_ctest "$root/build"

[ "${ORL_QUICK:-0}" = 1 ] && exit 0

stage "Debian packages"
"$root/packaging/check_packages.sh" "$root/build"

stage "sanitizer build (address, undefined behaviour)"
"$root/scripts/build.sh" "$root/build-asan" -DORL_SANITIZE=ON -DORL_BENCHMARKS=OFF
stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest "$root/build-asan"

stage "scanning tests under ThreadSanitizer"
ORL_TARGETS="twscan_unit_test twscan_scan_test twscan_fault_test twscan_dialog_test sane-orlfault capture_station_test" \
    "$root/scripts/build.sh" "$root/build-tsan" -DORL_TSAN=ON -DORL_BENCHMARKS=OFF
run_ctest "$root/build-tsan" '^(twscan_(unit|scan|fault|dialog)_test|(ScanWorker|ScanThread|TestDevice|ContinuousScan|FaultingFeeder)[.].*)$'

stage "fuzzing the image decoders"
FUZZ_SECONDS=20 FUZZ_BUILD_DIR="$root/build-fuzz" "$root/platform/gdiplus/fuzz/run.sh"

stage "fuzzing page files into PDF documents"
FUZZ_SECONDS=20 FUZZ_BUILD_DIR="$root/build-fuzz" "$root/document/fuzz/run.sh"

stage "fuzzing the scanning library's readers of its helper's replies"
FUZZ_SECONDS=20 FUZZ_BUILD_DIR="$root/build-fuzz" "$root/platform/twscan/fuzz/run.sh"


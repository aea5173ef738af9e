#!/usr/bin/env bash
# Builds (release) and runs document_pose_bench; see document/bench/PoseBench.cpp for what it
# measures and its targets. Usage: run-pose.sh; BENCH_BUILD_DIR=folder uses another build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-document-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target document_pose_bench -j2 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/document/document_pose_bench"

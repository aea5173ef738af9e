#!/usr/bin/env bash
# Builds and runs the separator-mark benchmark, then prints the time to read a page's marks as a
# ratio to the station's load of the same page, measured in the same run.
# Usage: document/bench/run-marks.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_BENCHMARKS=ON
fi
cmake --build "$build" --target document_bench
out="$build/document_bench.json"
"$build/document/document_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
# Ratios use CPU time: the machines are shared, and a busy neighbour stretches wall time only.
python3 - "$out" <<'PY'
import json, sys
medians = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
pages = ["letter with a Code 128, G4", "letter with a Code 128, colour JPEG",
         "patch sheet T turned 1 degree, G4", "patch sheet T turned 1 degree, colour JPEG"]
print("\nA4 at 300 dpi, medians of cpu time (ms): load, marks, marks / load")
for i, page in enumerate(pages):
    load, marks = medians.get(f"Load/{i}"), medians.get(f"ReadMarks/{i}")
    if load and marks:
        print(f"  {page:44s} {load['cpu_time']:8.1f} {marks['cpu_time']:8.1f} {marks['cpu_time'] / load['cpu_time']:6.2f}")
PY

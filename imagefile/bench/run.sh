#!/usr/bin/env bash
# Builds and runs the raster page benchmark, then prints each timing as a ratio to its reference
# measured in the same run. Usage: imagefile/bench/run.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_BENCHMARKS=ON
fi
cmake --build "$build" --target imagefile_bench
out="$build/imagefile_bench.json"
"$build/imagefile/imagefile_bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("\nmedians (ms) and ratios:")
for name, ms in runs.items():
    print(f"  {name:32s} {ms:9.2f}")
def ratio(label, subject, reference, target):
    if subject in runs and reference in runs:
        r = runs[subject] / runs[reference]
        print(f"  {label:48s} {r:6.3f}  (target {target})")
ratio("LoadFromFile / imaging API load, 24-bit JPEG", "LoadFromFile/24", "ImagingApiLoad/24", "<= 1.3")
ratio("LoadFromFile / imaging API load, 1-bit G4 TIFF", "LoadFromFile/1", "ImagingApiLoad/1", "<= 1.3")
ratio("PaintToDC grey 600 wide / 1-bit LoadFromFile", "PaintGreyReduction600", "LoadFromFile/1", "< 0.2")
ratio("grey reduction alone / 1-bit LoadFromFile", "GreyReduction600", "LoadFromFile/1", "< 0.2")
PY

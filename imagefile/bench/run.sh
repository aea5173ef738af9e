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
# Ratios use CPU time: the machines are shared, and a busy neighbour stretches wall time only.
python3 - "$out" <<'PY'
import json, sys
medians = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
print("\nmedians (ms): wall, cpu")
for name, b in medians.items():
    print(f"  {name:28s} {b['real_time']:9.2f} {b['cpu_time']:9.2f}")
print("ratios of cpu time:")
def ratio(label, subject, reference, target):
    if subject in medians and reference in medians:
        r = medians[subject]["cpu_time"] / medians[reference]["cpu_time"]
        print(f"  {label:48s} {r:6.3f}  (target {target})")
ratio("LoadFromFile / imaging API load, 24-bit JPEG", "LoadFromFile/24", "ImagingApiLoad/24", "<= 1.3")
ratio("LoadFromFile / imaging API load, 1-bit G4 TIFF", "LoadFromFile/1", "ImagingApiLoad/1", "<= 1.3")
ratio("LoadFromFile / bare libtiff strips, scanned colour", "LoadScannedTiff", "BareLibtiffStrips", "<= 1.3")
ratio("MakeThumbnail / bare libjpeg 1/8 decode, colour", "MakeThumbnail/24", "BareLibjpegEighth", "<= 1.2")
ratio("PaintToDC grey 600 wide / 1-bit LoadFromFile", "PaintToDC/1", "LoadFromFile/1", "< 0.2")
ratio("grey reduction alone / 1-bit LoadFromFile", "GreyReduction600", "LoadFromFile/1", "< 0.2")
def named(prefix):
    return next((n for n in medians if n.startswith(prefix + "/")), None)
for name in sorted({n.split("/")[1] for n in medians if n.startswith("LoadFormat/")}):
    ratio(f"ReadImageFileInfo / LoadFromFile, {name}", named(f"ReadImageFileInfo/{name}"),
          named(f"LoadFormat/{name}"), "<= 0.1")
PY

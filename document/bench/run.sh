#!/usr/bin/env bash
# orlpdf against img2pdf (which also passes JPEG and single-strip G4 through) on 400 station pages
# in one run: 200 bilevel CCITT G4 TIFF and 200 colour JPEG pages, A4 at 300 dpi. Prints the time of
# each (best of ROUNDS, default 3), orlpdf's share of img2pdf's time, the size of orlpdf's PDF above
# the page files' total and its peak memory, against the targets: at most 0.25x the time, 1% above
# the pages, 64 MB. Also the floor: reading the pages and writing them once with a sync.
# Usage: run.sh; ORLPDF=path uses a built program instead of building a release build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rounds="${ROUNDS:-3}"
if [ -z "${ORLPDF:-}" ]; then
    build="${BENCH_BUILD_DIR:-$root/build-document-bench}"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BENCHMARKS=OFF >/dev/null
    cmake --build "$build" --target orlpdf -j2 >/dev/null
    ORLPDF="$build/document/orlpdf"
fi
command -v img2pdf >/dev/null || { echo "img2pdf is missing (Debian package img2pdf)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pages="$work/pages"
mkdir -p "$pages"

# Four different pages of each kind, copied to 200 each: text set in lines for G4, a picture for JPEG.
echo "making 400 A4 pages at 300 dpi..."
for variant in 1 2 3 4; do
    man -P cat bash 2>/dev/null | head -c $((6000 + variant * 500)) | tr -cd '[:print:]\n' | tr -d '%\\' >"$work/text$variant.txt" ||
        yes "The quick brown fox jumps over the lazy dog $variant." | head -120 >"$work/text$variant.txt"
    convert -size 2480x3508 xc:white -font DejaVu-Sans -pointsize 34 -fill black \
        -annotate +180+250 "$(cat "$work/text$variant.txt")" -density 300 -units PixelsPerInch -monochrome \
        -compress Group4 "$work/bilevel$variant.tif"
    convert -seed "$variant" -size 620x877 plasma: -resize 2480x3508! -attenuate 0.3 +noise Gaussian \
        -density 300 -units PixelsPerInch -quality 80 "$work/colour$variant.jpg"
done
for i in $(seq 1 200); do
    variant=$(( (i - 1) % 4 + 1 ))
    cp "$work/bilevel$variant.tif" "$pages/$(printf %05d $((2 * i - 1))).tif"
    cp "$work/colour$variant.jpg" "$pages/$(printf %05d $((2 * i))).jpg"
done
mapfile -t files < <(ls "$pages"/* | sort)
total=$(cat "${files[@]}" | wc -c)

# Best wall time in seconds and the largest peak memory in KB of `rounds` runs.
measure() {
    local best="" peak=0 line seconds kb
    for _ in $(seq "$rounds"); do
        rm -f "$work/out.pdf"
        /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1
        line=$(tail -1 "$work/time")
        seconds=${line% *}
        kb=${line#* }
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    echo "$best $peak"
}

cat "${files[@]}" >/dev/null  # page cache warm for every tool alike
read -r img2pdf_time img2pdf_kb < <(measure img2pdf -o "$work/out.pdf" "${files[@]}")
img2pdf_size=$(img2pdf -o "$work/img2pdf.pdf" "${files[@]}" && stat -c %s "$work/img2pdf.pdf")
read -r orlpdf_time orlpdf_kb < <(measure "$ORLPDF" --force -o "$work/out.pdf" "${files[@]}")
orlpdf_size=$(stat -c %s "$work/out.pdf")
read -r floor_time _ < <(measure bash -c "cat \"\$@\" > '$work/out.pdf' && sync '$work/out.pdf'" floor "${files[@]}")

awk -v n="${#files[@]}" -v total="$total" -v it="$img2pdf_time" -v ik="$img2pdf_kb" -v is="$img2pdf_size" \
    -v ot="$orlpdf_time" -v ok="$orlpdf_kb" -v os="$orlpdf_size" -v ft="$floor_time" 'BEGIN {
    printf "%d pages, %.1f MB of page files\n", n, total / 1e6
    printf "%-28s %8s %10s %12s\n", "", "time s", "peak MB", "above pages"
    printf "%-28s %8.2f %10.1f %11.2f%%\n", "img2pdf", it, ik / 1024, (is - total) * 100 / total
    printf "%-28s %8.2f %10.1f %11.2f%%\n", "orlpdf", ot, ok / 1024, (os - total) * 100 / total
    printf "%-28s %8.2f\n", "floor (read, write, sync)", ft
    ratio = ot / it
    above = (os - total) * 100 / total
    printf "orlpdf / img2pdf time: %.3fx (target <= 0.25x)\n", ratio
    printf "orlpdf size above the pages: %.3f%% (target <= 1%%)\n", above
    printf "orlpdf peak memory: %.1f MB (target <= 64 MB)\n", ok / 1024
    failed = ratio > 0.25 || above > 1 || ok / 1024 > 64
    print failed ? "RESULT: a target is missed" : "RESULT: every target met"
}'

#!/usr/bin/env bash
# Searchable documents in one run: 10 A4 pages at 300 dpi (grey JPEG, as the station writes them) of
# known Chinese and English lines (24 a page), set in Noto Sans CJK SC at 12 points, through
#   - orlpdf --ocr chi_sim+eng (as many workers as cores), against ocrmypdf -l chi_sim+eng
#     --output-type pdfa-2 on the same pages as an img2pdf PDF: target at most 0.3x its time;
#   - orlpdf --ocr with --jobs 1, per page, against the tesseract command on each page one after the
#     other (as installed, and with OMP_THREAD_LIMIT=1): target at most 1.1x;
#   - --jobs 2 against --jobs 1: target at least 1.7x as fast;
#   - the character error rate against the known text of our PDF's pdftotext and of tesseract's own
#     plain-text output on the same pages: ours no worse. Rated twice: with spaces (runs of white
#     space as one; a space between two Chinese characters removed from every text, so tesseract's
#     text is not charged for the spaces it puts there) and without any space.
# The machine may be shared: the load average is printed before and after.
# Usage: run-ocr.sh; ORLPDF=path uses a built program instead of building a release build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ -z "${ORLPDF:-}" ]; then
    build="${BENCH_BUILD_DIR:-$root/build-document-bench}"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BENCHMARKS=OFF >/dev/null
    cmake --build "$build" --target orlpdf -j2 >/dev/null
    ORLPDF="$build/document/orlpdf"
fi
for tool in img2pdf tesseract pdftotext python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
have_ocrmypdf=1
command -v ocrmypdf >/dev/null || { have_ocrmypdf=0; echo "ocrmypdf is missing (Debian package ocrmypdf): its comparison is skipped"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pages=10
langs=chi_sim+eng

chinese=(
    "档案室每天收到大量的合同和发票"
    "请在三个工作日内完成扫描和归档"
    "这份合同的编号写在第一页上"
    "办公室的同事可以按关键词查找文件"
    "每一页的文字都能被复制和搜索"
    "扫描仪把纸张变成清晰的图像"
    "财务部门需要保存全部的原始单据"
    "新的文件夹按照日期和客户名称排列"
)
english=(
    "The archive receives many contracts every day"
    "Please scan and file them within three days"
    "Search finds the contract by one word in it"
    "Every page keeps its own picture and its text"
    "Invoices are kept for ten years in the office"
    "The scanner turns paper into clear images"
)

echo "making $pages A4 pages at 300 dpi..."
for p in $(seq 1 "$pages"); do
    text="$work/known$p.txt"
    : >"$text"
    for l in $(seq 0 23); do
        if [ $((l % 2)) -eq 0 ]; then
            echo "${chinese[$(((p * 3 + l) % ${#chinese[@]}))]}，${chinese[$(((p * 3 + l + 1) % ${#chinese[@]}))]}" >>"$text"
        else
            echo "${english[$(((p * 5 + l / 2) % ${#english[@]}))]}" >>"$text"
        fi
    done
    convert -size 2480x3508 xc:white -font Noto-Sans-CJK-SC -pointsize 12 -density 300 -units PixelsPerInch \
        -fill black -interline-spacing 60 -annotate +200+300 "$(cat "$text")" -colorspace Gray -quality 85 \
        "$work/$(printf %05d "$p").jpg"
done
mapfile -t files < <(ls "$work"/0*.jpg | sort)
img2pdf -o "$work/img2pdf.pdf" "${files[@]}"

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Wall seconds and processor seconds (user and system) of one run.
seconds() {
    /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
    tail -1 "$work/time" | awk '{ printf "%s %.2f\n", $1, $2 + $3 }'
}
# "wall cpu" plus "wall cpu".
plus() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print x[1] + y[1], x[2] + y[2] }'; }

echo "load average before: $(load) ($(nproc) cores)"
cat "${files[@]}" >/dev/null
orlpdf_time=$(seconds "$ORLPDF" --force --ocr "$langs" -o "$work/orlpdf.pdf" "${files[@]}")
jobs1_time=$(seconds "$ORLPDF" --force --ocr "$langs" --jobs 1 -o "$work/jobs1.pdf" "${files[@]}")
jobs2_time=$(seconds "$ORLPDF" --force --ocr "$langs" --jobs 2 -o "$work/jobs2.pdf" "${files[@]}")
tesseract_time="0 0"
tesseract1_time="0 0"
for f in "${files[@]}"; do
    tesseract_time=$(plus "$tesseract_time" "$(seconds tesseract "$f" "${f%.jpg}-tess" -l "$langs")")
    tesseract1_time=$(plus "$tesseract1_time" "$(seconds env OMP_THREAD_LIMIT=1 tesseract "$f" "${f%.jpg}-tess1" -l "$langs")")
done
ocrmypdf_time=""
if [ "$have_ocrmypdf" = 1 ]; then
    ocrmypdf_time=$(seconds ocrmypdf -l "$langs" --output-type pdfa-2 "$work/img2pdf.pdf" "$work/ocrmypdf.pdf")
fi
echo "load average after: $(load)"

for p in $(seq 1 "$pages"); do
    pdftotext -f "$p" -l "$p" "$work/orlpdf.pdf" "$work/ours$p.txt"
    cp "$work/$(printf %05d "$p")-tess.txt" "$work/tess$p.txt"
done
read -r ours_spaced tess_spaced ours_bare tess_bare < <(python3 - "$work" "$pages" <<'PY'
import re, sys
work, pages = sys.argv[1], int(sys.argv[2])
cjk = r'[\u2e80-\u2fdf\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]'
def spaced(text):
    text = re.sub(r'\s+', ' ', text).strip()
    return re.sub(f'(?<={cjk}) (?={cjk})', '', text)
def bare(text):
    return re.sub(r'\s+', '', text)
def distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        previous, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            previous, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, previous + (ca != cb))
    return row[-1]
def rate(kind, normal):
    errors = total = 0
    for p in range(1, pages + 1):
        known = normal(open(f'{work}/known{p}.txt', encoding='utf-8').read())
        # The known text's lines: a line break reads as a space, as between English lines.
        got = normal(open(f'{work}/{kind}{p}.txt', encoding='utf-8', errors='replace').read())
        errors += distance(known, got)
        total += len(known)
    return errors / total
print(rate('ours', spaced), rate('tess', spaced), rate('ours', bare), rate('tess', bare))
PY
)

awk -v n="$pages" -v ot="$orlpdf_time" -v j1="$jobs1_time" -v j2="$jobs2_time" -v tt="$tesseract_time" \
    -v t1="$tesseract1_time" -v mt="$ocrmypdf_time" -v os="$ours_spaced" -v ts="$tess_spaced" -v ob="$ours_bare" \
    -v tb="$tess_bare" '
function wall(pair, parts) { split(pair, parts, " "); return parts[1] }
function cpu(pair, parts) { split(pair, parts, " "); return parts[2] }
function row(name, pair) { printf "%-46s %8.2f %8.2f %10.2f\n", name, wall(pair), cpu(pair), wall(pair) / n }
BEGIN {
    printf "%d pages, %s\n", n, "chi_sim+eng"
    printf "%-46s %8s %8s %10s\n", "", "wall s", "cpu s", "wall/page"
    row("orlpdf --ocr (default jobs)", ot)
    row("orlpdf --ocr --jobs 1", j1)
    row("orlpdf --ocr --jobs 2", j2)
    row("tesseract, page after page", tt)
    row("tesseract OMP_THREAD_LIMIT=1, page after page", t1)
    failed = 0
    if (mt != "") {
        row("ocrmypdf --output-type pdfa-2", mt)
        printf "orlpdf / ocrmypdf time: %.3fx (target <= 0.3x; processor time %.3fx)\n", wall(ot) / wall(mt), cpu(ot) / cpu(mt)
        failed = failed || wall(ot) / wall(mt) > 0.3
    }
    printf "orlpdf --jobs 1 per page / tesseract per page: %.3fx (target <= 1.1x; processor time %.3fx)\n", wall(j1) / wall(tt), cpu(j1) / cpu(tt)
    printf "  against tesseract with OMP_THREAD_LIMIT=1: %.3fx (processor time %.3fx)\n", wall(j1) / wall(t1), cpu(j1) / cpu(t1)
    printf "--jobs 2 speed-up over --jobs 1: %.2fx (target >= 1.7x)\n", wall(j1) / wall(j2)
    printf "character error rate, spaced: orlpdf %.4f, tesseract text %.4f\n", os, ts
    printf "character error rate, no spaces: orlpdf %.4f, tesseract text %.4f\n", ob, tb
    failed = failed || wall(j1) / wall(tt) > 1.1 || wall(j1) / wall(j2) < 1.7 || os > ts || ob > tb
    print failed ? "RESULT: a target is missed" : "RESULT: every target met"
}'

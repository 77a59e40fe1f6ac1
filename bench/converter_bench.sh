#!/usr/bin/env bash
# Converter benchmark: vantrel-convert against "JxrDecApp + cjpeg" and ImageMagick's convert
# (which calls JxrDecApp), and against the floor: jxrlib decoding to memory plus libjpeg-turbo
# encoding from memory, timed separately. Runs are interleaved; the table shows medians of wall
# time, ratios to the floor, and peak memory (max RSS of the whole process tree).
#
#   bench/converter_bench.sh     # RUNS=7 QUALITY=90 BENCH_DIR=build-bench/inputs (defaults)
#
# It makes its inputs once (kept in BENCH_DIR): a 6 MP and a 24 MP photo-like 8-bit image, the
# 24 MP one again with tiles, and a 4K (3840x2160) 64bppRGBAHalf HDR image.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/build-bench/inputs}
runs=${RUNS:-7}
quality=${QUALITY:-90}

missing=()
command -v JxrEncApp >/dev/null || missing+=(libjxr-tools)
command -v cjpeg >/dev/null || missing+=(libjpeg-turbo-progs)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
[ -x /usr/bin/time ] || missing+=(time)
command -v cmake >/dev/null || missing+=(cmake ninja-build)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=$root/build-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vantrel-convert vantrel-convert-floor vantrel-bench-hdr-source >/dev/null
bin=$build/bin

mkdir -p "$work"
cd "$work"

photo() {  # name width height [JxrEncApp tiling options...]
    local name=$1 w=$2 h=$3
    shift 3
    [ -f "$name.jxr" ] && return
    [ -f "photo-${w}x$h.bmp" ] || /usr/bin/convert -size "${w}x$h" -seed 7 plasma:fractal \
        -blur 0x0.6 -attenuate 0.25 +noise Gaussian -type TrueColor "BMP3:photo-${w}x$h.bmp"
    JxrEncApp -i "photo-${w}x$h.bmp" -o "$name.jxr" -q 0.9 "$@" >/dev/null
}
echo "making inputs in $work ..." >&2
photo photo-6mp 3000 2000
photo photo-24mp 6000 4000
photo photo-24mp-tiled 6000 4000 -U 4 4
if [ ! -f hdr-4k.jxr ]; then
    "$bin/vantrel-bench-hdr-source" 3840 2160 hdr-4k.tif
    JxrEncApp -i hdr-4k.tif -o hdr-4k.jxr -c 25 -q 0.9 >/dev/null
    rm -f hdr-4k.tif
fi

# run NAME COMMAND...: one timed run; appends "seconds maxrss_kb ok" to results/NAME.
run() {
    local name=$1
    shift
    rm -f out.jpg out.pnm
    local start end status=0
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o rss.txt "$@" >floor.txt 2>/dev/null || status=$?
    end=$(date +%s%N)
    local ok=1
    { [ $status -eq 0 ] && [ -s out.jpg ]; } || ok=0
    echo "$(((end - start) / 1000)) $(tail -1 rss.txt) $ok" >>"results/$name"
    if [ "${name%%:*}" = floor ] && [ $ok = 1 ]; then cat floor.txt >>"results/$name.parts"; fi
}

median() {  # column of numbers on stdin -> median
    sort -n | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print a[int((NR + 1) / 2)]}'
}

rm -rf results
mkdir results
inputs=(photo-6mp photo-24mp photo-24mp-tiled hdr-4k)
for ((r = 1; r <= runs; ++r)); do
    echo "run $r of $runs ..." >&2
    for in in "${inputs[@]}"; do
        run "floor:$in" "$bin/vantrel-convert-floor" -q "$quality" "$in.jxr" out.jpg
        run "ours:$in" "$bin/vantrel-convert" -q "$quality" -out jpeg -truecolors -o out.jpg "$in.jxr"
        run "jxrdecapp:$in" sh -c "JxrDecApp -i '$in.jxr' -o out.pnm && cjpeg -quality $quality \
            -sample $([ "$quality" -ge 90 ] && echo 1x1 || echo 2x2) -optimize out.pnm > out.jpg"
        run "magick:$in" /usr/bin/convert "$in.jxr" -quality "$quality" out.jpg
    done
done

fmt_ms() { awk -v us="$1" 'BEGIN {printf "%.0f", us / 1000}'; }
echo
echo "vantrel-convert benchmark: quality $quality, $runs interleaved runs, medians; $(nproc) cores"
printf "%-18s | %-24s | %-19s | %-19s | %-19s\n" "input" "floor decode+encode ms" "ours ms (x floor)" \
    "JxrDecApp+cjpeg" "ImageMagick convert"
printf "%-18s | %-24s | %-19s | %-19s | %-19s\n" "" "" "peak MB" "ms (x), peak MB" "ms (x), peak MB"
for in in "${inputs[@]}"; do
    dec=$(awk '{print $1 * 1e6}' "results/floor:$in.parts" | median)
    enc=$(awk '{print $2 * 1e6}' "results/floor:$in.parts" | median)
    floor=$((dec + enc))
    cells=()
    for tool in ours jxrdecapp magick; do
        f="results/$tool:$in"
        if grep -q " 0$" "$f"; then
            cells+=("fails")
            continue
        fi
        t=$(awk '{print $1}' "$f" | median)
        m=$(awk '{print $2}' "$f" | median)
        cells+=("$(fmt_ms "$t") ($(awk -v a="$t" -v b="$floor" 'BEGIN {printf "%.2fx", a / b}')), $(awk -v k="$m" 'BEGIN {printf "%.0f", k / 1024}') MB")
    done
    printf "%-18s | %-24s | %-19s | %-19s | %-19s\n" "$in" \
        "$(fmt_ms "$dec") + $(fmt_ms "$enc") = $(fmt_ms "$floor")" "${cells[0]}" "${cells[1]}" "${cells[2]}"
done

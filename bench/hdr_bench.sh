#!/usr/bin/env bash
# HDR conversion cost, by hand: for a 4K half-float scene, a 4K desktop capture (SDR white at
# 200 nits, a sun to 20x, hot pixels, BT.2020 colours, fine texture) and an 8-bit picture of
# the same size, the medians of wall time, user and system CPU, peak memory, bytes written to
# the output's file system (scratch files included) and the output's size, one conversion at a
# time and two at once (as a run keeps one converter per core).
#
#   bench/hdr_bench.sh [CONVERTER]   # RUNS=5 QUALITY=85 BENCH_DIR=build-bench/hdr-inputs
#
# Without CONVERTER it builds build-bench/ and uses its vantrel-convert; the inputs are made
# once with build-bench's vantrel-bench-hdr-source.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/build-bench/hdr-inputs}
runs=${RUNS:-5}
quality=${QUALITY:-85}
for tool in JxrEncApp djpeg strace /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool (libjxr-tools, libjpeg-turbo-progs, strace, time)" >&2; exit 1; }
done
build=$root/build-bench
if [ $# -ge 1 ]; then
    converter=$1
else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target vantrel-convert vantrel-bench-hdr-source >/dev/null
    converter=$build/bin/vantrel-convert
fi
source_tool=$build/bin/vantrel-bench-hdr-source
if [ ! -x "$source_tool" ] && [ ! -f "$work/capture-4k.jxr" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target vantrel-bench-hdr-source >/dev/null
fi

mkdir -p "$work"
cd "$work"
if [ ! -f hdr-4k.jxr ]; then
    "$source_tool" 3840 2160 hdr-4k.tif && JxrEncApp -i hdr-4k.tif -o hdr-4k.jxr -c 25 -q 0.9 >/dev/null
    rm -f hdr-4k.tif
fi
if [ ! -f capture-4k.jxr ]; then
    "$source_tool" 3840 2160 capture-4k.tif capture
    JxrEncApp -i capture-4k.tif -o capture-4k.jxr -c 25 -q 0.9 >/dev/null
    rm -f capture-4k.tif
fi
if [ ! -f sdr-4k.jxr ]; then  # the same picture as 8-bit SDR
    "$converter" -q 95 --no-gain-map -o sdr-4k.jpg hdr-4k.jxr
    djpeg -bmp sdr-4k.jpg >sdr-4k.bmp && JxrEncApp -i sdr-4k.bmp -o sdr-4k.jxr -q 0.9 >/dev/null
    rm -f sdr-4k.jpg sdr-4k.bmp
fi

median() { sort -n | awk '{a[NR]=$1} END {print (NR == 0) ? 0 : a[int((NR + 1) / 2)]}'; }

# one NAME INPUT SLOT: a conversion under strace (writes) and time; appends to results/NAME.
one() {
    local name=$1 in=$2 slot=$3
    rm -f "out$slot.jpg"
    /usr/bin/time -f "%e %U %S %M" -o "time$slot.txt" \
        strace -f -qq -e trace=write,pwrite64 -e signal=none -o "trace$slot.txt" \
        "$converter" -q "$quality" -o "out$slot.jpg" "$in.jxr"
    local written
    written=$(awk -F'= ' '/^[0-9]+ +(write|pwrite64)\(/ && $NF+0 > 0 {s += $NF} END {print s + 0}' "trace$slot.txt")
    echo "$(cat "time$slot.txt") $written $(stat -c %s "out$slot.jpg")" >>"results/$name"
}

rm -rf results
mkdir results
for ((r = 1; r <= runs; ++r)); do
    for in in sdr-4k hdr-4k capture-4k; do
        one "single:$in" "$in" 0
        one "pair:$in" "$in" 1 &
        one "pair:$in" "$in" 2
        wait
    done
done

echo "vantrel-convert HDR benchmark: quality $quality, $runs runs, medians; $(nproc) cores; strace slows all alike"
printf "%-22s %8s %8s %8s %9s %12s %10s\n" "input" "wall s" "user s" "sys s" "peak MB" "written KB" "JPEG KB"
for mode in single pair; do
    for in in sdr-4k hdr-4k capture-4k; do
        f="results/$mode:$in"
        col() { awk -v c="$1" '{print $c}' "$f" | median; }
        printf "%-22s %8s %8s %8s %9.1f %12.0f %10.0f\n" "$mode:$in" "$(col 1)" "$(col 2)" "$(col 3)" \
            "$(awk -v k="$(col 4)" 'BEGIN {print k / 1024}')" \
            "$(awk -v b="$(col 5)" 'BEGIN {print b / 1024}')" "$(awk -v b="$(col 6)" 'BEGIN {print b / 1024}')"
    done
done

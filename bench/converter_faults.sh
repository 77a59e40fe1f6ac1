#!/usr/bin/env bash
# Fault-case benchmark: how long vantrel-convert takes to refuse damaged files, and how much
# memory a turned picture costs against the same picture upright. Prints wall time, peak
# memory (max RSS) and the exit status, beside jxrlib's own JxrDecApp where it applies.
#
#   bench/converter_faults.sh     # BENCH_DIR=build-bench/inputs, SIDE=10000 (defaults)
#
# The damaged files are made from the pictures in testdata/; the large picture (SIDE x SIDE,
# kept in BENCH_DIR) is photo-like, and its turned twin differs only in the orientation entry.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/build-bench/inputs}
side=${SIDE:-10000}

build=$root/build-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vantrel-convert >/dev/null
convert=$build/bin/vantrel-convert

mkdir -p "$work/faults"
cd "$work/faults"

# patch.py IN OUT WIDTH HEIGHT ORIENTATION: a copy with another declared size (0 keeps it) and
# orientation entry (-1 keeps it).
cat >patch.py <<'PY'
import struct, sys
src, dst, w, h, o = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
d = bytearray(open(src, 'rb').read())
if w:
    i = d.index(b'WMPHOTO')
    d[i + 12:i + 14] = (w - 1).to_bytes(2, 'big')
    d[i + 14:i + 16] = (h - 1).to_bytes(2, 'big')
ifd = struct.unpack_from('<I', d, 4)[0]
for e in range(struct.unpack_from('<H', d, ifd)[0]):
    at = ifd + 2 + 12 * e
    if o >= 0 and struct.unpack_from('<H', d, at)[0] == 0xBC02:
        d[at + 8] = o
open(dst, 'wb').write(d)
PY
t=$root/testdata
python3 patch.py "$t/hdrimageviewer__Jxr_HdrXboxOne_1025px.jxr" inflated-hdr.jxr 65500 20000 -1
python3 patch.py "$t/kimageformats__read__orientation6.jxr" turned-bomb.jxr 32000 32000 -1
rm -f fifo.jxr && mkfifo fifo.jxr

if [ ! -f "../large-$side.jxr" ]; then
    echo "making a ${side}x$side picture ..." >&2
    /usr/bin/convert -size 2000x2000 -seed 7 plasma:fractal -blur 0x0.6 -attenuate 0.25 \
        +noise Gaussian -type TrueColor -resize "${side}x$side!" "BMP3:large.bmp"
    JxrEncApp -i large.bmp -o "../large-$side.jxr" -q 0.9 >/dev/null
    rm -f large.bmp
fi
python3 patch.py "../large-$side.jxr" large-upright.jxr 0 0 0
python3 patch.py "../large-$side.jxr" large-turned.jxr 0 0 4

# measure NAME COMMAND...: wall seconds, peak MB and exit status of one run.
measure() {
    local name=$1
    shift
    rm -f out.jpg out.bmp
    local status=0
    /usr/bin/time -f "%e %M" -o time.txt timeout 300 "$@" >/dev/null 2>&1 || status=$?
    read -r secs kb < <(tail -1 time.txt) || { secs=?; kb=0; }
    printf "%-34s %8s s %8.0f MB   exit %s\n" "$name" "$secs" "$(awk -v k="${kb:-0}" 'BEGIN {print k / 1024}')" "$status"
}

echo
echo "vantrel-convert fault cases ($(nproc) cores)"
for f in inflated-hdr turned-bomb; do
    measure "$f: vantrel-convert" "$convert" -q 90 -o out.jpg "$f.jxr"
    measure "$f: JxrDecApp" JxrDecApp -i "$f.jxr" -o out.bmp
done
measure "FIFO input: vantrel-convert" "$convert" -q 90 -o out.jpg fifo.jxr
for f in large-upright large-turned; do
    measure "$f ${side}x$side: vantrel-convert" "$convert" -q 90 -o out.jpg "$f.jxr"
done
rm -f fifo.jxr out.jpg out.bmp time.txt

#!/usr/bin/env bash
# Converts damaged JPEG XR files made here (bit flips, cut files, header and directory edits of
# real files of every pixel format), independently of the fuzzer's corpus, with converters built
# without the crash guard and the sandbox: every file under AddressSanitizer and
# UndefinedBehaviorSanitizer, a sample under valgrind. By hand, not part of the test command:
#
#   scripts/check-damaged.sh [mutants per seed, default 40] [valgrind sample, default 300]
#
# Prints how the files ended (exit statuses) and every finding; exits 1 when there was one.
set -euo pipefail
cd "$(dirname "$0")/.."
per_seed=${1:-40}
sample=${2:-300}
area=build-damaged
jobs=$(nproc)
mkdir -p "$area"
scripts/install-deps.sh
command -v valgrind >/dev/null || { echo "check-damaged: valgrind is needed" >&2; exit 1; }

cmake -S . -B "$area/asan" -G Ninja -DVANTREL_CONVERTER_ONLY=ON -DVANTREL_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$area/asan" --target vantrel-convert
cmake -S . -B "$area/plain" -G Ninja -DVANTREL_CONVERTER_ONLY=ON -DVANTREL_CRASH_GUARD=OFF \
  -DVANTREL_SANDBOX=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$area/plain" --target vantrel-convert vantrel_fuzz_seeds

rm -rf "$area/seeds" "$area/mutants" "$area/results" "$area/valgrind"
mkdir -p "$area/seeds" "$area/mutants" "$area/results"
"$area/plain/bin/vantrel_fuzz_seeds" "$area/seeds" >/dev/null
cp testdata/*.jxr testdata/*.wdp "$area/seeds/"

python3 - "$area/seeds" "$area/mutants" "$per_seed" <<'PY'
import os, random, struct, sys
seeds, out, per_seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(1312)

def ifd_entries(data):
    # Offsets of the 12-byte entries of the first directory (little-endian TIFF layout).
    if len(data) < 8:
        return []
    at = struct.unpack_from("<I", data, 4)[0]
    if at + 2 > len(data):
        return []
    n = struct.unpack_from("<H", data, at)[0]
    return [at + 2 + 12 * i for i in range(n) if at + 14 + 12 * i <= len(data)]

def codestream(data):
    at = data.find(b"WMPHOTO\0")
    return at if at >= 0 else len(data) // 2

def mutate(data, kind):
    d = bytearray(data)
    if kind == "flip":
        start = codestream(d)
        for _ in range(rng.randint(1, 8)):
            i = rng.randrange(start, len(d)) if rng.random() < 0.8 else rng.randrange(len(d))
            d[i] ^= 1 << rng.randrange(8)
    elif kind == "bytes":
        i = rng.randrange(len(d))
        for j in range(i, min(len(d), i + rng.randint(1, 32))):
            d[j] = rng.randrange(256)
    elif kind == "cut":
        d = d[: rng.randrange(codestream(d) + 8, len(d))] if codestream(d) + 8 < len(d) else d[:-1]
    elif kind == "header":
        # The image header right after the signature: sizes, tiling, formats, flags.
        start = codestream(d) + 8
        for _ in range(rng.randint(1, 3)):
            i = rng.randrange(start, min(len(d), start + 24))
            d[i] = rng.randrange(256)
    elif kind == "directory":
        entries = ifd_entries(d)
        if entries:
            e = rng.choice(entries)
            field = rng.choice([2, 4, 8])  # type, count, value or offset
            size = 2 if field == 2 else 4
            value = rng.choice([0, 1, 2, 0xFFFF, 0xFFFFFFFF, len(d), len(d) * 2,
                                rng.randrange(1 << 32)]) & ((1 << (8 * size)) - 1)
            struct.pack_into("<H" if size == 2 else "<I", d, e + field, value)
    return bytes(d)

kinds = ["flip", "bytes", "cut", "header", "directory"]
count = 0
for name in sorted(os.listdir(seeds)):
    data = open(os.path.join(seeds, name), "rb").read()
    for i in range(per_seed):
        kind = kinds[i % len(kinds)]
        with open(os.path.join(out, f"{os.path.splitext(name)[0]}.{kind}.{i}.jxr"), "wb") as f:
            f.write(mutate(data, kind))
        count += 1
print(f"{count} damaged files")
PY

# One file: its exit status, and "finding" when a sanitizer spoke or a signal ended it.
cat >"$area/one.sh" <<'SH'
#!/usr/bin/env bash
f=$1 converter=$2 results=$3
name=$(basename "$f" .jxr)
out=$(mktemp -d)
ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timeout 120 "$converter" -q 85 -out jpeg -truecolors -o "$out/out.jpg" "$f" >/dev/null 2>"$out/err"
status=$?
if [ $status -gt 125 ] || grep -qE "ERROR: AddressSanitizer|runtime error:" "$out/err"; then
  cp "$out/err" "$results/$name.finding"
fi
echo "$status" >"$results/$name.status"
rm -rf "$out"
SH
chmod +x "$area/one.sh"
find "$area/mutants" -name '*.jxr' -print0 |
  xargs -0 -P "$jobs" -I{} "$area/one.sh" {} "$PWD/$area/asan/bin/vantrel-convert" "$area/results"

echo "== exit statuses under the sanitizers (count status)"
cat "$area"/results/*.status | sort -n | uniq -c
findings=$(find "$area/results" -name '*.finding' | wc -l)
echo "== sanitizer findings or signals: $findings"
find "$area/results" -name '*.finding' | head -n 20

echo "== valgrind on $sample of them"
mkdir -p "$area/valgrind"
find "$area/mutants" -name '*.jxr' | sort | awk -v n="$sample" -v total="$(find "$area/mutants" -name '*.jxr' | wc -l)" \
  'NR % int(total / n + 1) == 0' |
  xargs -P "$jobs" -I{} sh -c 'out=$(mktemp -d); valgrind -q --error-exitcode=99 \
    "$1" -q 85 -o "$out/out.jpg" "$2" >/dev/null 2>"$out/err"; s=$?; \
    if [ $s = 99 ] || [ $s -gt 125 ]; then cp "$out/err" "$3/$(basename "$2").valgrind"; fi; rm -rf "$out"' \
    _ "$PWD/$area/plain/bin/vantrel-convert" {} "$area/valgrind"
vfindings=$(find "$area/valgrind" -name '*.valgrind' | wc -l)
echo "== valgrind findings: $vfindings"
find "$area/valgrind" -name '*.valgrind' | head -n 20
[ "$findings" -eq 0 ] && [ "$vfindings" -eq 0 ]

#!/usr/bin/env bash
# Fuzzes the converter's decoding path, jxrlib included, under AddressSanitizer and
# UndefinedBehaviorSanitizer, by hand (not part of the test command):
#
#   scripts/fuzz.sh [seconds, default 1800] [workers, default the number of cores]
#
# Builds build-fuzz/ with clang, writes seeds of every pixel format beside testdata/, and runs
# libFuzzer; crashes land in build-fuzz/crashes/. Each one found becomes a patch in
# jxrlib/patches/ (or a fix of ours) and a small file in jxr2jpeg/tests/data/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
workers=${2:-$(nproc)}
scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVANTREL_FUZZ=ON -DVANTREL_CONVERTER_ONLY=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target vantrel_fuzz_decode vantrel_fuzz_seeds
seeds=build-fuzz/seeds
mkdir -p "$seeds" build-fuzz/corpus build-fuzz/crashes
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=0 build-fuzz/bin/vantrel_fuzz_seeds "$seeds" 2>/dev/null
cp testdata/*.jxr testdata/*.wdp jxr2jpeg/tests/data/*.jxr "$seeds/"
cd build-fuzz
ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  bin/vantrel_fuzz_decode -max_total_time="$seconds" -fork="$workers" -ignore_crashes=1 \
  -ignore_timeouts=1 -ignore_ooms=1 -max_len=300000 -rss_limit_mb=3000 -timeout=30 \
  -artifact_prefix=crashes/ corpus seeds
ls crashes

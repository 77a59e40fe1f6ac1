#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test: once as built
# (and makes and checks the Debian package), once under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and with VANTREL_WINDOWS=1 also against the converter
# built as a Windows program (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)

scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/check-package.sh build

if [ "${VANTREL_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/build.sh build-asan -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi

if [ "${VANTREL_WINDOWS:-0}" = 1 ]; then
  scripts/test-windows.sh build-windows build
fi

#!/usr/bin/env bash
# Builds vantrel-convert as a 64-bit Windows program with Debian's mingw-w64 cross compiler and
# runs the converter's black-box tests against it under Wine.
#
#   scripts/test-windows.sh [build area] [Linux build folder with the tests]
#
# The build area (build-windows/ by default) holds everything: Debian's source package of
# libjpeg-turbo, fetched with a private apt configuration made at run time from the machine's
# own apt sources (so the machine's package lists stay as they are), the library cross-built from
# it, the converter with its own patched jxrlib (the same as on Linux), and a Wine prefix. A
# second run reuses all of it.
# The tests are the Linux test programs (built in build/ by default); they run the Windows
# converter through a small wrapper that starts it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
area=$(realpath -m "${1:-build-windows}")
host=$(realpath -m "${2:-build}")
jobs=$(nproc)
triplet=x86_64-w64-mingw32
prefix=$area/prefix
mkdir -p "$area/logs" "$prefix/lib" "$prefix/include"

# shellcheck source=scripts/windows-area.sh
source scripts/windows-area.sh

# --- The converter, and the tests against it -----------------------------------------------------

build_converter() {
  cmake -S "$source_dir" -B "$area/convert" -G Ninja -DVANTREL_CONVERTER_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_FIND_ROOT_PATH="$prefix"
  cmake --build "$area/convert" -j "$jobs" --target vantrel-convert vantrel-crash-probe
}

make_wine_wrappers() {
  local wine_prefix=$area/wine
  make_wine_prefix
  # The arguments reach Wine as UTF-8, whatever the caller's locale.
  for program in vantrel-convert vantrel-crash-probe; do
    cat >"$area/$program-wine" <<EOF
#!/bin/sh
export WINEPREFIX=$(printf %q "$wine_prefix") WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine $(printf %q "$(find "$area/convert" -name "$program.exe")") "\$@"
EOF
    chmod +x "$area/$program-wine"
  done
}

# The window's resource script, compiled as the Windows build compiles it; the result must hold
# the icon's four images, the version information and the manifest.
check_resources() {
  local out=$area/resources
  mkdir -p "$out"
  sed -e "s|@VANTREL_ICON_FILE@|$source_dir/resources/vantrel.ico|" \
    -e "s|@VANTREL_MANIFEST_FILE@|$source_dir/resources/vantrel.manifest|" \
    -e 's|@PROJECT_VERSION_[A-Z]*@|1|g; s|@PROJECT_VERSION@|1.0.0|g' \
    "$source_dir/resources/vantrel.rc.in" >"$out/vantrel.rc"
  "$triplet-windres" -O res -i "$out/vantrel.rc" -o "$out/vantrel.res"
  python3 - "$out/vantrel.res" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
kinds, at = [], 0
while at + 12 <= len(data):
    size, header = struct.unpack_from("<II", data, at)
    marker, kind = struct.unpack_from("<HH", data, at + 8)
    kinds.append(kind if marker == 0xFFFF else None)
    at += (header + size + 3) & ~3
found = tuple(kinds.count(kind) for kind in (3, 14, 16, 24))
print("{} icon images, {} icon group, {} version block, {} manifest".format(*found))
sys.exit(0 if found == (4, 1, 1, 1) else 1)
EOF
}

# The Linux build with the test programs (nothing to do after scripts/test.sh built it).
build_tests() {
  [ -f "$host/CMakeCache.txt" ] || cmake -S "$source_dir" -B "$host" -G Ninja
  cmake --build "$host" -j "$jobs"
}

# Every picture of testdata/ and the samples, converted by both converters at the default
# quality and at 60: the same exit status, and the same JPEG bytes where it is 0.
same_jpegs() {
  local out=$area/same-jpegs picture name quality linux windows count=0 differ=0
  rm -rf "$out"
  mkdir -p "$out"
  for picture in "$source_dir"/testdata/*.jxr "$source_dir"/testdata/*.wdp \
    "$source_dir"/resources/Samples/*.jxr; do
    name=$(basename "$picture")
    for quality in 85 60; do
      linux=0
      windows=0
      "$host/bin/vantrel-convert" -q "$quality" -o "$out/linux-$quality-$name.jpg" "$picture" ||
        linux=$?
      "$area/vantrel-convert-wine" -q "$quality" -o "$out/windows-$quality-$name.jpg" "$picture" ||
        windows=$?
      count=$((count + 1))
      if [ "$linux" -ne "$windows" ]; then
        echo "$name at $quality: exit $linux on Linux, $windows on Windows"
        differ=$((differ + 1))
      elif [ "$linux" -eq 0 ] &&
        ! cmp "$out/linux-$quality-$name.jpg" "$out/windows-$quality-$name.jpg"; then
        differ=$((differ + 1))
      fi
    done
  done
  echo "$count pairs, $differ differ"
  [ "$differ" -eq 0 ]
}

scripts/install-deps.sh --windows
fetch_sources
[ -f "$prefix/lib/libjpeg.a" ] || step libjpeg-turbo build_libjpeg
step converter build_converter
step resources check_resources
step wine make_wine_wrappers
step tests-build build_tests
echo "== tests against $area/convert/bin/vantrel-convert.exe under Wine"
# One Wine server for the whole run: a program started while an idle server is shutting down
# can fail to start. A server still there from the prefix's set-up, or kept alive by hand, is
# ended first.
export WINEPREFIX=$area/wine
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k' EXIT
VANTREL_TEST_CONVERTER="$area/vantrel-convert-wine" VANTREL_TEST_CONVERTER_WINDOWS=1 \
  VANTREL_TEST_CRASH_PROBE="$area/vantrel-crash-probe-wine" \
  ctest --test-dir "$host" -R '^test_converter_' --output-on-failure -j "$jobs"
step same-jpegs same_jpegs
tail -n 1 "$area/logs/same-jpegs.log"
if [ -f "$area/logs/missing-sources.txt" ]; then
  cat "$area/logs/missing-sources.txt"
fi
echo "test-windows: passed in $SECONDS s"

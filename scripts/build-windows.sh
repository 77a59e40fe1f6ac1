#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows on this machine and tests it under Wine:
#
#   scripts/build-windows.sh [build area]
#
# 1. Qt for Windows from Debian's qt6-base source (scripts/build-qt-windows.sh; the long part),
# 2. libjpeg-turbo from Debian's source, as scripts/test-windows.sh builds it,
# 3. the program, its subsystems' and window's tests (the windows-mingw preset's settings),
# 4. the stage: vantrel.exe with vantrel-convert.exe, the files beside it and every DLL and Qt
#    plugin it needs (read from the programs' import tables, since Qt's deployment tool is not
#    available here),
# 5. the tests under Wine on the offscreen platform,
# 6. the installer and the portable zip (scripts/package-windows.sh), installed, started and
#    uninstalled under Wine.
# Everything stays in the build area (build-windows/ by default); a second run rebuilds only
# what changed. The converter's own tests against the Windows converter: scripts/test-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
area=$(realpath -m "${1:-build-windows}")
jobs=$(nproc)
triplet=x86_64-w64-mingw32
prefix=$area/prefix
program=$area/program
stage=$area/stage
mkdir -p "$area/logs" "$prefix/lib" "$prefix/include"
export VANTREL_WINDOWS_AREA=$area

# shellcheck source=scripts/windows-area.sh
source scripts/windows-area.sh

configure_program() {
  cmake -S "$source_dir" -B "$program" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$area/qt" -DCMAKE_FIND_ROOT_PATH="$area/qt;$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$source_dir/scripts/wine-run.sh"
}

build_program() {
  cmake --build "$program" -j "$jobs"
}

# Where the DLLs a program imports are found: Qt's, then the mingw-w64 runtime's. Windows' own
# DLLs are found in neither and stay behind.
dll_folders=("$area/qt/bin" "$(dirname "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)")"
  "/usr/$triplet/lib")

# Copies into the stage every DLL that $1 imports, and theirs in turn.
copy_imports() {
  local dll folder
  for dll in $("$triplet-objdump" -p "$1" | awk '/DLL Name:/ { print $3 }'); do
    [ -f "$stage/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$stage/"
        copy_imports "$stage/$dll"
        break
      fi
    done
  done
}

make_stage() {
  rm -rf "$stage"
  mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats"
  cp "$program/bin/vantrel.exe" "$program/bin/vantrel-convert.exe" "$program/bin/HAND-M.CUR" \
    "$program/bin/drag.ico" "$stage/"
  cp -r "$program/bin/Samples" "$stage/"
  # The Windows platform, its native look, and the icon reader (program icon, pointers).
  cp "$area/qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$area/qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  cp "$area/qt/plugins/imageformats/qico.dll" "$stage/imageformats/"
  local file
  for file in "$stage"/*.exe "$stage"/*/*.dll; do
    copy_imports "$file"
  done
  "$triplet-strip" --strip-unneeded "$stage"/*.dll "$stage"/*/*.dll
  find "$stage" -type f | sed "s|^$stage/||" | sort
  du -sh "$stage"
}

# The tests under Wine, which needs a screen even for Qt's offscreen platform: one of its own.
# The tests that cannot run under Wine, each with the reason, are left out by name.
run_tests() {
  make_wine_prefix
  export WINEPREFIX=$area/wine DISPLAY=:$((90 + RANDOM % 100))
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp &
  local xvfb=$!
  sleep 1
  # One Wine server for the whole run, so that no test pays its start. One left in the prefix
  # (kept alive by hand) would never end by itself: it is ended.
  wineserver -k 2>/dev/null || true
  wineserver -p
  # Wine's own services start with the first program and would keep that program's output
  # open, so ctest would wait for them: they are started here, away from ctest.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  local status=0
  ctest --test-dir "$program" --output-on-failure -j "$jobs" --timeout 300 \
    -E "$(skipped_tests)" || status=$?
  wineserver -k || true
  kill "$xvfb"
  return $status
}

skipped_tests() {
  local names=(
    # checks the files a Linux installation puts in place
    installed_files
  )
  local IFS='|'
  echo "^(${names[*]})\$"
}

scripts/install-deps.sh --windows
scripts/build-qt-windows.sh "$area"
fetch_sources
[ -f "$prefix/lib/libjpeg.a" ] || step libjpeg-turbo build_libjpeg
[ -f "$program/build.ninja" ] || step program-configure configure_program
step program-build build_program
step stage make_stage
echo "== tests under Wine (log: $area/logs/program-tests.log)"
start=$SECONDS
if ! run_tests >"$area/logs/program-tests.log" 2>&1; then
  grep -E "Failed|\*\*\*|FAIL!" "$area/logs/program-tests.log" >&2 || true
  tail -n 5 "$area/logs/program-tests.log" >&2
  echo "build-windows: tests failed (whole log: $area/logs/program-tests.log)" >&2
  exit 1
fi
tail -n 3 "$area/logs/program-tests.log"
echo "   $((SECONDS - start)) s"
if [ -x scripts/package-windows.sh ]; then
  scripts/package-windows.sh "$stage" "$area/package"
fi
echo "build-windows: done in $SECONDS s; the program is in $stage"

#!/bin/sh
# Runs a program of the Windows build under Wine with the DLLs it needs on its search path:
# Qt's from the build area's qt/, the mingw-w64 runtime's from Debian's cross compiler. The
# Windows build's tests run through it (the build's cross-compiling emulator).
#
#   scripts/wine-run.sh program.exe [arguments]
#
# VANTREL_WINDOWS_AREA names the build area (build-windows/ beside this script's folder by
# default); its wine/ folder is the Wine prefix unless WINEPREFIX is set.
area=${VANTREL_WINDOWS_AREA:-$(cd "$(dirname "$0")/.." && pwd)/build-windows}
export WINEPREFIX="${WINEPREFIX:-$area/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine: they would be offered for download.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Wine shows the Unix file system as drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
WINEPATH="$(windows_path "$area/qt/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
export QT_PLUGIN_PATH="${QT_PLUGIN_PATH:-$(windows_path "$area/qt/plugins")}"
# Wine hides the Unix QT_* variables from the program and hands it WINEQT_* as QT_* instead:
# without this the tests' QT_QPA_PLATFORM=offscreen would never reach them.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$name=\"\${$name}\""
done
case "$1" in
*/tests/test_*.exe)
  # A Qt test's report reaches no pipe from under Wine; it is written to a file and shown.
  report=$(mktemp)
  status=0
  wine "$@" -o "$(windows_path "$report"),txt" || status=$?
  cat "$report"
  rm -f "$report"
  exit $status
  ;;
esac
exec wine "$@"

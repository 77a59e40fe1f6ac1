#!/usr/bin/env bash
# Makes the Debian package in a build folder (default build/) and checks its file list and
# dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/vantrel_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "FAIL: $deb was not made" >&2; exit 1; }

diff -u <(sed 's|^|usr/|' resources/tests/installed_files.txt) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub("^\\./", "", $6); print $6}' | LC_ALL=C sort) \
  || { echo "FAIL: the package's files differ from resources/tests/installed_files.txt" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation qt6-qpa-plugins libqt6widgets6 libjxr0 libjpeg62-turbo libseccomp2; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || { echo "FAIL: Depends lacks $needed: $depends" >&2; exit 1; }
done
echo "package OK: $deb"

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
for needed in fonts-liberation qt6-qpa-plugins libqt6widgets6 libjpeg62-turbo libseccomp2; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || { echo "FAIL: Depends lacks $needed: $depends" >&2; exit 1; }
done
# jxrlib is our own, patched build, linked in.
[[ ", $depends," != *", libjxr"* ]] || { echo "FAIL: Depends names the system's jxrlib: $depends" >&2; exit 1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vantrel/copyright | grep -q "^Files: jxrlib" \
  || { echo "FAIL: the copyright file lacks jxrlib's licence" >&2; exit 1; }

# lintian accepts the package: no error and no warning (the hardening Debian's own packages have
# among them).
findings=$(lintian --fail-on none "$deb" | grep -E '^[EW]: ' || true)
[ -z "$findings" ] || { echo "FAIL: lintian:" >&2; echo "$findings" >&2; exit 1; }
echo "package OK: $deb"

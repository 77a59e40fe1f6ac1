#!/usr/bin/env bash
# Puts jxrlib's original source tarball at the path given ($1), fetched from Debian's source
# package of the version the build expects. The build checks the tarball's SHA-256 itself and
# applies the project's patches (jxrlib/patches); Debian's own packaging part is not needed.
#
#   scripts/fetch-jxrlib.sh build-sources/jxrlib_<version>.orig.tar.xz
set -euo pipefail
cd "$(dirname "$0")/.."
target=$(realpath -m "$1")
name=$(basename "$target")
[ -f "$target" ] && exit 0
area=$(dirname "$target")
apt_dir=$area/apt
mkdir -p "$area"
# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh
log=$area/fetch-jxrlib.log
{
  update_source_indexes
  cd "$area" && download_sources jxrlib
} >"$log" 2>&1
if [ ! -f "$target" ]; then
  tail -n 20 "$log" >&2
  echo "fetch-jxrlib: $name could not be fetched (log: $log)" >&2
  exit 1
fi
echo "fetch-jxrlib: $name"

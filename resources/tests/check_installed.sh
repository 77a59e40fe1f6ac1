#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a user see there:
# the file list, each desktop file by its own validator, the file type, the man pages and the
# programs' versions.
# Usage: check_installed.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
diff -u "$here/installed_files.txt" <(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
  || fail "installed files differ from installed_files.txt"

app_id=example.vantrel.Vantrel
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# The file type, as a desktop's database sees it: globs, the alias and the signature.
mime=$prefix/share/mime
update-mime-database "$mime"
grep -qx '50:image/jxr:\*.jxr' "$mime/globs2" || fail "*.jxr not claimed"
grep -qx '50:image/jxr:\*.wdp' "$mime/globs2" || fail "*.wdp not claimed"
grep -qx '50:image/jxr:\*.hdp' "$mime/globs2" || fail "*.hdp not claimed"
grep -qx 'image/vnd.ms-photo image/jxr' "$mime/aliases" || fail "alias missing"
grep -q 'image/jxr' "$mime/magic" || fail "no signature"

for page in vantrel vantrel-convert; do
  file=$prefix/share/man/man1/$page.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "$page(1) does not render"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  [ "$("$prefix/bin/$page" --version)" = "$page $version" ] || fail "$page --version"
done
echo "installed files OK"

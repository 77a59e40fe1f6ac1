# What the Windows scripts share: the build area's steps and logs, Debian's libjpeg-turbo
# source cross-built into prefix/, and the Wine prefix. Sourced by scripts/test-windows.sh and
# scripts/build-windows.sh, which set source_dir, area, prefix, jobs and triplet first.

log_dir=$area/logs
# shellcheck source=scripts/step.sh
source "$source_dir/scripts/step.sh"

# --- Debian's source packages, without touching the machine's apt state ------------------------

apt_dir=$area/apt
# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh

# Unpacks package $1 into src/$1: with Debian's changes when all of its files came, else the
# upstream tarball alone (apt has checked its hash against the index).
unpack() {
  local package=$1 dsc
  dsc=$(ls "$area/src/${package}_"*.dsc)
  local missing=()
  for file in $(awk '/^Files:/ { f = 1; next } /^[^ ]/ { f = 0 } f { print $3 }' "$dsc"); do
    [ -f "$area/src/$file" ] || missing+=("$file")
  done
  rm -rf "${area:?}/src/$package"
  if [ ${#missing[@]} -eq 0 ]; then
    dpkg-source --no-check -x "$dsc" "$area/src/$package"
  else
    echo "NOTE: ${missing[*]} could not be fetched: building $package's upstream sources" \
      "without Debian's changes" | tee -a "$area/logs/missing-sources.txt" >&2
    mkdir "$area/src/$package"
    tar -xf "$area/src/${package}_"*.orig.tar.* --strip-components=1 -C "$area/src/$package"
  fi
}

fetch_sources() {
  [ -f "$area/src/.unpacked" ] && return
  rm -rf "${area:?}/src" "$area/logs/missing-sources.txt"
  mkdir -p "$area/src"
  step apt-update update_source_indexes
  # A file that cannot be had is reported by unpack.
  (cd "$area/src" && download_sources libjpeg-turbo) >"$area/logs/apt-source.log" 2>&1
  for package in libjpeg-turbo; do
    ls "$area/src/${package}_"*.orig.tar.* >/dev/null 2>&1 || {
      tail -n 20 "$area/logs/apt-source.log" >&2
      echo "$(basename "$0"): the sources of $package could not be fetched" >&2
      exit 1
    }
    unpack "$package"
  done
  touch "$area/src/.unpacked"
}

# --- libjpeg-turbo, cross-built into prefix/ (jxrlib is built with the converter) -------------

build_libjpeg() {
  local src=$area/src/libjpeg-turbo out=$area/libjpeg-turbo
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  cmake --build "$out" -j "$jobs" --target jpeg-static
  cp "$out/libjpeg.a" "$prefix/lib/"
  cp "$out/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$prefix/include/"
}

# The Wine prefix the programs and tests run in (made once).
# shellcheck source=scripts/wine-prefix.sh
source "$source_dir/scripts/wine-prefix.sh"
make_wine_prefix() {
  # No .NET or HTML engine: they would be offered for download.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$area/wine/system.reg" ] || new_wine_prefix "$area/wine"
}

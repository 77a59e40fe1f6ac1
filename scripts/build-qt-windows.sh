#!/usr/bin/env bash
# Cross-builds the part of Qt 6 that the window needs for 64-bit Windows, from Debian's own
# qt6-base source package (with Debian's patches), and installs it into <build area>/qt.
#
#   scripts/build-qt-windows.sh [build area]
#
# Run by hand; scripts/build-windows.sh runs it first. What it downloads: Debian's qt6-base
# source package of the version installed on this machine (about 46 MB), through the private apt
# configuration of scripts/debian-source.sh. Everything stays in the build area (build-windows/
# by default): a second run does nothing, an interrupted one resumes where ninja stopped.
# The host tools (moc, rcc, uic) are Debian's own, so the versions must match.
#
# Built: Core, Gui, Widgets, Network (local sockets: the one-window hand-over) and Test, shared,
# with the Windows, offscreen and minimal platform plugins, the Windows styles and the image
# format plugins; zlib, pcre2, freetype, harfbuzz, libpng, libjpeg and double-conversion are
# Qt's bundled copies. Left out: OpenGL, Vulkan, SQL, D-Bus, print support, concurrent, XML, SSL.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
area=$(realpath -m "${1:-build-windows}")
jobs=$(nproc)
qt_prefix=$area/qt
src_area=$area/qt-src
qt_build=$area/qt-build
mkdir -p "$area/logs" "$src_area"

if [ -f "$qt_prefix/.installed" ]; then
  echo "build-qt-windows: Qt is installed in $qt_prefix"
  exit 0
fi

scripts/install-deps.sh --windows

# shellcheck source=scripts/windows-area.sh
source scripts/windows-area.sh

# The host tools must be the same Qt version as the source.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

fetch() {
  [ -f "$apt_dir/lists/lock" ] || update_source_indexes
  cd "$src_area"
  download_sources "qt6-base=$host_version"
  ls qt6-base_*.dsc
}

unpack() {
  cd "$src_area"
  rm -rf qtbase
  # dpkg-source applies Debian's patches; ours follow, one fault each.
  dpkg-source --no-check -x qt6-base_*.dsc qtbase
  for patch in "$source_dir"/scripts/qt-windows-patches/*.patch; do
    [ -e "$patch" ] || continue
    echo "applying $(basename "$patch")"
    patch -d qtbase -p1 --forward <"$patch"
  done
  touch qtbase/.vantrel-unpacked
}

configure() {
  cmake -S "$src_area/qtbase" -B "$qt_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DINPUT_ssl=no -DFEATURE_schannel=OFF \
    -DFEATURE_network=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
    -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_pkg_config=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF
}

build() {
  cmake --build "$qt_build" -j "$jobs"
}

install_qt() {
  cmake --install "$qt_build"
  touch "$qt_prefix/.installed"
}

ls "$src_area"/qt6-base_*.dsc >/dev/null 2>&1 || step qt-fetch fetch
[ -f "$src_area/qtbase/.vantrel-unpacked" ] || step qt-unpack unpack
[ -f "$qt_build/build.ninja" ] || step qt-configure configure
step qt-build build
step qt-install install_qt
echo "build-qt-windows: Qt installed in $qt_prefix in $SECONDS s"

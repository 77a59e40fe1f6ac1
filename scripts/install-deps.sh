#!/usr/bin/env bash
# Installs what building, running and testing Vantrel need on Debian 12. Safe to run again.
# With --fuzz it also installs the compiler and runtime that the fuzz targets need; with
# --windows, the cross compiler and Wine that scripts/test-windows.sh needs, and what
# scripts/package-windows.sh needs to make the installer and the portable zip.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs patch
  # the thumbnailer's PNG
  libpng-dev
  # jxrlib's own programs: the tests' and benchmarks' reference decoder and encoder
  libjxr-tools
  # the converter's sandbox (seccomp filter)
  libseccomp-dev
  fonts-liberation clang-format
  # checking the installed files and making the package
  desktop-file-utils appstream shared-mime-info man-db dpkg-dev file lintian
  # the gain-map test lets a reader that is not ours list the images
  libimage-exiftool-perl
  # tests that mount an exFAT file system through FUSE
  exfat-fuse exfatprogs
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
# scripts/test-windows.sh: the cross compiler and Wine; scripts/package-windows.sh: NSIS and zip.
if [ "${1:-}" = --windows ]; then
  packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip
    xvfb xdotool imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package Skyvell needs to build, test and run.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6openglwidgets6 libgl1-mesa-dev
  libglu1-mesa-dev libegl-dev libegl1-mesa-dev libosmesa6-dev mesa-utils
  libgdal-dev gdal-bin proj-bin
  libxerces-c-dev libgeographiclib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick
  gpsbabel time libxml2-utils
  fonts-dejavu-core libfreetype-dev tzdata
  python3
  dpkg-dev lintian desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

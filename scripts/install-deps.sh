#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libgtest-dev libgmock-dev googletest libbenchmark-dev
      libpugixml-dev libgdal-dev gdal-bin libxml2-utils python3 python3-numpy ccache locales libclang-rt-14-dev
      qt6-base-dev qt6-svg-dev fonts-dejavu-core xvfb xauth xdotool imagemagick exfat-fuse exfatprogs bindfs)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Decimal-comma locales, so that the tests can check number texts under them.
for loc in fr_FR de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    $SUDO localedef -i "$loc" -f UTF-8 "${loc}.UTF-8" || echo "warning: cannot generate ${loc}.UTF-8"
  fi
done

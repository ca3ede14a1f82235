#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when missing.
set -euo pipefail
PKGS=(build-essential cmake pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev
      libqt6opengl6-dev libgl-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      libtelnet-dev libjpeg-dev
      fonts-liberation fonts-dejavu-core
      xvfb xauth x11-apps imagemagick
      clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages of the Windows cross build (mingw-w64) and, with --wine, those
# that run its programs (64-bit Wine, Mesa for its OpenGL, Xvfb, and xdotool and ImageMagick
# to play the game), when any is missing.
set -euo pipefail
packages=(mingw-w64)
if [ "${1:-}" = --wine ]; then packages+=(wine wine64 libgl1-mesa-dev libgl1-mesa-dri xvfb); fi
# Playing the game under Wine: real input events, and screenshots compared.
if [ "${1:-}" = --wine ]; then packages+=(xdotool imagemagick); fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages of the Windows cross build (mingw-w64; rsvg-convert and
# ImageMagick for the executable's icon, NSIS for the installer) and, with --wine, those
# that run its programs (64-bit Wine, Mesa for its OpenGL, Xvfb) and play the game under it
# (real input events, screenshots compared) and hear its sound (a PulseAudio server with a
# null sink for DirectSound, its recorder), when any is missing.
set -euo pipefail
packages=(mingw-w64 librsvg2-bin imagemagick nsis)
if [ "${1:-}" = --wine ]; then
  packages+=(wine wine64 libgl1-mesa-dev libgl1-mesa-dri xvfb xauth xdotool x11-utils)
  packages+=(pulseaudio pulseaudio-utils)
fi
exec "$(dirname "$0")/deps.sh" "${packages[@]}"

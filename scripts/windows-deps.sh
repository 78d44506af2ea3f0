#!/usr/bin/env bash
# Installs the Debian packages of the Windows cross build (mingw-w64) and, with --wine, those
# that run its programs (64-bit Wine, Mesa for its OpenGL, Xvfb) and play the game under it
# (real input events, screenshots compared) and hear its sound (a PulseAudio server with a
# null sink for DirectSound, its recorder), when any is missing.
set -euo pipefail
packages=(mingw-w64)
if [ "${1:-}" = --wine ]; then
  packages+=(wine wine64 libgl1-mesa-dev libgl1-mesa-dri xvfb xauth xdotool x11-utils imagemagick)
  packages+=(pulseaudio pulseaudio-utils)
fi
exec "$(dirname "$0")/deps.sh" "${packages[@]}"

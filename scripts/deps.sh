#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. Packages
# named on the command line are installed too, without the packages they recommend.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format git
  libsdl2-dev libopenal-dev libgl1-mesa-dev libegl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core
  libx11-dev librsvg2-bin desktop-file-utils appstream xvfb xauth xdotool openbox wmctrl x11-utils
  x11-apps python3 clang libclang-rt-14-dev libtinygltf-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=""

# install [apt-get options] -- packages...: those of the packages not yet installed.
install() {
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

install -- "${packages[@]}"
if [ $# -gt 0 ]; then install --no-install-recommends -- "$@"; fi

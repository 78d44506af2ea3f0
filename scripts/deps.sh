#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. Packages
# named on the command line are installed too, without the packages they recommend. When
# another package manager holds the lock (a machine still installing), it waits for it, up to
# KULO01_LOCK_WAIT seconds (600 by default), and then stops with one line saying so.
set -euo pipefail
wait_seconds="${KULO01_LOCK_WAIT:-600}"

packages=(
  cmake ninja-build g++ pkg-config clang-format git
  libsdl2-dev libopenal-dev libgl1-mesa-dev libegl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core
  libx11-dev librsvg2-bin desktop-file-utils appstream xvfb xauth xdotool openbox wmctrl x11-utils
  x11-apps python3 clang libclang-rt-14-dev lintian binutils libtinygltf-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=""

# apt-get [options]...: apt-get waiting up to wait_seconds for the dpkg lock, and (for update,
# which takes the lists lock, where apt-get has no wait of its own) for the lists lock first.
apt_get() {
  local lists=/var/lib/apt/lists/lock
  if [ "$1" = update ] && [ -e "$lists" ] && command -v python3 >/dev/null; then
    # apt's locks are fcntl locks (which flock(1) does not see): asked for the same way.
    if ! $sudo python3 -c '
import fcntl, sys, time
deadline = time.monotonic() + float(sys.argv[2])
with open(sys.argv[1], "w") as lock:
    while True:
        try:
            fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            sys.exit(0)
        except OSError:
            if time.monotonic() > deadline:
                sys.exit(1)
            time.sleep(1)
' "$lists" "$wait_seconds"; then
      echo "deps.sh: another package manager has held $lists for ${wait_seconds} s;" \
        "try again when it has finished" >&2
      exit 1
    fi
  fi
  local status=0
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    echo "deps.sh: apt-get $1 failed (status $status; another package manager may hold its" \
      "lock for longer than ${wait_seconds} s)" >&2
    exit 1
  fi
}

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
    apt_get update -qq
    updated=1
  fi
  apt_get install -y -qq "${options[@]}" "${missing[@]}"
}

install -- "${packages[@]}"
if [ $# -gt 0 ]; then install --no-install-recommends -- "$@"; fi

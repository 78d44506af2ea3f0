#!/usr/bin/env bash
# Builds the game in Release and makes the Debian package build/package/kulo01_*.deb (its
# programs in /usr/games, where Debian keeps games).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" --preset package
jobs="${KULO01_JOBS:-$(nproc)}"
cmake --build "$top/build/package" -j "$jobs"
cd "$top/build/package"
rm -f kulo01_*.deb
cpack -G DEB >/dev/null
ls "$top/build/package"/kulo01_*.deb

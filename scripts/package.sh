#!/usr/bin/env bash
# Builds the game in Release and makes the Debian package build/package/kulo01_*.deb (its
# programs in /usr/games, where Debian keeps games).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" --preset package
cmake --build "$top/build/package"
cd "$top/build/package"
cpack -G DEB

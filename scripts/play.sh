#!/usr/bin/env bash
# Builds the game in Release with its data and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKULO01_TESTS=OFF -DKULO01_BENCH=OFF
cmake --build "$top/build/release"
cd "$top/build/release"
exec ./kulo01 "$@"

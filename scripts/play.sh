#!/usr/bin/env bash
# Builds the game in Release with its data and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" --preset release
cmake --build "$top/build/release"
cd "$top/build/release"
exec ./kulo01 "$@"

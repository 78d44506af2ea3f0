#!/usr/bin/env bash
# Builds Kulo01 for 64-bit Windows on Debian and makes its zip, in one command: installs the
# packages, builds the data builder for this machine (build/host), cross-builds in Release
# with mingw-w64 (build/windows-release) and packs
# build/windows-release/kulo01-<version>-windows-x86_64.zip.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/windows-deps.sh"
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset host
cmake --build "$top/build/host" -j "$jobs" --target kulo01-databuild
build="$top/build/windows-release"
cmake -S "$top" --preset windows-release
cmake --build "$build" -j "$jobs"
cd "$build"
cpack -G ZIP

#!/usr/bin/env bash
# Builds Kulo01 for 64-bit Windows on Debian and makes its installer and zip, in one command:
# installs the packages, builds the data builder for this machine (build/host), cross-builds
# in Release with mingw-w64 (build/windows-release) and makes
# build/windows-release/kulo01-<version>-setup.exe (makensis) and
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
cmake --build "$build" --target kulo01_installer
# What ships has no symbols: the linker stripped them (-s in Release).
for exe in "$build"/kulo01.exe "$build"/kulo01-sim.exe; do
  if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_\|\.stab'; then
    echo "$exe is not stripped" >&2
    exit 1
  fi
done
cd "$build"
cpack -G ZIP

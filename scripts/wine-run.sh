#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in the given prefix, making the prefix on first
# use (once, under a lock, so that parallel tests share it):
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# Exits with the program's status. The cross build's CMAKE_CROSSCOMPILING_EMULATOR.
set -euo pipefail
prefix="$1"
shift
wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$prefix/.kulo01-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.kulo01-ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.kulo01-ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"

#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in the given prefix, making the prefix on first
# use (once, under a lock, so that parallel tests share it and its server):
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# Exits with the program's status. The cross build's CMAKE_CROSSCOMPILING_EMULATOR.
set -euo pipefail
prefix="$1"
shift
wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.kulo01-ready" ]; then
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$prefix/.kulo01-ready"
  fi
  # A server that outlives each program by 30 s (one that quits with its last program, as
  # Debian's does, can drop the next program of a parallel run while it connects), and Wine's
  # background processes started on no output and without the lock, so that they hold neither.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
exec "$wine" "$@"

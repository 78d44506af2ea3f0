#!/usr/bin/env bash
# A start-up failure under Wine, as a player and as a script see it: started as from a shortcut
# (no standard error), the game shows its one line in a message box titled Kulo01 and exits 1
# once it is closed; started with standard error to a file, it writes the line there, shows no
# box and exits 1.
#   message_box_test.sh GAME.exe PROBE.exe WINE_RUN PREFIX
set -euo pipefail
game="$1" probe="$2"
shift 2
wine=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
line="cannot find the game's data (ball.bin, fld.bin, common.bin, ascii8.tximlz); looked in Z:\\nowhere (--data)"

"${wine[@]}" start /wait /unix "$game" --data 'Z:\nowhere' </dev/null >/dev/null 2>&1 &
started=$!
shown="$("${wine[@]}" "$probe" Kulo01 60 </dev/null 2>/dev/null | tr -d '\r')" || {
  echo "no message box titled Kulo01 appeared" >&2
  kill "$started" 2>/dev/null || true
  exit 1
}
[ "$shown" = "$line" ] || { echo "the box says: $shown" >&2; exit 1; }
status=0
wait "$started" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status after the box, not 1" >&2; exit 1; }

status=0
"${wine[@]}" "$game" --data 'Z:\nowhere' </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status with standard error, not 1" >&2; exit 1; }
[ "$(tr -d '\r' <"$work/err")" = "kulo01: $line" ] || { echo "stderr: $(cat "$work/err")" >&2; exit 1; }
if "${wine[@]}" "$probe" Kulo01 1 </dev/null >/dev/null 2>&1; then
  echo "a box appeared although standard error was a file" >&2
  exit 1
fi
echo "message box: passed"

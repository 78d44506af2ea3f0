#!/usr/bin/env bash
# Serves the page from a loopback server and plays it in headless Chromium (page_test.js),
# against the native runner's frames of the same input, then plays the recording the page made
# with the native runner:
#   page_test.sh HOST_SIM DATA_DIR PAGE_DIR NODE_MODULES WORK_DIR
# PAGE_DIR holds index.html, kulo01.js, kulo01.wasm and kulo01.data; NODE_MODULES the
# installed puppeteer-core (package.json and package-lock.json beside this file).
set -euo pipefail
host="$1" data="$2" page="$3" modules="$4" work="$5"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work/site/native" "$work/frames"
# shellcheck source=../../test_home.sh
. "$here/../../test_home.sh"
test_home "$work/user"
cp "$page/index.html" "$page/kulo01.js" "$page/kulo01.wasm" "$page/kulo01.data" "$work/site/"

# The native runner's pictures: the start, and the pause menu after a right click.
native="$work/site/native"
printf '0 move 320 240\n10 rdown\n11 rup\n' >"$work/pause.txt"
"$host" --data "$data" --ticks 40 --size 640 480 --script "$work/pause.txt" \
  --frames "$work/frames" --every 39 >"$work/trace.jsonl"
cp "$work/frames/frame-000000.png" "$native/start.png"
cp "$work/frames/frame-000039.png" "$native/pause.png"
tail -n 1 "$work/trace.jsonl" | sed 's/.*"menu":\[\(.*\)\]}$/\1/' >"$native/menu.json"
# ... and the display-mode list, after a click on the menu's third row.
row=$(python3 -c 'import json, sys; m = json.load(open(sys.argv[1]))
print(m["x"] + 40, int(m["y"] + m["height"] / (m["rows"] + 1) * 3.5))' "$native/menu.json")
printf '0 move 320 240\n10 rdown\n11 rup\n20 move %s\n21 ldown\n22 lup\n' "$row" >"$work/list.txt"
"$host" --data "$data" --ticks 30 --size 640 480 --script "$work/list.txt" | tail -n 1 |
  sed 's/.*"menu":\[{[^}]*},\(.*\)\]}$/\1/' >"$native/list.json"

# shellcheck source=serve.sh
. "$here/serve.sh"
serve "$work/site"
mkdir -p "$work/downloads"
NODE_PATH="$modules" node "$here/page_test.js" "$url" "$native" "$work/downloads"
# The page's recording is a script of the runner, which plays it to the game's end.
"$host" --data "$data" --script "$work/downloads/kulo01-recording.txt" >"$work/replay.jsonl"
if ! tail -n 1 "$work/replay.jsonl" | grep -q '"ended":true'; then
  echo "FAIL the runner does not play the page's recording to the game's end" >&2
  exit 1
fi
echo "ok   the runner plays the page's recording to the game's end ($(wc -l <"$work/replay.jsonl") ticks)"

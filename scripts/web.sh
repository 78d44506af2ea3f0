#!/usr/bin/env bash
# Builds Kulo01's page in one command: installs the packages, builds the data builder for this
# machine (build/host), builds the game for WebAssembly in Release (build/web-build) and writes
# build/web/: index.html, kulo01.js, kulo01.wasm and kulo01.data (the data package). Serve it
# with `python3 -m http.server` in that folder. Prints the files' sizes, as sent and gzipped.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/web-deps.sh"
export NODE_PATH=/usr/share/nodejs  # Emscripten's tools need Debian's acorn
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset host
cmake --build "$top/build/host" -j "$jobs" --target kulo01-databuild
build="$top/build/web-build"
cmake -S "$top" --preset web-build
cmake --build "$build" -j "$jobs" --target kulo01
page="$top/build/web"
rm -rf "$page"
mkdir -p "$page"
cp "$build/index.html" "$build/kulo01.js" "$build/kulo01.wasm" "$build/kulo01.data" "$page/"
total=0 packed=0
for f in index.html kulo01.js kulo01.wasm kulo01.data; do
  size=$(stat -c %s "$page/$f") gz=$(gzip -9 -c "$page/$f" | wc -c)
  total=$((total + size)) packed=$((packed + gz))
  printf '%-12s %9d bytes, %9d gzipped\n' "$f" "$size" "$gz"
done
printf '%-12s %9d bytes, %9d gzipped\n' total "$total" "$packed"
echo "The page is in $page: cd there and run python3 -m http.server, then open http://localhost:8000/"

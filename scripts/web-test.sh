#!/usr/bin/env bash
# The web part of the test command: builds the WebAssembly runner and the page (warnings as
# errors), their data written by the builder of the host build given, holds the runner under
# Node to the golden trace and to the host runner's traces, byte for byte, and plays the page
# in headless Chromium against the host runner's frames (tests/web), with puppeteer-core from
# npm as tests/web/browser/package-lock.json pins it.
#   scripts/web-test.sh HOST_BUILD_DIR
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
host="$(cd "$1" && pwd)"
build="$top/build/web-sim"
"$top/scripts/web-deps.sh" --browser
export NODE_PATH=/usr/share/nodejs  # Emscripten's tools need Debian's acorn
# The host tools are the test preset's (HOST_BUILD_DIR is build/test there).
cmake -S "$top" --preset web-sim \
  -DKULO01_HOST_DATABUILD="$host/tools/builder/kulo01-databuild" \
  -DKULO01_HOST_SIM="$host/kulo01-sim"
cmake --build "$build" -j "${KULO01_JOBS:-$(nproc)}"
mkdir -p "$build/browser"
cp "$top/tests/web/browser/package.json" "$top/tests/web/browser/package-lock.json" "$build/browser/"
(cd "$build/browser" && npm ci --no-audit --no-fund --loglevel=error)
cd "$build"
ctest --output-on-failure -j "${KULO01_JOBS:-$(nproc)}"

#!/usr/bin/env bash
# Serves the WebGL 2 device's tests from a loopback server and runs them in headless Chromium:
#   device_test.sh TESTS_JS_DIR NODE_MODULES WORK_DIR
# TESTS_JS_DIR holds kulo01-webgl-tests.js and .wasm; NODE_MODULES the installed puppeteer-core.
set -euo pipefail
tests="$1" modules="$2" work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work/site"
cp "$here/device_test.html" "$tests/kulo01-webgl-tests.js" "$tests/kulo01-webgl-tests.wasm" \
  "$work/site/"
# shellcheck source=serve.sh
. "$here/serve.sh"
serve "$work/site"
NODE_PATH="$modules" node "$here/device_test.js" "${url}device_test.html"

#!/usr/bin/env bash
# Installs the Debian packages of the web build (Emscripten and the JavaScript modules its
# tools need, Node to run its programs) and, with --browser, those that test its page
# (Chromium, npm for puppeteer-core), when any is missing.
set -euo pipefail
packages=(emscripten node-acorn)
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if [ "${1:-}" = --browser ]; then
  packages+=(chromium)
  if ! command -v npm >/dev/null; then packages+=(npm); fi
fi
exec "$(dirname "$0")/deps.sh" "${packages[@]}"

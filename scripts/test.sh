#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UBSan, and runs every
# test. Needs no display and no sound card.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/check-format.sh"
# The tests run with an empty home of their own, made afresh for each run and removed after
# it, and no XDG folders: nothing the machine's user has (settings, a Pictures folder, a
# runtime folder), nor anything an earlier run left, can make them pass or fail. Each test that
# starts the game or the runner gives it folders of its own (tests/test_home.h).
home="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-home-XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_PICTURES_DIR \
  XDG_RUNTIME_DIR XDG_CONFIG_DIRS XDG_DATA_DIRS
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset test
cmake --build "$top/build/test" -j "$jobs"
cd "$top/build/test"
ctest --output-on-failure -j "$jobs"
"$top/scripts/windows-test.sh" "$top/build/test"
"$top/scripts/web-test.sh" "$top/build/test"
"$top/scripts/test-release.sh"
"$top/scripts/fuzz.sh"

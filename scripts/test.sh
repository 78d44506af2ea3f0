#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UBSan, and runs every
# test. Needs no display and no sound card.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/check-format.sh"
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset test
cmake --build "$top/build/test" -j "$jobs"
cd "$top/build/test"
ctest --output-on-failure -j "$jobs"
"$top/scripts/windows-test.sh" "$top/build/test"
"$top/scripts/test-release.sh"
"$top/scripts/fuzz.sh"

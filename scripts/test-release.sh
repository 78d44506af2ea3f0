#!/usr/bin/env bash
# The shipping build held to the golden trace: builds kulo01-sim and its tests in Release, as
# scripts/play.sh builds the game (optimiser on, no sanitizers), and runs the golden trace, the
# determinism test and the recorded-game replays on it, so that an optimiser change that
# alters the simulation fails. Called by scripts/test.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset release-test
cmake --build "$top/build/release-test" -j "$jobs" --target sim_tests
cd "$top/build/release-test"
ctest --output-on-failure -j "$jobs" -R '^(SimRunTest|LoopRecordingTest)\.'

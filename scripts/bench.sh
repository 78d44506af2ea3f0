#!/usr/bin/env bash
# Builds in Release and runs the speed benchmarks: a frame against an empty frame, start-up
# against a bare window, the headless runner against itself without trace lines, and the
# physics tick. Each prints its own figures and its ratio to its anchor.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKULO01_TESTS=OFF -DKULO01_BENCH=ON
cmake --build "$top/build/release" --target bench_gl_frame bench_gl_startup bench_runner \
  bench_physics
for bench in bench_gl_frame bench_gl_startup bench_runner bench_physics; do
  "$top/build/release/bench/$bench"
done

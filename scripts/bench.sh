#!/usr/bin/env bash
# Builds in Release and runs the speed benchmarks: a frame against an empty frame, start-up
# against a bare window, the headless runner against itself without trace lines, and the
# physics tick, and the WebAssembly runner under Node against the native one. Each prints its
# own figures and its ratio to its anchor.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" --preset bench
cmake --build "$top/build/bench" --target bench_gl_frame bench_gl_startup bench_runner \
  bench_physics
for bench in bench_gl_frame bench_gl_startup bench_runner bench_physics; do
  "$top/build/bench/bench/$bench"
done
"$top/scripts/bench-web.sh"

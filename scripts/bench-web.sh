#!/usr/bin/env bash
# The WebAssembly runner under Node against the native runner, on the same script in the same
# run: 20,000 ticks of a ball fired every 15 ticks (up to 16 in play) on the game's own field,
# trace to /dev/null; best of five runs each, ticks a second and the ratio (goal: at least 0.5).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/web-deps.sh"
export NODE_PATH=/usr/share/nodejs  # Emscripten's tools need Debian's acorn
jobs="${KULO01_JOBS:-$(nproc)}"
cmake -S "$top" --preset bench >/dev/null
cmake --build "$top/build/bench" -j "$jobs" --target kulo01-sim kulo01_data kulo01-databuild
cmake -S "$top" --preset web-sim >/dev/null \
  -DKULO01_HOST_DATABUILD="$top/build/bench/tools/builder/kulo01-databuild" \
  -DKULO01_HOST_SIM="$top/build/bench/kulo01-sim"
cmake --build "$top/build/web-sim" -j "$jobs" --target kulo01-sim

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 -c "
import sys
sys.stdout.write(''.join(f'{t} ldown\n{t + 1} lup\n' for t in range(0, 20000, 15)))
" >"$work/clicks.script"
data="$top/build/bench/data"
ticks=20000

# best RUNNER...: the shortest wall time of five runs, in seconds.
best() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
times = []
for _ in range(5):
  start = time.perf_counter()
  subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
  times.append(time.perf_counter() - start)
print(min(times))
PY
}
args=(--data "$data" --ticks "$ticks" --script "$work/clicks.script" --trace /dev/null)
native="$(HOME="$work" best "$top/build/bench/kulo01-sim" "${args[@]}")"
wasm="$(HOME="$work" best node "$top/build/web-sim/kulo01-sim.js" "${args[@]}")"
python3 - "$native" "$wasm" "$ticks" <<'PY'
import sys
native, wasm, ticks = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print(f"kulo01-sim native:       {ticks / native:9.0f} ticks/s")
print(f"kulo01-sim.js on Node:   {ticks / wasm:9.0f} ticks/s")
print(f"ratio (wasm / native):   {native / wasm:9.2f}")
PY

#!/usr/bin/env bash
# An hour of play: kulo01-sim runs 216,000 ticks (one hour of game time) of continuous
# launching with pauses, menu visits, camera moves and display-mode switches, then the real
# game runs under a virtual X server for ten minutes of continuous clicking. Reports resident
# memory at start and end and the most balls, particles and voices in use; fails when memory
# grows or a count passes its capacity. Not part of CI (it takes about 15 minutes).
#
#   scripts/soak.sh                    the full soak, on the Release build (build/release)
#   scripts/soak.sh --short SIM DATA   10,000 ticks of the runner SIM on the data folder DATA
#                                      only (the test command runs this)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

# The input: a launch every 12 ticks at a cursor that sweeps the window, the camera orbiting
# and zooming, and every 3600 ticks a pause with the menu, a switch to full screen (640 x 480)
# and back to the window, and single steps.
make_script() {
  awk -v ticks="$1" 'BEGIN {
    for (t = 0; t < ticks; t++) {
      p = t % 3600;
      if (p < 1800 && t % 12 == 0) {
        printf "%d move %d %d\n", t, 120 + (t * 37) % 400, 100 + (t * 53) % 280;
        printf "%d ldown\n%d lup\n", t, t + 1;
      }
      if (p == 300) printf "%d keydown LEFT\n", t;
      if (p == 420) printf "%d keyup LEFT\n", t;
      if (p == 600) printf "%d keydown SHIFT\n%d keydown UP\n", t, t;
      if (p == 660) printf "%d keyup UP\n%d keyup SHIFT\n", t, t;
      if (p == 900) printf "%d keydown SHIFT\n%d keydown DOWN\n", t, t;
      if (p == 960) printf "%d keyup DOWN\n%d keyup SHIFT\n", t, t;
      if (p == 1200) printf "%d keydown RIGHT\n", t;
      if (p == 1320) printf "%d keyup RIGHT\n", t;
      # Pause, hover the menu, open the mode list, take full screen, continue.
      if (p == 1810) printf "%d rdown\n%d rup\n", t, t + 1;
      if (p == 1820) printf "%d move 100 44\n", t;
      if (p == 1840) printf "%d move 100 92\n%d ldown\n%d lup\n", t, t + 1, t + 2;
      if (p == 1860) printf "%d move 150 140\n%d ldown\n%d lup\n", t, t + 1, t + 2;
      if (p == 1900) printf "%d keydown F2\n%d keyup F2\n", t, t + 1;
      # Launches in full screen, then pause, single steps, back to the window, continue.
      if (p > 1900 && p < 2600 && t % 12 == 0) {
        printf "%d move %d %d\n", t, 60 + (t * 29) % 520, 60 + (t * 31) % 360;
        printf "%d ldown\n%d lup\n", t, t + 1;
      }
      if (p == 2700) printf "%d rdown\n%d rup\n", t, t + 1;
      if (p == 2720) printf "%d keydown F1\n%d keyup F1\n", t, t + 1;
      if (p == 2730) printf "%d keydown F1\n%d keyup F1\n", t, t + 1;
      if (p == 2760) printf "%d move 100 92\n%d ldown\n%d lup\n", t, t + 1, t + 2;
      if (p == 2780) printf "%d move 150 116\n%d ldown\n%d lup\n", t, t + 1, t + 2;
      if (p == 2800) printf "%d keydown F2\n%d keyup F2\n", t, t + 1;
    }
  }'
}

# Runs the runner for the given ticks and checks its figures; prints them.
soak_sim() {
  local sim="$1" data="$2" ticks="$3" work
  work="$(mktemp -d)"
  make_script "$ticks" | sort -s -n -k1,1 >"$work/soak.script"
  "$sim" --data "$data" --ticks "$ticks" --script "$work/soak.script" --trace /dev/null \
    --figures "$work/figures.json"
  python3 - "$work/figures.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
print("kulo01-sim: %(ticks)d ticks; resident memory %(residentStartKb)d KiB after start-up, "
      "%(residentMinuteKb)d KiB after the first minute, %(residentEndKb)d KiB at the end; at most %(mostBalls)d of %(ballCapacity)d balls, "
      "%(mostParticles)d of %(particleCapacity)d particles, %(mostVoices)d of %(voiceCapacity)d "
      "voices" % f)
bad = []
# The fixed tables fill during the first minute; after it, memory stays where it is.
if f["residentEndKb"] > f["residentMinuteKb"] + 2048: bad.append("resident memory grew")
for n, c in (("mostBalls", "ballCapacity"), ("mostParticles", "particleCapacity"),
             ("mostVoices", "voiceCapacity")):
    if f[n] > f[c]: bad.append(n + " past its capacity")
if f["mostBalls"] == 0 or f["mostParticles"] == 0: bad.append("nothing was launched")
if bad: sys.exit("soak: " + ", ".join(bad))
PY
  rm -rf "$work"
}

if [ "${1:-}" = "--short" ]; then
  # As a test: the runner gets a home of its own.
  # shellcheck source=../tests/test_home.sh
  . "$top/tests/test_home.sh"
  short_home="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-soak-XXXXXX")"
  trap 'rm -rf "$short_home"' EXIT
  test_home "$short_home"
  # Under the address sanitizer its quarantine of freed blocks would hide the figure asked
  # for; the runner's own memory is what is measured.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0" soak_sim "$2" "$3" 10000
  exit 0
fi

"$top/scripts/deps.sh"
cmake -S "$top" --preset release >/dev/null
cmake --build "$top/build/release" --target kulo01 kulo01-sim kulo01_data >/dev/null
release="$top/build/release"
soak_sim "$release/kulo01-sim" "$release/data" 216000

# The real game: ten minutes of clicking, pausing and orbiting in a virtual X server.
minutes="${KULO01_SOAK_MINUTES:-10}"
cd "$release"
xvfb-run -a -s '-screen 0 1024x768x24' /bin/bash -s "$minutes" <<'XSH'
set -euo pipefail
ALSOFT_DRIVERS=null ./kulo01 2>game.err &
game=$!
for i in $(seq 1 100); do
  w=$(xdotool search --name '^Kulo01$' 2>/dev/null | head -1 || true)
  [ -n "$w" ] && break
  sleep 0.1
done
[ -n "$w" ] || { echo "soak: the game's window never appeared"; exit 1; }
xdotool windowfocus --sync "$w"
sleep 2
rss() { awk '/VmRSS/ {print $2}' "/proc/$game/status"; }
start=$(rss)
begun=$(date +%s)
end_at=$((begun + 60 * $1))
n=0
minute=""
while [ "$(date +%s)" -lt "$end_at" ]; do
  n=$((n + 1))
  # The GL driver builds what the frames need during the first minute; after it, memory
  # stays where it is.
  [ -z "$minute" ] && [ "$(date +%s)" -ge $((begun + 60)) ] && minute=$(rss)
  xdotool mousemove --window "$w" $((80 + (n * 37) % 480)) $((60 + (n * 53) % 360)) click 1
  if [ $((n % 150)) -eq 0 ]; then xdotool click 3; sleep 1; xdotool click 3; fi
  if [ $((n % 40)) -eq 0 ]; then xdotool key --window "$w" Left Left Right; fi
  sleep 0.1
done
end=$(rss)
kill -TERM "$game"
status=0
wait "$game" || status=$?
echo "kulo01: $1 minutes, $n clicks; resident memory ${start} KiB at the start, ${minute} KiB" \
  "after the first minute, ${end} KiB at the end; exit status $status"
[ -s game.err ] && { echo "soak: the game wrote:"; cat game.err; exit 1; }
[ "$status" -eq 0 ] || exit 1
[ "$end" -le $((minute + 2048)) ] || { echo "soak: resident memory grew"; exit 1; }
XSH

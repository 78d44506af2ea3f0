#!/usr/bin/env bash
# The DirectSound tests that need a process and a sound set-up of their own, with the program
# platform_dsound_probe run under the emulator (Wine):
#   dsound_probe_test.sh silent PROBE EMULATOR...
#       Without a sound server (and with Wine's ALSA driver off, so that no other device opens)
#       the game's sound system starts on the silent device, twice, and says so once.
#   dsound_probe_test.sh heard PROBE EMULATOR...
#       On a null sound server of its own, the server's mix is recorded from the sink's monitor
#       while the probe plays the launch sound and two knocks; the probe then compares the
#       recording with the bank's samples.
# Cleans up its server, recorder and files.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
case_name="$1" probe="$2"
shift 2
emulator=("$@")
work="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-dsound.XXXXXX")"
pulse=""
helpers=()
cleanup() {
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$pulse" ]; then "$top/scripts/pulse-null-sink.sh" stop "$pulse"; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

case "$case_name" in
silent)
  line="kulo01: no audio device, running without sound"
  status=0
  PULSE_SERVER="unix:$work/no-server" PULSE_COOKIE="$work/cookie" \
    WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d" \
    "${emulator[@]}" "$probe" silent >out.txt 2>err.txt || status=$?
  cat out.txt
  said="$(grep -c "^$line" err.txt || true)"
  if [ "$status" -ne 0 ] || [ "$said" -ne 1 ]; then
    echo "the probe ended with status $status and said \"$line\" $said times:" >&2
    cat err.txt >&2
    exit 1
  fi
  ;;
heard)
  pulse="$("$top/scripts/pulse-null-sink.sh" start)"
  export PULSE_SERVER="unix:$pulse/socket" PULSE_COOKIE="$pulse/cookie"
  format=(--raw --format=s16le --rate=44100 --channels=2 --latency-msec=20)
  # Silence played all along, with a short latency, keeps the sink and its monitor running in
  # small steps, so that the recording runs in real time once it has begun.
  pacat "${format[@]}" /dev/zero &
  helpers+=($!)
  parec -d kulo01.monitor "${format[@]}" >heard.raw &
  helpers+=($!)
  for _ in $(seq 100); do
    [ -s heard.raw ] && break
    sleep 0.1
  done
  [ -s heard.raw ] || { echo "the sink's monitor gave nothing to record" >&2; exit 1; }
  "${emulator[@]}" "$probe" play
  sleep 0.5
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
  helpers=()
  "${emulator[@]}" "$probe" compare heard.raw
  ;;
*)
  echo "usage: $0 silent|heard PROBE EMULATOR..." >&2
  exit 2
  ;;
esac

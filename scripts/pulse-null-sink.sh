#!/usr/bin/env bash
# A private PulseAudio server with one null sink, "kulo01" (44100 Hz stereo), and its monitor
# "kulo01.monitor": the sound device DirectSound needs under Wine on a machine without sound
# hardware. It plays in real time into nothing; nothing of the user's own sound set-up is read
# or written (its files live in a fresh folder under the temporary folder, kept short for the
# socket's path).
#   scripts/pulse-null-sink.sh start   starts one, waits until it answers and prints its folder
#   scripts/pulse-null-sink.sh stop DIR  stops the one in DIR and removes the folder
# Its clients take PULSE_SERVER=unix:DIR/socket and PULSE_COOKIE=DIR/cookie.
set -euo pipefail
case "$1" in
start)
  dir="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-pulse.XXXXXX")"
  mkdir "$dir/home"
  cat >"$dir/server.pa" <<PA
load-module module-null-sink sink_name=kulo01 rate=44100 channels=2
load-module module-native-protocol-unix socket=$dir/socket auth-anonymous=1
set-default-sink kulo01
set-default-source kulo01.monitor
PA
  # No session bus and no display: the server looks for neither.
  env -u DISPLAY HOME="$dir/home" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/home" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" \
    pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --realtime=no --high-priority=no --log-target=file:"$dir/server.log" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 100); do
    if PULSE_SERVER="unix:$dir/socket" PULSE_COOKIE="$dir/cookie" pactl info >/dev/null 2>&1; then
      echo "$dir"
      exit 0
    fi
    sleep 0.1
  done
  echo "pulse-null-sink: no server answered: $(cat "$dir/server.log" 2>/dev/null)" >&2
  "$0" stop "$dir"
  exit 1
  ;;
stop)
  dir="$2"
  if [ -f "$dir/pid" ]; then
    pid="$(cat "$dir/pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start | stop DIR" >&2
  exit 2
  ;;
esac

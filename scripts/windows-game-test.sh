#!/usr/bin/env bash
# Plays the cross-built kulo01.exe under Wine on a virtual X screen of 1024 x 768, with real
# mouse and key events (xdotool), once per case, each on its own X server:
#   play   the window "Kulo01" appears with a 640 x 480 client area and the game's icon; a
#          left click fires a ball (the picture changes where it flies); the right button
#          pauses and the menu appears; "End game" ends the program with status 0
#   close  the window's close request (Alt+F4) ends the program with status 0
#   scripts/windows-game-test.sh BUILD_DIR WINE_PREFIX
# Polls with timeouts long enough for a loaded machine; cleans up its servers and files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --inside ]; then
  # One case, on the X server xvfb-run started for it.
  case_name="$2" build="$3" prefix="$4" work="$5"
  cd "$build"
  # Settings and screenshots of the run's own, never a player's.
  export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"
  "$here/wine-run.sh" "$prefix" kulo01.exe >"$work/$case_name.out" 2>&1 &
  game=$!
  fail() {
    echo "kulo01.exe $case_name: $*" >&2
    kill "$game" 2>/dev/null || true
    exit 1
  }
  # poll SECONDS COMMAND...: runs COMMAND every 0.25 s until it succeeds or time runs out.
  poll() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
      [ "$SECONDS" -lt "$until" ] || return 1
      sleep 0.25
    done
  }
  find_window() { id="$(xdotool search --name '^Kulo01$' 2>/dev/null | head -1)" && [ -n "$id" ]; }
  ended() { ! kill -0 "$game" 2>/dev/null; }
  # shot NAME GEOMETRY: the window's pixels in GEOMETRY (WxH+X+Y of the client area).
  shot() { import -window "$id" -crop "$2" +repage "$work/$1.png"; }
  # differ A B: how many pixels of two shots differ.
  differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
  changed() { # changed NAME GEOMETRY BEFORE MINIMUM: a new shot differs in at least MINIMUM
    shot "$1" "$2"
    [ "$(differ "$3" "$1")" -ge "$4" ]
  }
  poll 60 find_window || fail "no window titled Kulo01 appeared"
  read -r sw sh < <(xdotool getdisplaygeometry)
  [ "$sw x $sh" = "1024 x 768" ] || fail "the screen is $sw x $sh"
  geometry="$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')"
  [ "$geometry" = 640x480 ] || fail "the window's client area is $geometry, not 640x480"
  sleep 3  # the first frames: loading done, the picture settled
  # The window shows the game's 64-pixel icon (data/kulo01.png), not the system's.
  has_icon() { xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (64 x 64)'; }
  poll 20 has_icon || fail "the window has not the game's icon"

  if [ "$case_name" = close ]; then
    xdotool windowfocus "$id"
    sleep 0.5
    xdotool key alt+F4
  else
    # Aim first, so that only the shot changes the field; then fire.
    field=240x200+200+20
    xdotool mousemove --window "$id" 320 100
    sleep 1
    shot aimed "$field"
    xdotool click 1
    poll 20 changed fired "$field" aimed 500 || fail "a left click fired no ball"
    sleep 5  # the ball lives 4 seconds
    menu=280x110+20+0
    shot running "$menu"
    xdotool click 3
    poll 20 changed paused "$menu" running 500 || fail "the right button showed no menu"
    # "End game" is the menu's second row: rows of 24 pixels below the title at (32, 8).
    xdotool mousemove --window "$id" 80 68
    sleep 0.5
    xdotool click 1
  fi
  poll 60 ended || fail "did not end"
  status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "ended with status $status: $(cat "$work/$case_name.out")"
  echo "kulo01.exe $case_name: passed"
  exit 0
fi

build="$(cd "$1" && pwd)"
mkdir -p "$2"
prefix="$(cd "$2" && pwd)"
work="$build/game-test"
rm -rf "$work"
mkdir -p "$work"
trap '[ -n "${KULO01_KEEP_GAME_TEST:-}" ] || rm -rf "$work"' EXIT
export WINEPREFIX="$prefix"
for case_name in play close; do
  wineserver -k 2>/dev/null || true  # no Wine server left from before: a desktop on this X server
  xvfb-run -a -s '-screen 0 1024x768x24' bash ${KULO01_TRACE:+-x} "$0" --inside "$case_name" "$build" "$prefix" "$work"
  wineserver -k 2>/dev/null || true
done

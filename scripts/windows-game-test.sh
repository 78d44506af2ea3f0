#!/usr/bin/env bash
# Plays the cross-built kulo01.exe under Wine on a virtual X screen of 1024 x 768, with real
# mouse and key events (xdotool), once per case, each on its own X server:
#   play   the window "Kulo01" appears with a 640 x 480 client area and the game's icon; a
#          left click fires a ball (the picture changes where it flies); the right button
#          pauses and the menu appears; "End game" ends the program with status 0
#   close  the window's close request (Alt+F4) ends the program with status 0
#   place  under a window manager (openbox): the window moved to (300, 200), switched to full
#          screen from the menu, where F12 saves the 1024 x 768 picture into the Pictures
#          folder, and back to the window, is where it was moved; ended, the game keeps that
#          place in %APPDATA%\Kulo01\settings and starts there again
#   scripts/windows-game-test.sh BUILD_DIR WINE_PREFIX
# The settings and screenshots are the prefix's user's (its folders lie in the build folder
# when windows-test.sh made the prefix); each case starts without settings.
# Polls with timeouts long enough for a loaded machine; cleans up its servers and files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --inside ]; then
  # One case, on the X server xvfb-run started for it.
  case_name="$2" build="$3" prefix="$4" work="$5"
  cd "$build"
  user_folder="$prefix/drive_c/users/$(id -un)"
  settings="$user_folder/AppData/Roaming/Kulo01/settings"
  pictures="$user_folder/Pictures"
  rm -rf "$(dirname "$settings")"
  if [ "$case_name" = place ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for _ in $(seq 80); do wm_ready && break || sleep 0.25; done
  fi
  start_game() {
    "$here/wine-run.sh" "$prefix" kulo01.exe >>"$work/$case_name.out" 2>&1 &
    game=$!
  }
  start_game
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

  # client_at: the client area's top-left on the screen, "X,Y".
  client_at() { xdotool getwindowgeometry "$id" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
  settle() { # the place once the window manager has stopped moving the window
    local last="" now
    for _ in $(seq 60); do
      now="$(client_at)"
      [ "$now" = "$last" ] && break
      last="$now"
      sleep 0.5
    done
    echo "$now"
  }
  size_is() { xdotool getwindowgeometry "$id" | grep -q "Geometry: $1\$"; }
  press() { # press KEY: to the game's window, active
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
    xdotool key "$1"
  }
  click_at() { # click_at X Y: a left click in the client area
    xdotool mousemove --window "$id" "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.7
  }

  if [ "$case_name" = place ]; then
    xdotool windowmove "$id" 300 200
    moved="$(settle)"
    [ -n "$moved" ] || fail "the window has no place"
    # The menu's rows are 24 pixels apart below its title at (32, 8) of 640 x 480: Display
    # mode at 92, whose list holds the windowed entry at 116 and the first mode at 140.
    press Escape
    sleep 1
    click_at 60 92
    click_at 80 140
    poll 30 size_is 1024x768 || fail "the first mode gave no full screen"
    sleep 2
    rm -f "$pictures"/kulo01-*.png
    press F12
    shot_file() { ls "$pictures"/kulo01-*.png >/dev/null 2>&1; }
    poll 20 shot_file || fail "F12 saved no picture into the Pictures folder"
    shot_size="$(od -An -tu1 -j16 -N8 "$(ls "$pictures"/kulo01-*.png | head -1)" | tr -s ' ')"
    [ "$shot_size" = " 0 0 4 0 0 0 3 0" ] || fail "the full-screen picture is not 1024x768: $shot_size"
    rm -f "$pictures"/kulo01-*.png
    click_at 128 185  # the windowed entry, in the full screen's pixels
    poll 30 size_is 640x480 || fail "the windowed entry gave no window"
    back="$(settle)"
    [ "$back" = "$moved" ] || fail "moved to $moved, the window came back from full screen at $back"
    press Escape  # the list is open: Escape closes it, the game stays paused
    sleep 1
    click_at 60 68
    poll 60 ended || fail "End game did not end"
    wait "$game" || fail "ended with status $?: $(cat "$work/$case_name.out")"
    # The game's own place of the client (the window manager's frame may offset X's by a
    # few pixels), near where it was moved, not where the frame change passed through.
    read -r sx sy < <(sed -n 's/^window \([0-9-]*\) \([0-9-]*\) 640 480$/\1 \2/p' "$settings" 2>/dev/null)
    near() { local d=$(($1 - $2)); [ "${d#-}" -le 32 ]; }
    { [ -n "${sx:-}" ] && near "$sx" "${moved%,*}" && near "$sy" "${moved#*,}"; } ||
      fail "the settings do not keep the window near $moved: $(cat "$settings" 2>&1)"
    start_game
    poll 60 find_window || fail "no window on the second start"
    sleep 2
    again="$(settle)"
    [ "$again" = "$moved" ] || fail "the second start is at $again, not $moved"
    press alt+F4
  elif [ "$case_name" = close ]; then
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
  grep -q '^window ' "$settings" 2>/dev/null ||
    fail "kept no settings in %APPDATA%\\Kulo01: $(cat "$work/$case_name.out")"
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
for case_name in ${KULO01_GAME_CASES:-play close place}; do
  wineserver -k 2>/dev/null || true  # no Wine server left from before: a desktop on this X server
  xvfb-run -a -s '-screen 0 1024x768x24' bash ${KULO01_TRACE:+-x} "$0" --inside "$case_name" "$build" "$prefix" "$work"
  wineserver -k 2>/dev/null || true
done

#!/usr/bin/env bash
# The installer as a player uses it, under Wine on a virtual X screen: a silent install for all
# users puts the game into Program Files with its Start menu shortcut and its entry among the
# installed apps (icon, size, version); the shortcut starts the game (its window appears; closed,
# it keeps its settings in %APPDATA%\Kulo01); the silent uninstall leaves no file behind but
# those settings. Then the same for one user (/CurrentUser, the user's own programs folder).
#   scripts/windows-installer-test.sh BUILD_DIR WINE_PREFIX
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --inside ]; then
  build="$2" prefix="$3"
  setup="$(ls "$build"/kulo01-*-setup.exe)"
  run() { "$here/wine-run.sh" "$prefix" "$@" </dev/null >/dev/null 2>&1; }
  fail() {
    echo "installer: $*" >&2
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
  user="$(id -un)"
  drive="$prefix/drive_c"
  settings="$drive/users/$user/AppData/Roaming/Kulo01/settings"
  key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kulo01'
  rm -rf "$(dirname "$settings")"

  # For all users, silently.
  run "$setup" /S || fail "the silent install failed"
  folder="$drive/Program Files/Kulo01"
  for f in kulo01.exe kulo01-sim.exe uninstall.exe LICENSE.txt README.txt data/fld.bin \
    data/ball.bin data/common.bin data/ascii8.tximlz data/kulo01.png; do
    [ -f "$folder/$f" ] || fail "Program Files\\Kulo01 lacks $f"
  done
  link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kulo01.lnk"
  [ -f "$link" ] || fail "no Start menu shortcut"
  entry="$("$here/wine-run.sh" "$prefix" reg query "$key" 2>/dev/null | tr -d '\r')"
  for value in 'DisplayName.*Kulo01' 'DisplayVersion.*[0-9]\.[0-9]' \
    'DisplayIcon.*Kulo01\\kulo01.exe,0' 'EstimatedSize.*REG_DWORD.*0x[0-9a-f]' \
    'UninstallString.*uninstall.exe' 'QuietUninstallString.*uninstall.exe" /S'; do
    grep -q "$value" <<<"$entry" || fail "the installed app's entry lacks $value: $entry"
  done
  size="$(sed -n 's/.*EstimatedSize.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p' <<<"$entry")"
  [ "$((16#$size))" -ge 1000 ] || fail "the entry's size is $((16#$size)) KB"

  # The shortcut starts the game, which shows its window; closed, it keeps its settings.
  "$here/wine-run.sh" "$prefix" start /unix "$link" </dev/null >/dev/null 2>&1 ||
    fail "the shortcut did not start"
  find_window() { id="$(xdotool search --name '^Kulo01$' 2>/dev/null | head -1)" && [ -n "$id" ]; }
  poll 60 find_window || fail "the shortcut's game showed no window"
  sleep 2
  xdotool windowfocus "$id"
  sleep 0.5
  xdotool key alt+F4
  gone() { ! xdotool search --name '^Kulo01$' >/dev/null 2>&1; }
  poll 30 gone || fail "the game did not end"
  poll 30 test -f "$settings" || fail "the game kept no settings in %APPDATA%\\Kulo01"
  grep -q '^window ' "$settings" || fail "the settings hold no window: $(cat "$settings")"

  # The silent uninstall runs a copy of itself from the temporary folder: wait for its work.
  run "$folder/uninstall.exe" /S || fail "the silent uninstall failed"
  poll 60 test ! -e "$folder" || fail "left behind: $(cd "$folder" && find . -print)"
  [ ! -e "$link" ] || fail "the shortcut is left"
  if "$here/wine-run.sh" "$prefix" reg query "$key" >/dev/null 2>&1; then
    fail "the installed app's entry is left"
  fi
  [ -f "$settings" ] || fail "the uninstall took the player's settings"

  # For one user: the user's own programs folder and registry.
  run "$setup" /S /CurrentUser || fail "the silent install for one user failed"
  folder="$drive/users/$user/AppData/Local/Programs/Kulo01"
  [ -f "$folder/kulo01.exe" ] || fail "the install for one user is not in its programs folder"
  [ -f "$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kulo01.lnk" ] ||
    fail "no Start menu shortcut of the user"
  "$here/wine-run.sh" "$prefix" reg query "${key/HKLM/HKCU}" >/dev/null 2>&1 ||
    fail "no entry among the user's installed apps"
  run "$folder/uninstall.exe" /S /RemoveSettings || fail "the user's silent uninstall failed"
  poll 60 test ! -e "$folder" || fail "left behind for one user: $(cd "$folder" && find . -print)"
  [ ! -e "$settings" ] || fail "/RemoveSettings kept the settings"
  echo "installer: passed"
  exit 0
fi

build="$(cd "$1" && pwd)"
prefix="$(cd "$2" && pwd)"
export WINEPREFIX="$prefix"
wineserver -k 2>/dev/null || true  # a desktop on this X server
status=0
xvfb-run -a -s '-screen 0 1024x768x24' bash ${KULO01_TRACE:+-x} "$0" --inside "$build" "$prefix" ||
  status=$?
wineserver -k 2>/dev/null || true
exit "$status"

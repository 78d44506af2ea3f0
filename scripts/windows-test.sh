#!/usr/bin/env bash
# The Windows part of the test command: cross-builds the runner and every test that needs
# nothing of Linux with mingw-w64 (warnings as errors), its data written by the builder of
# the host build given, and runs the tests under Wine in a fresh prefix on a virtual X
# server and a null sound server, with the host runner's traces compared byte for byte; then
# plays the game itself (windows-game-test.sh), links the executables again to see the same
# bytes, installs and uninstalls the installer (windows-installer-test.sh), makes the zip and
# checks what it holds.
#   scripts/windows-test.sh HOST_BUILD_DIR
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
host="$(cd "$1" && pwd)"
build="$top/build/windows"
"$top/scripts/windows-deps.sh" --wine

# One Wine prefix for this run, made once here and shared by every test; and one null sound
# server, the sound device of DirectSound (its tests and the game play into it).
prefix="$build/wine"
rm -rf "$prefix" "$prefix.lock"
# Wine links the user's Documents and Pictures to $HOME: one of the run's own, in the build
# folder, so that no test writes into a real user's folders.
export HOME="$build/home"
rm -rf "$HOME"
mkdir -p "$HOME"
pulse="$("$top/scripts/pulse-null-sink.sh" start)"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
"$top/scripts/pulse-null-sink.sh" stop "$pulse"' EXIT
export PULSE_SERVER="unix:$pulse/socket" PULSE_COOKIE="$pulse/cookie"

cmake -S "$top" --preset windows \
  -DKULO01_HOST_DATABUILD="$host/tools/builder/kulo01-databuild" \
  -DKULO01_HOST_SIM="$host/kulo01-sim" \
  -DKULO01_HOST_FRAME_COMPARE="$host/tests/app/sim/kulo01-frame-compare"
cmake --build "$build" -j "${KULO01_JOBS:-$(nproc)}"
"$top/scripts/wine-run.sh" "$prefix" cmd /c exit 0  # makes the prefix
cd "$build"
# The Win32 backend's tests draw with Direct3D under Wine: one virtual X server for the run,
# and a Wine server (with its desktop) started on it, not the one that made the prefix.
# Wine itself now and then faults in a test process on a loaded machine (a page fault inside
# Wine, never the same test twice, none when rerun alone): a failed test is run again, up to
# three times in all, and the failures of earlier tries stay in the log.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
xvfb-run -a -s '-screen 0 1024x768x24' ctest --output-on-failure --repeat until-pass:3 \
  -j "${KULO01_JOBS:-$(nproc)}"
"$top/scripts/windows-game-test.sh" "$build" "$prefix"

# Two links of the same objects give the same bytes: no time stamp in the executables.
for exe in kulo01.exe kulo01-sim.exe; do
  [ -f "$exe" ] || continue
  cp "$exe" "$exe.first"
done
sleep 1.1
rm -f kulo01.exe kulo01-sim.exe
cmake --build . --target kulo01-sim $([ -f kulo01.exe.first ] && echo kulo01) >/dev/null
for exe in kulo01.exe kulo01-sim.exe; do
  [ -f "$exe.first" ] || continue
  cmp "$exe" "$exe.first" || { echo "$exe differs between two links" >&2; exit 1; }
  rm "$exe.first"
done

# The installer, installed and uninstalled under Wine (the last user of the prefix).
if [ -f kulo01.exe ]; then
  cmake --build . --target kulo01_installer >/dev/null
  "$top/scripts/windows-installer-test.sh" "$build" "$prefix"
fi

cpack -G ZIP >/dev/null
zip="kulo01-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)-windows-x86_64.zip"
listing="$(cmake -E tar tf "$zip")"
expected=(kulo01-sim.exe README.txt data/ball.bin data/fld.bin data/common.bin data/ascii8.tximlz)
if [ -f kulo01.exe ]; then expected+=(kulo01.exe); fi
if [ -f "$top/LICENSE" ]; then expected+=(LICENSE.txt); fi
for f in "${expected[@]}"; do
  if ! grep -q "^${zip%.zip}/$f\$" <<<"$listing"; then
    echo "$zip lacks $f" >&2
    exit 1
  fi
done
echo "$zip holds ${expected[*]}"

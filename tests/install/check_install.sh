#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: the desktop entry and the
# AppStream metainfo validate, every file is where it belongs, and the installed kulo01-sim,
# moved elsewhere and started from another folder, finds the installed data.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-install-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../test_home.sh
. "$(dirname "$0")/../test_home.sh"
test_home "$scratch/user"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
p="$scratch/prefix"
for f in bin/kulo01 bin/kulo01-sim \
  share/kulo01/ball.bin share/kulo01/fld.bin share/kulo01/common.bin \
  share/kulo01/ascii8.tximlz share/kulo01/kulo01.png \
  share/applications/io.github.kulo01.kulo01.desktop \
  share/metainfo/io.github.kulo01.kulo01.metainfo.xml \
  share/icons/hicolor/scalable/apps/kulo01.svg \
  share/man/man6/kulo01.6.gz share/man/man1/kulo01-sim.1.gz \
  share/doc/kulo01/LICENSE share/doc/kulo01/CHANGELOG.md share/doc/kulo01/copyright; do
  [ -f "$p/$f" ] || fail "the installed tree lacks $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$p/share/icons/hicolor/${size}x${size}/apps/kulo01.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w x $h" = "$size x $size" ] || fail "the ${size}x${size} icon is $w x $h"
done
desktop-file-validate "$p/share/applications/io.github.kulo01.kulo01.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/io.github.kulo01.kulo01.metainfo.xml" \
  >"$scratch/appstream.txt" 2>&1 || { cat "$scratch/appstream.txt"; fail "the metainfo does not validate"; }
zcat "$p/share/man/man6/kulo01.6.gz" | grep -q "^\.SH FILES" || fail "kulo01.6 has no FILES"

# A moved installation still finds its data, from any folder, with no data of its own there.
mv "$p" "$scratch/moved"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
unset KULO01_DATA
export ASAN_OPTIONS=detect_leaks=0
lines="$("$scratch/moved/bin/kulo01-sim" --ticks 3 | wc -l)"
[ "$lines" = 3 ] || fail "the installed kulo01-sim gave $lines trace lines, not 3"
"$scratch/moved/bin/kulo01" --version | grep -q "^kulo01 " || fail "kulo01 --version"
# Without its data it says where it looked and ends with status 1.
mv "$scratch/moved/share/kulo01" "$scratch/moved/share/elsewhere"
set +e
err="$("$scratch/moved/bin/kulo01-sim" --ticks 1 2>&1 >/dev/null)"
status=$?
set -e
[ "$status" = 1 ] || fail "kulo01-sim without data ended with $status"
expected="kulo01-sim: cannot find the game's data (ball.bin, fld.bin, common.bin, ascii8.tximlz); looked in data (the current folder), $scratch/moved/bin/data (beside the program), $scratch/moved/share/kulo01 (installed)"
[ "$err" = "$expected" ] || fail "unexpected line: $err"
echo "install check: 1 passed, 0 failed"

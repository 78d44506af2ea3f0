#!/usr/bin/env bash
# Holds each program's --help and its manual page to each other: every option and every
# control one lists the other lists too; --help fits 80 columns; a --help or --version that
# cannot be written (a full disk) ends with status 1 and one line.
#   check_help.sh GAME SIM MAN_DIR   (MAN_DIR holds kulo01.6 and kulo01-sim.1)
set -euo pipefail
game="$1" sim="$2" man="$3"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kulo01-help-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=../test_home.sh
. "$(dirname "$0")/../test_home.sh"
test_home "$scratch/user"
export ASAN_OPTIONS=detect_leaks=0
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The lines of a man page's section (.SH NAME) with the roff escapes of a name undone.
section() {
  awk -v want="$2" '/^\.SH / { on = ($2 == want); next } on' "$1" | sed 's/\\-/-/g'
}
# The options named in text, one a line, sorted.
options() { { grep -oE '(^|[^a-z-])--?[a-z][a-z-]*' || true; } | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
# The items of the help's Controls section and the page's CONTROLS: the key or button column,
# split at ", " and "+", one a line, sorted.
help_controls() {
  awk '/^Controls:/ { on = 1; next } /^$/ { on = 0 } on' |
    sed -E 's/^  //; s/ {2,}.*//' | tr ',+' '\n\n' | sed -E 's/^ +//; s/ +$//' | grep . | sort -u
}
page_controls() {
  awk '/^\.TP/ { getline; print }' | sed -E 's/^\.B[IR]? //; s/" ?, ?"/,/g; s/"//g' |
    sed -E 's/ ?, ?/\n/g' | tr '+' '\n' | sed -E 's/^ +//; s/ +$//' | grep . | sort -u
}

compare() { # WHAT PROGRAM PAGE_LINES HELP_LINES
  local only_help only_page
  only_help="$(comm -13 <(echo "$3") <(echo "$4") | paste -sd' ')"
  only_page="$(comm -23 <(echo "$3") <(echo "$4") | paste -sd' ')"
  [ -z "$only_help" ] || fail "$2 --help lists $1 its page does not: $only_help"
  [ -z "$only_page" ] || fail "$2's page lists $1 --help does not: $only_page"
}

for pair in "kulo01:$game:kulo01.6" "kulo01-sim:$sim:kulo01-sim.1"; do
  IFS=: read -r name program page <<<"$pair"
  help="$("$program" --help)"
  wide="$(awk 'length > 79 { print NR ": " length " columns" }' <<<"$help")"
  [ -z "$wide" ] || fail "$name --help reaches past 79 columns on lines $(paste -sd' ' <<<"$wide")"
  help_options="$(grep -E '^  -' <<<"$help" | sed -E 's/^  //; s/ {2,}.*//' | options)"
  page_options="$(section "$man/$page" OPTIONS | grep -A1 '^\.TP' | grep -v '^\.TP' | options)"
  compare options "$name" "$page_options" "$help_options"
  if [ "$name" = kulo01 ]; then
    compare controls "$name" "$(section "$man/$page" CONTROLS | page_controls)" \
      "$(help_controls <<<"$help")"
  fi
  for option in --help --version; do
    status=0
    "$program" "$option" >/dev/full 2>"$scratch/err" || status=$?
    [ "$status" = 1 ] || fail "$name $option >/dev/full ended with status $status, not 1"
    lines="$(wc -l <"$scratch/err")"
    grep -q "^$name: cannot write the ${option#--}: " "$scratch/err" && [ "$lines" = 1 ] ||
      fail "$name $option >/dev/full said: $(cat "$scratch/err")"
  done
done
[ "$failures" = 0 ] || exit 1
echo "help and pages: in step"

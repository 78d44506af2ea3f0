#!/usr/bin/env bash
# Runs a cross-built runner and a host runner on the same long scripts of varied input
# (aiming, bursts of clicks, camera keys, pauses, single steps, commands) and on several
# desktop sizes, and fails unless their traces are the same bytes:
#   compare_traces.sh HOST_SIM DATA_DIR WORK_DIR RUNNER_COMMAND...
# RUNNER_COMMAND is the cross-built kulo01-sim, after the emulator that runs it.
set -euo pipefail
host="$1" data="$2" work="$3"
shift 3
mkdir -p "$work"
# shellcheck source=../../test_home.sh
. "$(dirname "$0")/../../test_home.sh"
test_home "$work/user"

# A script of about one event in six ticks, the same for a given seed.
script() {
  RANDOM=$1
  local ticks=$2 t=0 r x y k
  local keys=(UP DOWN LEFT RIGHT SHIFT CONTROL) steps=(F1 F2)
  local commands=(40001 40002 40003 40005 40006 40007 40010)
  press() { # DOWN UP TICKS: DOWN now, UP TICKS later
    echo "$t $1"
    echo "$((t + $3)) $2"
  }
  while [ "$t" -lt "$ticks" ]; do
    r=$((RANDOM % 100))
    if [ $r -lt 35 ]; then
      x=$((RANDOM % 760 - 60)) y=$((RANDOM % 600 - 60))
      if [ $x -lt 250 ] && [ $y -lt 110 ]; then y=$((y + 120)); fi  # rarely over the menu
      echo "$t move $x $y"
    elif [ $r -lt 65 ]; then
      press ldown lup $((RANDOM % 4))
    elif [ $r -lt 87 ]; then
      k=${keys[RANDOM % 6]}
      press "keydown $k" "keyup $k" $((RANDOM % 40))
    elif [ $r -lt 90 ]; then
      press rdown rup 1
    elif [ $r -lt 96 ]; then
      k=${steps[RANDOM % 2]}
      press "keydown $k" "keyup $k" 1
    else
      echo "$t command ${commands[RANDOM % 7]}"
    fi
    t=$((t + RANDOM % 12))
  done | sort -n -s -k1,1
}

status=0
for run in "1 4000 640 480" "2 4000 800 600" "3 3000 1024 768" "4 3000 1920 1080"; do
  read -r seed ticks width height <<<"$run"
  script "$seed" "$ticks" >"$work/script$seed.txt"
  args=(--data "$data" --ticks "$ticks" --desktop "$width" "$height" --script "$work/script$seed.txt")
  "$host" "${args[@]}" >"$work/host$seed.jsonl"
  "$@" "${args[@]}" >"$work/cross$seed.jsonl"
  lines=$(wc -l <"$work/host$seed.jsonl")
  if cmp -s "$work/host$seed.jsonl" "$work/cross$seed.jsonl"; then
    echo "seed $seed, $ticks ticks on a ${width}x$height desktop: the same $lines lines"
  else
    line=$(cmp "$work/host$seed.jsonl" "$work/cross$seed.jsonl" | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "seed $seed: the traces differ first at line ${line:-?} ($work)"
    status=1
  fi
done
exit $status

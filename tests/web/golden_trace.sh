#!/usr/bin/env bash
# Holds a runner to the golden trace: makes the fixture field, runs the golden script on it
# and fails unless the trace is the golden file's bytes.
#   golden_trace.sh FIXTURE_COMMAND DATA_DIR SCRIPT GOLDEN WORK_DIR -- RUNNER_COMMAND...
# FIXTURE_COMMAND (kulo01-sim-fixture, after the program that runs it) ends at the "--".
set -euo pipefail
fixture=()
while [ "$1" != -- ]; do fixture+=("$1"); shift; done
shift
data="$1" script="$2" golden="$3" work="$4"
shift 4
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=../test_home.sh
. "$(dirname "$0")/../test_home.sh"
test_home "$work/user"
"${fixture[@]}" "$work" "$data"
"$@" --data "$work/data" --ticks 300 --script "$script" --trace "$work/trace.jsonl"
if cmp "$golden" "$work/trace.jsonl"; then
  echo "the golden trace's $(wc -l <"$golden") lines, byte for byte"
else
  exit 1
fi

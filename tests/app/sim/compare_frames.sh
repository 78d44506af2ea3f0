#!/usr/bin/env bash
# Draws the frames of one script with a host runner (the OpenGL device) and a cross-built one
# (the Direct3D 7 device), and fails unless every pair agrees within the tolerance of
# frame_compare.cpp; then checks that the comparison does see a real difference (two frames of
# different ticks):
#   compare_frames.sh HOST_SIM FRAME_COMPARE DATA_DIR SCRIPT WORK_DIR RUNNER_COMMAND...
# RUNNER_COMMAND is the cross-built kulo01-sim, after the emulator that runs it.
set -euo pipefail
host="$1" compare="$2" data="$3" script="$4" work="$5"
shift 5
rm -rf "$work"
mkdir -p "$work/opengl" "$work/direct3d" "$work/shifted"
# shellcheck source=../../test_home.sh
. "$(dirname "$0")/../../test_home.sh"
test_home "$work/user"
args=(--data "$data" --ticks 260 --script "$script" --every 10)
"$host" "${args[@]}" --frames "$work/opengl" --trace "$work/host.jsonl"
"$@" "${args[@]}" --frames "$work/direct3d" --trace "$work/cross.jsonl"
cmp "$work/host.jsonl" "$work/cross.jsonl"  # drawing leaves the trace as it is
"$compare" "$work/opengl" "$work/direct3d" "$work/host.jsonl"

# The tick after: balls, camera and menu have moved; the comparison must fail.
cp "$work/direct3d/frame-000130.png" "$work/shifted/frame-000120.png"
cp "$work/opengl/frame-000120.png" "$work/opengl-one.png"
mkdir -p "$work/one" && mv "$work/opengl-one.png" "$work/one/frame-000120.png"
if "$compare" "$work/one" "$work/shifted" "$work/host.jsonl" >"$work/shifted.txt"; then
  echo "frames of two different ticks passed the comparison:" >&2
  cat "$work/shifted.txt" >&2
  exit 1
fi
rm -rf "$work"

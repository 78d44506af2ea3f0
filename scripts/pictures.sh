#!/usr/bin/env bash
# Makes the README's pictures, docs/pictures/balls.png and docs/pictures/menu.png, and the
# authoring guide's pictures of the shipped fields, docs/pictures/field-NAME.png, as frames
# that kulo01-sim draws from the fixed script docs/pictures/script.txt (Release build, real 3D
# device off screen, no display needed). The same system gives the same bytes every time.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" --preset release
cmake --build "$top/build/release" --target kulo01-sim kulo01_data
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$top/build/release/kulo01-sim" --data "$top/build/release/data" \
  --script "$top/docs/pictures/script.txt" --ticks 213 --trace /dev/null --frames "$frames"
cp "$frames/frame-000152.png" "$top/docs/pictures/balls.png"
cp "$frames/frame-000212.png" "$top/docs/pictures/menu.png"
for field in halfpipe pillars terraces; do
  rm -f "$frames"/*.png
  "$top/build/release/kulo01-sim" --data "$top/build/release/data" --field "$field" \
    --script "$top/docs/pictures/script.txt" --ticks 153 --every 152 --trace /dev/null \
    --frames "$frames"
  cp "$frames/frame-000152.png" "$top/docs/pictures/field-$field.png"
done
ls -l "$top/docs/pictures/balls.png" "$top/docs/pictures/menu.png" "$top"/docs/pictures/field-*.png

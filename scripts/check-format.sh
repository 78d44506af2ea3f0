#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the project's .clang-format (lists the files).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
off=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1 | grep 'warning:' \
  | cut -d: -f1 | sort -u || true)
if [ -n "$off" ]; then
  echo "These files differ from .clang-format (run clang-format -i on them):"
  echo "$off"
  exit 1
fi

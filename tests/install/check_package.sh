#!/usr/bin/env bash
# Builds the Debian package as scripts/package.sh does and holds it to lintian, every check
# on (pedantic, experimental and informational tags too): any tag fails the test.
#   check_package.sh SOURCE_DIR
set -euo pipefail
top="$1"
command -v lintian >/dev/null || { echo "FAIL: lintian is missing (scripts/deps.sh installs it)" >&2; exit 1; }
deb="$("$top/scripts/package.sh" | tail -1)"
[ -f "$deb" ] || { echo "FAIL: scripts/package.sh made no package ($deb)" >&2; exit 1; }
status=0
tags="$(lintian --pedantic --display-experimental --display-info "$deb" 2>/dev/null)" || status=$?
if [ -n "$tags" ] || [ "$status" != 0 ]; then
  echo "FAIL: lintian (status $status) on $deb:" >&2
  echo "$tags" >&2
  exit 1
fi
echo "package check: $(basename "$deb") is lintian-clean"

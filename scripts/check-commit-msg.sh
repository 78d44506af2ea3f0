#!/usr/bin/env bash
# Checks a commit message against the house habit: a subject of at most 72 characters, and
# when there is more, a blank line before the body. Usable as a commit-msg hook:
#   ln -s ../../scripts/check-commit-msg.sh .git/hooks/commit-msg
#   scripts/check-commit-msg.sh FILE        (a worktree: git rev-parse --git-path hooks)
set -euo pipefail
file="${1:?usage: check-commit-msg.sh MESSAGE_FILE}"
# The lines git keeps: comment lines go, as with git's default clean-up.
mapfile -t lines < <(grep -v '^#' "$file" || true)
subject="${lines[0]:-}"
if [ -z "$subject" ]; then
  echo "commit message: the subject line is empty" >&2
  exit 1
fi
if [ "${#subject}" -gt 72 ]; then
  echo "commit message: the subject has ${#subject} characters, at most 72 (the detail goes" \
    "in the body, after a blank line)" >&2
  exit 1
fi
if [ "${#lines[@]}" -gt 1 ] && [ -n "${lines[1]}" ]; then
  echo "commit message: a blank line goes between the subject and the body" >&2
  exit 1
fi

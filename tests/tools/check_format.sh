#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what .clang-format makes of it.
# ./dev format fixes what it lists.
set -uo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src service tests bench -name '*.cpp' -o -name '*.h')
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
# One clang-format for all files; it names each place that differs.
bad=$(clang-format --dry-run "${existing[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  printf 'not formatted (run ./dev format): %s\n' $bad
  exit 1
fi
echo "${#existing[@]} files formatted"

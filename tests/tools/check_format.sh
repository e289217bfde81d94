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
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted (run ./dev format): %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"

#!/usr/bin/env bash
# Keeps the sources in the style of .clang-format: `format.sh` rewrites them,
# `format.sh check` lists the files that stray from it and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tracked sources; a copy without git history (an exported tree) is walked instead.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if [ "${1:-}" = check ]; then
  # One run over all files; each stray line is reported as "file:line:col: error: ...".
  if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    echo "run: make format" >&2
    exit 1
  fi
  echo "${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi

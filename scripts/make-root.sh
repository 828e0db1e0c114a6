#!/usr/bin/env bash
# make-root.sh DIR [BUILD]: lays out an installation root in DIR: exe/ with every
# built program and kiv.ini, mdb/ with KIV.mdb (created when missing) and the
# empty template KIV_B.mdb, the folders rpt, medi, exchange, backup, pic, and
# (by kiv-make-root) the folder kiv.ini names for drive A:, <root>/a by default.
set -euo pipefail
case "${1:-}" in
  ""|-h|--help) echo "usage: make-root.sh DIR [BUILD]" >&2; exit 2 ;;
esac
root=$1
build=${2:-build}
mkdir -p "$root"
root=$(cd "$root" && pwd)
for d in exe mdb rpt medi exchange backup pic; do mkdir -p "$root/$d"; done

# Programs: the build lays them out in BUILD/root/exe; another root gets hard links
# where it can (the desktop cases lay out a root each), copies elsewhere.
built=$(cd "$build" && pwd)/root/exe
if [ "$built" != "$root/exe" ] && [ -d "$built" ]; then
  find "$built" -maxdepth 1 -type f -perm -u+x -print0 |
    while IFS= read -r -d '' program; do
      ln -f "$program" "$root/exe/" 2>/dev/null || cp -f "$program" "$root/exe/"
    done
fi

# Files shipped with the suite: help pages into exe, letter templates into rpt.
src=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$src/resources/help" ] && cp -rf "$src/resources/help/." "$root/exe/"
[ -d "$src/resources/rpt" ] && cp -rf "$src/resources/rpt/." "$root/rpt/"

# Settings and databases are created by the suite's own tool, never overwritten.
tool="$build/bin/kiv-make-root"
if [ -x "$tool" ]; then
  "$tool" "$root"
fi

#!/usr/bin/env bash
# make_root_test.sh TOOL: a new root gets the folder its kiv.ini names for
# drive A:, so the first copy to the diskette finds it; a medium folder outside
# the root is left to be mounted.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" "$work/root"
[ -d "$work/root/a" ] || fail "no diskette folder in a new root"
grep -q "removable_dir=$work/root/a" "$work/root/exe/kiv.ini" || fail "kiv.ini does not name the diskette folder"
[ "$(stat -c %a "$work/root/exe/kiv.ini")" = 600 ] || fail "kiv.ini is not owner-only"
[ -f "$work/root/mdb/KIV.mdb" ] || fail "no database"

# An existing root whose kiv.ini names another folder inside it gets that one.
sed -i "s|removable_dir=.*|removable_dir=$work/root/floppy|" "$work/root/exe/kiv.ini"
"$tool" "$work/root"
[ -d "$work/root/floppy" ] || fail "the folder kiv.ini names was not made"

# A folder outside the root is a mounted medium: never made by the tool.
sed -i "s|removable_dir=.*|removable_dir=$work/mnt/floppy|" "$work/root/exe/kiv.ini"
"$tool" "$work/root"
[ ! -e "$work/mnt" ] || fail "a folder outside the root was made"
echo ok

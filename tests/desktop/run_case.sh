#!/usr/bin/env bash
# run_case.sh CASE BUILD: one desktop case on an X server of its own, with a
# window manager, a fresh installation root, the real programs and xdotool.
# Passes when the case function returns 0 and no program showed a dialog inside
# a write transaction; on failure the screen is saved
# beside the case's log in BUILD/desktop/CASE/.
set -uo pipefail
case_name=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/cases.sh"

work=$build/desktop/$case_name
rm -rf "$work"
mkdir -p "$work/tmp" && chmod 700 "$work/tmp"
export TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/tmp
# The programs note here a dialog they show inside a write transaction: the case fails on any.
export KIV_CHECK_DIALOG_IN_TRANSACTION=$work/dialog_in_transaction.log
# Real windows on this case's X server, whatever the other tests use.
export QT_QPA_PLATFORM=xcb
ROOT=$work/root
SHOT=$build/bin/kiv-screenshot
KEYMAP=$build/bin/kiv-keymap
trap 'cleanup' EXIT
start_x_server
bash "$here/../../scripts/make-root.sh" "$ROOT" "$build" >/dev/null || fail "no root"

start_window_manager
"case_$case_name" || exit
[ -s "$KIV_CHECK_DIALOG_IN_TRANSACTION" ] &&
  fail "a dialog inside a write transaction: $(tr '\n' ';' <"$KIV_CHECK_DIALOG_IN_TRANSACTION")"
exit 0

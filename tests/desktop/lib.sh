# Helpers of the desktop cases: waiting for windows, processes, files and what
# the screen shows by polling with short time limits (never a fixed sleep), keys
# and clicks through xdotool, the database through sqlite3.

fail() {
  echo "FAIL: $*" >&2
  "$SHOT" "$work/screen.png" 2>/dev/null && echo "screen: $work/screen.png" >&2
  exit 1
}
note() { echo "-- ${SECONDS}s $*" >&2; }

# Polls a command every 50 ms for at most $1 seconds.
poll() {
  local tries=$(($1 * 20)); shift
  while [ $tries -gt 0 ]; do
    "$@" && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}
# Polls a command every 50 ms until $1 seconds have passed by the clock: for a
# command slow enough (a screen grab under load) that counting tries would
# stretch the limit many times over.
poll_clock() {
  local end=$((SECONDS + $1 + 1)); shift
  while :; do
    "$@" && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# The case's own X server. Xvfb chooses a free display itself and writes its
# number once it accepts clients (-displayfd), so cases started side by side on
# a busy machine never race for one display number. Clients get in by a cookie
# of this case alone.
# The number and its line end: the server has written all of it.
display_written() { [ "$(wc -l <"$work/display")" -ge 1 ] && grep -qx '[0-9]\+' "$work/display"; }
x_ready() { xdotool getdisplaygeometry >/dev/null 2>&1; }
start_x_server() {
  local cookie tries=3
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY=$work/Xauthority
  (umask 077 && : >"$XAUTHORITY")
  # The server takes every cookie in its file, whatever display the entry names.
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "no X authority file"
  while [ $tries -gt 0 ]; do
    : >"$work/display"
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
      3>"$work/display" >"$work/xvfb.log" 2>&1 &
    X_PID=$!
    if poll 30 display_written; then
      export DISPLAY=:$(tr -d '\n' <"$work/display")
      xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "no X authority for $DISPLAY"
      poll 10 x_ready && return 0
    fi
    kill "$X_PID" 2>/dev/null
    wait "$X_PID" 2>/dev/null
    tries=$((tries - 1))
  done
  fail "the X server did not come up: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
}

wm_ready() { xdotool get_desktop >/dev/null 2>&1; }

wm_gone() { ! kill -0 "$WM_PID" 2>/dev/null; }
wm_ready_or_gone() { wm_ready || wm_gone; }
start_window_manager() {
  local tries=2
  while [ $tries -gt 0 ]; do
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    WM_PID=$!
    poll 30 wm_ready_or_gone && wm_ready && return 0
    kill "$WM_PID" 2>/dev/null
    tries=$((tries - 1))
  done
  fail "the window manager did not come up: $(tail -n 2 "$work/openbox.log" | tr '\n' ' ')"
}

cleanup() {
  # Only what this case started: the programs of its own root, its window manager, its X server.
  local pids
  pids=$(pgrep -f "^$ROOT/exe/" || true)
  # A program a case stopped takes its end only once it runs again.
  [ -n "$pids" ] && kill $pids 2>/dev/null && kill -CONT $pids 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null
  return 0
}

active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() {
  local name
  name=$(active_name) || return 1  # no window has the focus
  [[ "$name" =~ $1 ]]
}

# Waits until the window with the keyboard focus has a title matching the regex.
wait_active() {
  local pattern=$1 limit=${2:-20}
  poll "$limit" active_is "$pattern" || fail "no active window like '$pattern' (active: '$(active_name)')"
  note "active: $(active_name)"
}

# A message box of the suite: title "Morvane", "Kiv" or empty (shown as a blank).
BOX='^(Morvane|Kiv| )$'
wait_box() { wait_active "$BOX" "${1:-10}"; }
# Waits until no message box has the focus any more.
not_box() { ! active_is "$BOX"; }
wait_no_box() { poll "${1:-10}" not_box || fail "a message box stayed"; }

keys() { xdotool key --clearmodifiers --delay 30 "$@"; }

# Characters outside the keyboard map are bound to spare keys of the case's X server
# before they are typed, and stay bound for the case: xdotool would bind a scratch
# key for each character and undo it right after the key, and a busy program that
# read the key only then found another character or none. A spare key holds two
# characters, the second with Shift; past that, the oldest binding makes room.
SPARE_KEYS=()            # the keycodes lent, read once a case
declare -A SLOT_OF=()    # a character bound: its slot
SLOT_CHARS=()            # slot i: level 1 of spare key i, level 2 of key i - keys
NEXT_SLOT=0              # the slot bound next, the oldest once all are taken
read_spare_keys() {
  local spare
  spare=$("$KEYMAP" spare) || fail "the keyboard map could not be read"
  mapfile -t SPARE_KEYS <<<"$spare"
  # The lowest stays free: xdotool's scratch key for a character bound nowhere.
  SPARE_KEYS=("${SPARE_KEYS[@]:1}")
  [ ${#SPARE_KEYS[@]} -gt 0 ] || fail "no spare key in the keyboard map"
}
bind_characters() {
  local text=$1 keys slots ch slot old key
  local -a chars bindings=()
  local -A in_text=() changed=()
  [ ${#SPARE_KEYS[@]} -gt 0 ] || read_spare_keys
  keys=${#SPARE_KEYS[@]} slots=$((2 * ${#SPARE_KEYS[@]}))
  mapfile -t chars < <(LC_ALL=C.UTF-8 grep -o '[^ -~]' <<<"$text")
  for ch in "${chars[@]}"; do in_text[$ch]=1; done
  [ ${#in_text[@]} -le $slots ] || fail "'$text' holds more characters than $slots spare key levels"
  for ch in "${!in_text[@]}"; do
    [ -n "${SLOT_OF[$ch]+bound}" ] && continue
    # The oldest binding makes room, but not one of a character this text types.
    while :; do
      slot=$((NEXT_SLOT % slots)) NEXT_SLOT=$((NEXT_SLOT + 1))
      old=${SLOT_CHARS[$slot]:-}
      [ -n "$old" ] && [ -n "${in_text[$old]+typed}" ] || break
    done
    [ -n "$old" ] && unset "SLOT_OF[$old]"
    SLOT_CHARS[$slot]=$ch SLOT_OF[$ch]=$slot
    changed[$((slot % keys))]=1
  done
  [ ${#changed[@]} -gt 0 ] || return 0
  for key in "${!changed[@]}"; do
    bindings+=("${SPARE_KEYS[$key]}" "${SLOT_CHARS[$key]}${SLOT_CHARS[$((key + keys))]:-}")
  done
  # Returns once the server's map reads back so: the keys are there before xdotool looks.
  "$KEYMAP" bind "${bindings[@]}" || fail "the characters of '$text' could not be bound to keys"
}
type_text() {
  LC_ALL=C grep -q '[^ -~]' <<<"$1" && bind_characters "$1"
  xdotool type --clearmodifiers --delay 40 -- "$1"
}
box_up() { active_is "$BOX"; }
# Gives an input that must bring up a message box (the command and its words); an
# input the program never received (a key pressed before the window had the focus
# back) brings none, and is given again.
until_box() { until_box_within 5 "$@"; }
type_until_box() { until_box type_text "$1"; }
# As until_box, for an input whose box comes only after the program has waited ($1
# seconds a try): a press taken is not given again while the program still works on it.
until_box_within() {
  local within=$1 tries=3
  shift
  while [ $tries -gt 0 ]; do
    "$@"
    poll "$within" box_up && return 0
    tries=$((tries - 1))
    [ $tries -gt 0 ] && note "no box yet: '$*' again"
  done
  fail "'$*' brought no message box"
}
# Gives an input to the window in front until a window like $1 has the focus, at most
# $2 seconds. The input is given again only while the same window stays in front: a
# key it took before it had the focus back is lost, and one it took goes again only to
# a window on its way out.
until_active() {
  local pattern=$1 limit=$2 tries=3 window
  shift 2
  window=$(active_id)
  while :; do
    "$@"
    tries=$((tries - 1))
    [ $tries -gt 0 ] || break
    poll 5 active_is "$pattern" && break
    still_in_front "$window" || break
    note "still in front: '$*' again"
  done
  wait_active "$pattern" "$limit"
}

running() { pgrep -f "^$ROOT/exe/$1( |\$)" >/dev/null; }
not_running() { ! running "$1"; }
wait_running() { poll "${2:-10}" running "$1" || fail "$1 did not start"; }
wait_ended() { poll "${2:-20}" not_running "$1" || fail "$1 did not end"; }
none_running() { ! pgrep -f "^$ROOT/exe/" >/dev/null; }
wait_none_running() { poll "${1:-20}" none_running || fail "still running: $(pgrep -fa "^$ROOT/exe/" | tr '\n' ';')"; }
# The window manager's close on the window in front until nothing of the suite runs
# (a window just shown may not take the keys yet).
close_until_none_running() {
  local tries=3
  while [ $tries -gt 0 ]; do
    keys alt+F4
    poll 5 none_running && return 0
    tries=$((tries - 1))
  done
  fail "still running: $(pgrep -fa "^$ROOT/exe/" | tr '\n' ';')"
}

# Puts a text on the clipboard as a spreadsheet copies a cell (with a line end);
# xclip holds it until another program takes the clipboard.
clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
clipboard() {
  printf '%s\r\n' "$1" | xclip -selection clipboard -i >/dev/null 2>&1
  poll 5 clipboard_holds "$1"$'\r' || fail "the clipboard did not take '$1'"
}

# Another program writing: it waits for a file a program holds, as the programs themselves wait.
sql() { sqlite3 -batch -noheader -cmd ".timeout 5000" "$ROOT/mdb/KIV.mdb" "$1"; }
# A collection of DAY (group 1 註冊費, item 1 學費) for COUNT students 學生1.. of
# class 3-5 (StdID 40001..), each owing 800 by the counter: GIRO their Giro mark,
# FEE the payment's fee.
seed_class_collection() {
  local day=$1 count=$2 giro=$3 fee=$4 i
  local rows="INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('$day', 1, 0);"
  for i in $(seq 1 "$count"); do
    rows="$rows
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('4000$i', 3, 5, $i, '學生$i', $giro, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas)
         VALUES ('4000$i', '$day', 1, 800, $fee, '2', 0);
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('4000$i', '$day', 1, 1, 800);"
  done
  sql "$rows"
}
# Waits until a command holds, at most $1 seconds by the clock, else fails saying $2:
# what a program leaves once it has finished (its claim let go, its copy removed)
# is read only after that, never at the box it shows on the way.
wait_until() {
  local limit=$1 what=$2
  shift 2
  poll_clock "$limit" "$@" || fail "$what"
}
absent() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
# A backup, restore or year end run has let go of its claim: its claim file goes with it.
claim_released() { absent "$ROOT/backup/kiv$1.lck"; }
wait_claim_released() { wait_until "${2:-30}" "${3:-the claim of $1 stayed}" claim_released "$1"; }
# The run has also removed its copy of the database.
run_finished() { claim_released "$1" && absent "$ROOT/backup/back.mdb"; }
wait_run_finished() {
  poll_clock "${2:-30}" run_finished "$1" || fail "$1 kept its claim or its copy: $(ls -A "$ROOT/backup" | tr '\n' ' ')"
}
expect_eq() { [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"; }

# A supervisor with a loose password rule, stored as an old plain password (hashed at his first login).
seed_supervisor() {
  sql "INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits, ChgTime) VALUES ('$1', '$2', '1', '1', datetime('now', 'localtime'));"
}
seed_school() {
  sql "INSERT INTO KIV2_School (SchID, SchName) VALUES ('123', '測試國小');"
}

LOGIN='登錄畫面'
MENU='^\[郵政Morvane\]$'
PROGRAM="^郵政Morvane\\("

# The launcher by hand, signed in as $1/$2, up to its menu.
start_launcher() { "$ROOT/exe/Kiv0000P1" >>"$work/programs.log" 2>&1 & }
sign_in() {
  start_launcher
  wait_active "$LOGIN"
  type_text "$1"
  [ ${#1} -lt 6 ] && keys Tab
  type_text "$2"
  keys Return Return
}

# A program started as the launcher starts it: user on the command line, password in the environment.
start_program() {
  KIV_PASSWORD=$3 "$ROOT/exe/$1" "$2//1" >>"$work/programs.log" 2>&1 &
  wait_active "$PROGRAM"
  wait_maximized
}

# A command without root's override of file modes: it meets each file's mode as
# a clerk's process does, and so do the programs it starts.
as_clerk() { setpriv --bounding-set -dac_override,-dac_read_search,-fowner "$@"; }
# A program started so, as start_program starts one.
start_program_as_clerk() {
  KIV_PASSWORD=$3 setpriv --bounding-set -dac_override,-dac_read_search,-fowner \
    "$ROOT/exe/$1" "$2//1" >>"$work/programs.log" 2>&1 &
  wait_active "$PROGRAM" 30
  wait_maximized 20
}

# The window manager's close of the program in front hands back to the menu.
close_to_menu() {
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended "$1"
}
# The menu's close, answered Yes: nothing of the suite runs any more.
leave_the_suite() {
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Clicks (or double-clicks) a point given in pixels of a form's design (a control's
# place at 96 dpi) in the active window, whose design area of DW x DH pixels is
# centred in it.
# The active window has taken the screen's width (maximized and laid out).
full_width() {
  local WIDTH=0
  eval "$(xdotool getactivewindow getwindowgeometry --shell 2>/dev/null)"
  [ "$WIDTH" -ge "$(xdotool getdisplaygeometry | cut -d' ' -f1)" ]
}
wait_maximized() { poll "${1:-10}" full_width || fail "the window did not take the screen"; }

# The active window ($WINDOW) and where a design area of $1 x $2 pixels starts
# in it ($DESIGN_X, $DESIGN_Y).
design_origin() {
  local dw=$1 dh=$2
  wait_maximized
  eval "$(xdotool getactivewindow getwindowgeometry --shell)"
  DESIGN_X=$(((WIDTH - dw) / 2)) DESIGN_Y=$(((HEIGHT - dh) / 2))
  [ $DESIGN_X -lt 0 ] && DESIGN_X=0
  [ $DESIGN_Y -lt 0 ] && DESIGN_Y=0
  return 0
}
move_to_design() {
  design_origin "$1" "$2"
  xdotool mousemove --window "$WINDOW" $((DESIGN_X + $3)) $((DESIGN_Y + $4))
}
click_design() { move_to_design "$@" && xdotool click 1; }
# Two clicks well inside the double-click interval.
double_click_design() { move_to_design "$@" && xdotool click --repeat 2 --delay 80 1; }

# Answers the message box in front with a key and waits until it is gone.
active_id() { xdotool getactivewindow 2>/dev/null; }
is_active_id() { [ "$(active_id)" = "$1" ]; }
# The window $1 has the focus and is still there (the focus record may stay on a window that went).
still_in_front() { is_active_id "$1" && xdotool getwindowname "$1" >/dev/null 2>&1; }
# The window $1 no longer has the focus, or is gone (the window manager may leave
# the focus record on a window that went when nothing else is there).
not_active_id() { [ "$(active_id)" != "$1" ] || ! xdotool getwindowname "$1" >/dev/null 2>&1; }
answer_box() {
  wait_box "${2:-10}"
  local box
  box=$(active_id)
  # A box just mapped may not take keys yet: press again while it stays.
  local tries=3
  while [ $tries -gt 0 ]; do
    keys "$1"
    poll 5 not_active_id "$box" && return 0
    tries=$((tries - 1))
  done
  fail "the message box stayed"
}

# The screen has stopped changing: this shot is the same as the one before
# (a window just shown is painted, a preview has drawn its page).
screen_settled() {
  "$SHOT" "$work/settle.png" 2>/dev/null || return 1
  if [ -f "$work/settle.last.png" ] && cmp -s "$work/settle.png" "$work/settle.last.png"; then
    rm -f "$work/settle.png" "$work/settle.last.png"
    return 0
  fi
  mv "$work/settle.png" "$work/settle.last.png"
  return 1
}
wait_settled() {
  rm -f "$work/settle.last.png"
  poll "${1:-10}" screen_settled || fail "the screen kept changing"
}

# How many windows program $1 shows on the screen (a dropped-open list is one).
shown_windows() { xdotool search --all --onlyvisible --pid "$(pgrep -of "^$ROOT/exe/$1( |\$)")" 2>/dev/null | wc -l; }
more_windows() { [ "$(shown_windows "$1")" -gt "$2" ]; }
# Waits until program $1 shows more windows than the $2 it showed before.
wait_more_windows() { poll "${3:-10}" more_windows "$1" "$2" || fail "$1 showed no new window"; }

# A list is drawn filled once a rectangle inside its border shows more than the
# blank background (one colour, two where the rectangle grazes an edge): a row's
# text and tick box bring at least two more. The screen, not the database, tells
# that the clerk's next key finds the rows.
shows_more_colours() { local n; n=$("$SHOT" --colours "$@" 2>/dev/null) && [ "$n" -gt 2 ]; }
# Waits until the list inside the rectangle X Y W H ($3-$6) of a design area of
# DW x DH ($1, $2) in the active window shows rows, at most $7 seconds. The
# window is taken once: a box taking the focus meanwhile does not move the rectangle.
wait_list_filled() {
  local limit=${7:-15}
  design_origin "$1" "$2"
  poll_clock "$limit" shows_more_colours "$WINDOW" $((DESIGN_X + $3)) $((DESIGN_Y + $4)) "$5" "$6" ||
    fail "the list at $3,$4 (${5}x$6 of a ${1}x$2 design) stayed blank for ${limit}s"
  note "list filled at $3,$4"
}

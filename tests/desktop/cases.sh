# The desktop cases: each a function case_NAME, listed in cases.txt. Later
# programs add their own. Programs are driven by keys and clicks only.

# The bootstrap account opens user maintenance on an empty user table; a first
# supervisor is added, the launcher comes back with its login, the supervisor
# signs in to the menu, and leaving the menu by its close ends everything.
case_bootstrap() {
  start_launcher
  wait_active "$LOGIN"
  type_text 58203; keys Tab; type_text 8647; keys Return Return
  wait_active "$PROGRAM"
  wait_running Kiv6500P1
  type_text SUP001; keys Return
  # Each full field moves on by itself; the Tab a typist adds is not a second move.
  type_text PW1234; keys Tab; type_text PW1234; keys Tab
  click_design 752 456 428 284        # rights: 主管
  keys alt+s
  answer_box Return  # 新 增 成 功; the bootstrap account's work is done: back to the login
  expect_eq "$(sql "SELECT Userid || ' ' || Limits || ' ' || (Passwd <> 'PW1234') FROM KIV1_userid")" "SUP001 1 1" \
    "the first supervisor, his password stored hashed"
  wait_active "$LOGIN" 15
  wait_ended Kiv6500P1
  type_text SUP001; type_text PW1234; keys Return Return
  wait_active "$MENU"
  keys alt+F4
  answer_box Return  # "你 要 離 開 系 統 嗎?" Yes
  wait_none_running
}

# Every program of the menu, chosen from the menu by the keyboard, is left by the
# window manager's close (Alt+F4): the launcher's menu comes back, signed in as the
# same user, and nothing else runs. A program not installed says so and the menu
# stays. One X server for all of them, one program after another.
launcher_user_is() { pgrep -fa "^$ROOT/exe/Kiv0000P1" | grep -q " $1//"; }
case_close_each_program() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, StdName) VALUES ('40001', '王小明');"  # every item enabled
  sign_in SUP001 PW1234
  wait_active "$MENU"
  # Menu key, its items passed on the way, program. A program two menus offer is tried once.
  local entry key downs program file tried=0
  for entry in "s 0 Kiv1100P1" "s 1 KIV1200P1" "s 2 Kiv1300P1" "s 3 Kiv1400P1" "s 4 Kiv1410P1" "s 5 Kiv1500P1" \
               "s 6 Kiv1600P1" "s 7 Kiv1700P1" "s 8 Kiv1800P1" "s 9 Kiv1900P1" "s 10 Kiv1A00P1" \
               "a 0 Kiv2100P1" "a 1 Kiv2200P1" "a 2 Kiv2210P1" "a 3 Kiv2300P1" "a 4 Kiv2310P1" "a 5 Kiv2320P1" \
               "a 6 Kiv2400P1" "a 7 Kiv2500P1" "a 8 Kiv2600P1" "a 9 Kiv2700P1" "a 10 Kiv2710P1" "a 11 Kiv2800P1" \
               "a 12 Kiv2900P1" \
               "b 0 Kiv3100P1" "b 6 Kiv3500P1" "b 7 Kiv3600P1" "b 8 Kiv3700P1" "b 10 Kiv3800P1" "b 11 Kiv3900P1" \
               "c 0 Kiv4100P1" "c 1 Kiv4200P1" \
               "e 0 Kiv5100P1" "e 1 Kiv5200P1" "e 2 Kiv5300P1" \
               "f 0 Kiv6100P1" "f 1 Kiv6200P1" "f 2 Kiv6300P1" "f 3 Kiv6400P1" "f 4 Kiv6500P1" "f 5 Kiv6600P1" \
               "f 6 Kiv6700P1" "f 7 Kiv6800P1" "f 8 Kiv6900P1"; do
    read -r key downs program <<<"$entry"
    note "menu $key item $((downs + 1)): $program"
    keys "alt+$key"
    [ "$downs" -gt 0 ] && keys $(printf 'Down %.0s' $(seq "$downs"))
    keys Return
    file=$(find "$ROOT/exe" -maxdepth 1 -iname "$program" -printf '%f' -quit)
    if [ -z "$file" ]; then
      answer_box Return  # the failed start, naming the program
      wait_active "$MENU"
      continue
    fi
    program=$file
    wait_running "$program"
    # A program may open with a message of its own (e.g. nothing set up yet).
    wait_active "$PROGRAM|$BOX" 20
    active_is "$BOX" && answer_box Return
    wait_active "$PROGRAM" 15
    keys alt+F4
    wait_active "$MENU" 15
    launcher_user_is SUP001 || fail "the launcher is back without the user: $(pgrep -fa "^$ROOT/exe/Kiv0000P1")"
    wait_ended "$program"
    [ "$(pgrep -fc "^$ROOT/exe/")" = 1 ] || fail "more than the launcher runs: $(pgrep -fa "^$ROOT/exe/")"
    tried=$((tried + 1))
  done
  expect_eq "$tried" 44 "programs left by the window manager's close"
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Passwords as people type them: the login refuses a wrong password and leaves it
# selected, so the right one typed at once replaces it; a program started by hand
# takes the password in any case, as the login does, and one started with a wrong
# password says so in a box and on standard error, then ends.
case_password_entries() {
  seed_supervisor SUP001 AB1234
  start_launcher
  wait_active "$LOGIN"
  type_text SUP001; type_text AB9999; keys Return Return
  answer_box Return  # 密碼錯誤
  wait_active "$LOGIN"
  type_text ab1234; keys Return Return
  wait_active "$MENU"
  leave_the_suite
  start_program Kiv1100P1 SUP001 ab1234
  close_to_menu Kiv1100P1
  leave_the_suite
  KIV_PASSWORD=ab1235 "$ROOT/exe/Kiv1100P1" "SUP001//1" 2>"$work/refused.log" &
  answer_box Return 15  # 密碼錯誤 / 使用者 SUP001 無法啟動程式 Kiv1100P1
  wait_none_running
  grep -q '密碼錯誤 使用者 SUP001 無法啟動程式 Kiv1100P1' "$work/refused.log" || fail "nothing said on standard error"
}

# A program with typed changes asks before its close leaves; No keeps it with
# the changes, Yes hands back to the launcher's menu.
case_close_with_changes() {
  seed_supervisor SUP001 PW1234
  seed_school
  start_program Kiv1400P1 SUP001 PW1234
  keys ctrl+a; type_text 9
  keys alt+F4
  answer_box Escape  # No
  wait_active "$PROGRAM"
  running Kiv1400P1 || fail "No ended the program"
  keys alt+F4
  answer_box Return  # Yes
  wait_active "$MENU" 15
  wait_ended Kiv1400P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# 1300 with a first fee group begun: its name cell current.
begin_fee_group() {
  seed_supervisor SUP001 PW1234
  start_program Kiv1300P1 SUP001 PW1234
  click_design 776 588 86 137  # the first cell of the group grid
  type_text 1
  click_design 776 588 286 137  # its name cell
}

# Typing into a fee group's name: a name longer than its cell's byte width is held
# while typing; characters Big5 cannot hold are refused where typed.
case_grid_typing() {
  begin_fee_group
  type_until_box "这"
  answer_box Return  # 「这」無法以 Big5 儲存
  type_text "是學費一二三四五六七八"  # 22 bytes typed into 14
  keys alt+s
  answer_box Return  # 存 檔 成 功
  expect_eq "$(sql "SELECT GrpID || ':' || GrpName FROM KIV6_Group")" "1:是學費一二三四" "the group stored"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv1300P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# A program busy while a name is typed reads the keys only afterwards, and still
# gets each character outside the keyboard map by the key it came on (1300's group
# name typed while the program is stopped).
case_typing_while_busy() {
  begin_fee_group
  local pid
  pid=$(pgrep -of "^$ROOT/exe/Kiv1300P1( |\$)") || fail "no Kiv1300P1"
  kill -STOP "$pid"
  type_text "註冊費"
  type_text "學費"
  kill -CONT "$pid"
  keys alt+s
  answer_box Return 15  # 存 檔 成 功
  expect_eq "$(sql "SELECT GrpID || ':' || GrpName FROM KIV6_Group")" "1:註冊費學費" "the name typed while busy"
  close_to_menu Kiv1300P1
  leave_the_suite
}

# A program started against a missing database names the file and hands back
# to the launcher, which says the database cannot be opened; no database is made.
case_missing_database() {
  seed_supervisor SUP001 PW1234
  rm -f "$ROOT/mdb/KIV.mdb"
  KIV_PASSWORD=PW1234 "$ROOT/exe/Kiv1100P1" "SUP001//1" >>"$work/programs.log" 2>&1 &
  answer_box Return 15  # the program's box
  answer_box Return 15  # the launcher's
  wait_active "$LOGIN"
  wait_ended Kiv1100P1
  [ ! -e "$ROOT/mdb/KIV.mdb" ] || fail "a database was made"
  close_until_none_running
}

# Program 6200 as SUP001/PW1234 backs up into the folder $1 (瀏覽, the folder typed,
# Alt+S) and says so; the program stays open.
back_up_to() {
  mkdir -p "$1"
  start_program Kiv6200P1 SUP001 PW1234
  click_design 776 592 632 196  # 瀏覽
  wait_active "備份處理"
  type_text "$1"
  keys Return
  wait_active "$PROGRAM"
  until_box keys alt+s  # again when the window took the press before it had the focus back
  answer_box Return 20  # 備 份 成 功
  wait_run_finished 6200
}

# KIV.mdb damaged after a backup: the launcher says so at its start, offers the
# restore to the set-up account of kiv.ini, 6300 opens without a usable database
# and restores the backup, and the office's supervisor signs in to the menu.
case_restore_damaged_database() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, StdName) VALUES ('40001', '王小明');"
  local archive
  back_up_to "$ROOT/usb"
  archive=$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)
  [ -n "$archive" ] || fail "no backup made"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1
  keys alt+F4
  answer_box Return
  wait_none_running

  head -c 65536 /dev/zero | tr '\0' 'x' >"$ROOT/mdb/KIV.mdb"
  start_launcher
  wait_box 15
  "$SHOT" "$work/damaged.png" || fail "no screenshot"
  answer_box Return  # 資料庫檔案已損壞 ... 請以設定帳號登入
  wait_active "$LOGIN"
  type_text 58203; keys Tab; type_text 8647; keys Return Return
  wait_box 10
  "$SHOT" "$work/offer.png" || fail "no screenshot"
  answer_box Return  # 你 要 執 行 回 復 處 理 ... 嗎? Yes
  wait_active "$PROGRAM" 15
  wait_running Kiv6300P1
  "$SHOT" "$work/restore.png" || fail "no screenshot"
  click_design 776 592 632 196  # 瀏覽
  wait_active "回復處理"
  type_text "$archive"
  keys Return
  wait_active "$PROGRAM"
  # 確認 S (a click, whichever control took the focus back; again when the window
  # took it before it had the focus back)
  until_box click_design 776 592 90 528
  answer_box Return 30  # 回 復 成 功
  while poll 2 box_up; do answer_box Return; done  # what the restore adds (kept file, fee check)
  expect_eq "$(sql "PRAGMA quick_check")" "ok" "the restored database"
  expect_eq "$(sql "SELECT StdID || StdName FROM KIV7_Student")" "40001王小明" "the restored student"
  until_active "$LOGIN" 15 keys alt+e
  wait_ended Kiv6300P1
  type_text SUP001; type_text PW1234; keys Return Return
  wait_active "$MENU"
  keys alt+F4
  answer_box Return
  wait_none_running
}

# A click near the right end of an empty masked account field types from its
# first empty place: the seven and eight digits typed after such clicks are
# stored whole, none dropped and none in the check digit's place.
case_masked_account() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchName, Girono, unitno) VALUES ('測試國小', '30169529', '0000');"
  start_program Kiv1100P1 SUP001 PW1234
  click_design 840 616 258 230  # 受託局號, near its right end
  type_text 7052807
  click_design 840 616 554 344  # 扣手續費帳號, near its right end
  type_text 20950710
  keys alt+s
  answer_box Return  # 修 改 成 功
  expect_eq "$(sql "SELECT Acctno || ' ' || FeeGirono FROM KIV2_School")" "7052807 20950710" "the accounts stored"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv1100P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6100 switched to export, $1 chosen through its file dialog, then Alt+S until a box shows.
exchange_export_to() {
  start_program Kiv6100P1 SUP001 PW1234
  keys Right                    # from 匯入 to 匯出
  click_design 760 512 640 184  # 瀏覽
  wait_active "匯出學生基本資料"
  type_text "$1"
  keys Return
  wait_active "$PROGRAM"
  until_box keys alt+s  # again when the window took the press before it had the focus back
}

# Student exchange: export chosen, a workbook path typed into the file dialog,
# Alt+S exports; the file is the owner's alone and the program hands back to the
# launcher's menu by itself.
case_exchange_export() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('30001', 13, 1, 1, '王小明', 1, 0);"
  exchange_export_to "$ROOT/exchange/class.xlsx"
  answer_box Return  # 共 1 筆 資 料 匯 出 成 功
  wait_active "$MENU" 15
  wait_ended Kiv6100P1
  [ -f "$ROOT/exchange/class.xlsx" ] || fail "no workbook written"
  expect_eq "$(stat -c %a "$ROOT/exchange/class.xlsx")" "600" "the workbook's mode"
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6100: a text export for another system meets names without a Big5 form;
# one box names every such student, no file is written, and the window stays.
case_exchange_unwritable_names() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30001', 1, 1, 1, '林志堃', 1, 0), ('30002', 1, 1, 2, '王小明', 1, 0), ('30003', 2, 5, 1, '王喆堃', 1, 0);"
  exchange_export_to "$ROOT/exchange/out.txt"
  wait_box
  "$SHOT" "$work/names.png" || fail "no screenshot"
  answer_box Return  # the students named
  wait_active "$PROGRAM"
  [ -e "$ROOT/exchange/out.txt" ] && fail "a file was written"
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv6100P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6900 by the keyboard alone: the second collection date chosen from its
# list with the arrows (the list opens on its first), Alt+D deletes it without a
# question, and the close hands back to the menu.
case_delete_old_collections() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2006-09-01', 1, 1), ('2011-09-01', 1, 1);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, PreWay, PayStas) VALUES
         ('A', '2006-09-01', 1, 100, '1', 1), ('A', '2011-09-01', 1, 100, '1', 1);"
  start_program Kiv6900P1 SUP001 PW1234
  keys Tab Tab Tab  # from 離開 E by 刪除 D and the second list to the first
  keys alt+Down Down Return
  keys alt+d
  answer_box Return  # 刪 除 成 功
  expect_eq "$(sql "SELECT group_concat(TranDay) FROM (SELECT TranDay FROM KIV8_Payment UNION ALL SELECT TranDay FROM KIV10_Agency)")" \
    "2006-09-01,2006-09-01" "what is left"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6900P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# A class roster from the keyboard alone: grade 3, Tab, class 5, Alt+Z shows
# the preview of that class; the program's close goes back to the launcher.
case_roster_preview() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark, Giro) VALUES
       ('30501', 3, 5, 1, '王小明', 0, 0), ('30401', 3, 4, 1, '李小華', 0, 0);"
  start_program Kiv1700P1 SUP001 PW1234
  expect_eq "$(sql "SELECT count(*) FROM KIV11_Class")" "2" "the start added the class rows"
  type_text 3; keys Tab; type_text 5
  keys alt+z
  wait_active '^Morvane$' 15
  local report
  report=$(iconv -f CP950 -t UTF-8 "$ROOT/rpt/rep_1700.TXT")
  grep -q '三 年 5 班' <<<"$report" || fail "the preview is not of class 3/5"
  grep -q '王小明' <<<"$report" || fail "the student of class 3/5 is missing"
  ! grep -q '李小華' <<<"$report" || fail "another class was listed"
  keys alt+F4
  wait_active "$PROGRAM" 15
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv1700P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 2600 lists a collection: a date and the totals kind, Alt+Z shows the
# preview (its screen kept), the export writes KIV2600.xlsx owner-only, and
# Alt+E hands back to the launcher's menu.
case_collection_listing() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-05-13', 1, 0);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('40001', 3, 5, 7, '王小明', 0, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas) VALUES ('40001', '2024-05-13', 1, 800, 15, '1', 0);
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('40001', '2024-05-13', 1, 1, 800);"
  start_program Kiv2600P1 SUP001 PW1234
  keys Down                                   # the date list: its first date
  keys $(printf 'Tab %.0s' $(seq 19))         # along the tab order to the report kind
  keys Down Down Down Down                    # 總數表
  keys alt+z
  wait_active '^Morvane$' 15                  # the preview
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  keys alt+F4
  wait_active "$PROGRAM" 15
  keys shift+Tab shift+Tab shift+Tab space    # 匯出Excel
  answer_box Return                           # 共 1 筆 資 料 匯 出 成 功
  [ -f "$ROOT/KIV2600.xlsx" ] || fail "no workbook"
  expect_eq "$(stat -c %a "$ROOT/KIV2600.xlsx")" "600" "the workbook's mode"
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2600P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# The item-amount utility started by hand: the supervisor signs in by typed keys,
# the window takes the screen, and the window manager's close ends it with
# nothing left running.
case_item_amount_sign_in() {
  seed_supervisor SUP001 PW1234
  "$ROOT/exe/Kiv_StatalP1" >>"$work/programs.log" 2>&1 &
  wait_box
  type_text SUP001; keys Tab; type_text PW1234; keys Return
  wait_active '^郵匯局Morvane$' 15
  wait_maximized
  "$SHOT" "$work/item_amounts.png" || fail "no screenshot"
  keys alt+F4
  wait_ended Kiv_StatalP1
  wait_none_running
}

# Program 4200 previews cash receipts: the date and group by keyboard, "二聯" by
# mouse, Alt+Z shows the preview beside the window (the window stays usable),
# and Alt+E hands back to the launcher's menu.
case_cash_receipt_preview() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-09-01', 1, 1);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('40001', 3, 5, 7, '王小明', 0, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, PayWay, PayDay)
         VALUES ('40001', '2024-09-01', 1, 800, 0, '2', 1, '3', '2024-09-03');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('40001', '2024-09-01', 1, 1, 800);"
  start_program Kiv4200P1 SUP001 PW1234
  keys Down Return                            # the date list: its first date, then on to the groups
  local shown
  shown=$(shown_windows Kiv4200P1)
  keys alt+Down                               # the group list fills as it opens
  wait_more_windows Kiv4200P1 "$shown"
  keys Down Return
  wait_list_filled 792 573 396 144 150 40     # the item list follows within a second
  click_design 792 573 150 376                # 二聯
  "$SHOT" "$work/window.png" || fail "no screenshot"
  keys alt+z
  wait_active '^Morvane$' 15                  # the preview, beside the window
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  expect_eq "$(sql "SELECT count(*) FROM KIV2800_tmp WHERE Seatno = 7")" "1" "the receipt rows"
  running Kiv4200P1 || fail "the window went with the preview"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv4200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 2900 previews failure notices: the written-off date and its group by
# keyboard, Alt+Z shows the notices, closing the preview returns to the
# window, and Alt+E hands back to the launcher's menu.
case_failure_notices() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (7, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas, TranFee) VALUES ('2024-09-01', 7, 1, 12);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark, Deposit, OffNo, AcctNo, AcctID)
         VALUES ('10425', 6, 3, 21, '林小美', 0, 0, 'P', '0040562', '7654321', 'F228193746');
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, FailFac)
         VALUES ('10425', '2024-09-01', 7, 700, 12, '1', 0, '03');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('10425', '2024-09-01', 7, 1, 700);"
  start_program Kiv2900P1 SUP001 PW1234
  "$SHOT" "$work/window.png" || fail "no screenshot"   # the print tab and its serial frame
  keys Tab                                    # from the tab strip to the collection date
  keys Down                                   # its written-off date
  keys Tab alt+Down Down Return               # the group list fills as it opens: its group
  keys alt+z
  wait_active '^Morvane$' 15                  # the notices' preview
  expect_eq "$(sql "SELECT stdaddr || '|' || Totalamt FROM KIV3500_tmp")" "六 年 3 班 21號|700" "the notice row"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2900P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 2800 prints three-part receipts: a written-off collection of two
# classes (3 and 2 students) chosen by date and group, "三聯", Alt+Z shows the
# non-modal preview of five pages (its screen kept); closing it and Alt+E hand
# back to the launcher with no program left running.
case_three_part_receipts() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, Annual, Term, PayBasis, Presidet, Treasure, Cashier, mast1, mast2, mast3, print_select)
         VALUES ('123', '測試國小', '113', '一', '教育部函', '王大明', '李四', '陳小華', '校長', '會計', '出納', '1');
       INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-09-02', 1, 1);"
  local cls seat id
  for cls in 1 2; do
    for seat in $(seq 1 $((4 - cls))); do
      id="3${cls}00${seat}"
      sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('$id', 3, $cls, $seat, '學生$id', 0, 0);
           INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayWay, PayStas, PayDay)
             VALUES ('$id', '2024-09-02', 1, 1000, 0, '1', '1', 1, '2024-09-05');
           INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('$id', '2024-09-02', 1, 1, 1000);"
    done
  done
  start_program Kiv2800P1 SUP001 PW1234
  keys Tab                          # from the tab strip to the collection date
  keys alt+Down Down Return         # its one date
  keys Tab alt+Down Down Return     # the group list fills as it opens: 註冊費
  keys $(printf 'Tab %.0s' $(seq 15))  # along the tab order to the part count (一聯)
  keys Right Right                  # 三聯
  keys alt+z
  wait_active '^Morvane$' 15
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  expect_eq "$(sql "SELECT count(*) FROM KIV2800_tmp")" "5" "three-part receipts take no filler row"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2800P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6200 backs up to a folder: 瀏覽 opens the folder chooser, a folder is
# typed, Alt+S makes the archive (the owner's alone) and says so; the window
# manager's close hands back to the launcher's menu.
case_backup_to_folder() {
  seed_supervisor SUP001 PW1234
  seed_school
  local archive
  back_up_to "$ROOT/usb"
  archive=$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)
  [ -n "$archive" ] || fail "no archive in the chosen folder"
  expect_eq "$(stat -c %a "$archive")" "600" "the archive's mode"
  [ ! -e "$ROOT/backup/back.mdb" ] || fail "the copy stayed in backup/"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 2310 keeps the note its transfer notices carry: a note typed into the
# note tab, the window's close asks first and No keeps the note, Alt+S saves it,
# and Alt+E hands back to the launcher's menu.
case_transfer_notice_note() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "UPDATE KIV2_School SET Annual = '113', Term = '一';"
  start_program Kiv2310P1 SUP001 PW1234
  keys ctrl+Tab                     # the note tab
  keys Tab Tab Tab                  # the year, the term, the note
  type_text "Deposit by 09/01"
  "$SHOT" "$work/note.png" || fail "no screenshot"
  keys alt+F4
  answer_box Escape                 # 修改未存檔,你要離開嗎? No
  wait_active "$PROGRAM"
  running Kiv2310P1 || fail "No ended the program"
  until_box keys alt+s
  answer_box Return                 # 存 檔 成 功
  expect_eq "$(sql "SELECT InfoNote FROM KIV2_School")" "Deposit by 09/01" "the note stored"
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2310P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# A school whose one student paid the collection of 2024-05-13 (debited on 05-20) by transfer.
seed_statistics_collection() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (3, 0, 1, 1, 800);
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-05-13', 1, 1);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('40001', 3, 5, 7, '王小明', 0, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, PayWay, PayDay)
         VALUES ('40001', '2024-05-13', 1, 800, 15, '1', 1, '1', '2024-05-20');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('40001', '2024-05-13', 1, 1, 800);"
}
# The preview in front closed, Alt+E hands back to the menu, and the menu's close
# leaves nothing running.
close_preview_and_program() {
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended "$1"
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 5200 previews the fee item statistics: a from date picked from its
# list, the group list fills at the next tick (the preview needs it), Alt+Z shows
# the preview (its screen kept), and Alt+E hands back to the launcher's menu.
case_statistics_preview() {
  seed_statistics_collection
  start_program Kiv5200P1 SUP001 PW1234
  local shown
  shown=$(shown_windows Kiv5200P1)
  keys alt+Down                               # the from list opens on the focused box
  wait_more_windows Kiv5200P1 "$shown"
  keys Down Return                            # its first date, copied to the to box
  wait_list_filled 808 591 508 96 240 40      # the group list fills at the next tick
  "$SHOT" "$work/window.png" || fail "no screenshot"
  keys alt+z
  wait_active '^Morvane$' 15                  # the preview
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  [ -f "$ROOT/rpt/rep_5200.TXT" ] || fail "no report"
  expect_eq "$(stat -c %a "$ROOT/rpt/rep_5200.TXT")" "600" "the report's mode"
  close_preview_and_program Kiv5200P1
}

# Program 5200 by keys alone: Down on the closed 收款日期 list goes from date to
# date and stays; the 實(扣)繳日期 range the cursor passed through follows the
# date chosen afterwards, so the preview reports that collection.
case_statistics_dates_by_keys() {
  seed_statistics_collection
  sql "INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-06-10', 1, 1);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, PayWay, PayDay)
         VALUES ('40001', '2024-06-10', 1, 800, 15, '1', 1, '1', '2024-06-17');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('40001', '2024-06-10', 1, 1, 800);"
  start_program Kiv5200P1 SUP001 PW1234
  keys Down                                   # 113/06/10, the latest, copied to the to box
  keys Tab Tab                                # the to box, the debit box: 113/06/17 shown
  keys shift+Tab shift+Tab                    # back to the from box
  keys Down                                   # 113/05/13: the debit range follows, 113/05/20
  wait_list_filled 808 591 508 96 240 40      # the group list fills at the next tick
  keys alt+z
  wait_active '^Morvane$' 15                  # the preview, not 「此 收 款 區 間 無 資 料 可 列 印」
  wait_settled
  local report
  report=$(iconv -f CP950 -t UTF-8 "$ROOT/rpt/rep_5200.TXT") || fail "no report"
  case $report in
    *113年05月13日*"113/05/20 至 113/05/20"*) ;;
    *) fail "the report is not of 113/05/13 with its debit range: $(echo "$report" | head -8 | tr '\n' ';')" ;;
  esac
  close_preview_and_program Kiv5200P1
}

# Program 5200's Tab ring by keys: seven Tabs from 收款日期 reach 列印 past 班別
# (Space on it asks for a collection date, and the focus goes back to 收款日期);
# 30 Tabs, once round the 23 stops through the planned way and on, reach it again;
# so do 16 Shift+Tabs, back round the end.
case_statistics_ring_by_keys() {
  seed_statistics_collection
  start_program Kiv5200P1 SUP001 PW1234
  wait_settled
  local count key
  for count in 7:Tab 30:Tab 16:shift+Tab; do
    key=${count#*:}
    # shellcheck disable=SC2046
    keys $(for _ in $(seq "${count%%:*}"); do echo "$key"; done)
    keys space
    answer_box Return || return
  done
  keys alt+e
  wait_active "$MENU" 15
  wait_ended Kiv5200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 2800 prints itemized three-part receipts: a written-off collection of
# four students with three items chosen by date and group, the first item
# unticked so that two stay ticked, "三聯", Alt+Z shows the non-modal preview
# of four sheets of six receipts (its screen kept); closing it and Alt+E hand
# back to the launcher with no program left running.
case_itemized_three_part_receipts() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, Annual, Term, PayBasis, Presidet, Treasure, Cashier, mast1, mast2, mast3, print_select)
         VALUES ('123', '光華國小', '112', '一', '教育部函', '王大明', '李四', '陳小華', '校長', '會計', '出納', '2');
       INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費'), (2, '午餐費'), (3, '交通費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2023-09-01', 1, 1);"
  local cls seat id
  for cls in 1 2; do
    for seat in 1 2; do
      id="3${cls}00${seat}"
      sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('$id', 3, $cls, $seat, '學生$id', 0, 0);
           INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayWay, PayStas, PayDay)
             VALUES ('$id', '2023-09-01', 1, 2200, 0, '1', '1', 1, '2023-09-05');
           INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt)
             VALUES ('$id', '2023-09-01', 1, 1, 1000), ('$id', '2023-09-01', 1, 2, 800), ('$id', '2023-09-01', 1, 3, 400);"
    done
  done
  start_program Kiv2800P1 SUP001 PW1234
  keys Tab                          # from the tab strip to the collection date
  keys alt+Down Down Return         # its one date
  keys Tab alt+Down Down Return     # the group list fills as it opens: 註冊費
  wait_list_filled 1016 731 38 341 270 40  # the window's one-second timer fills the item list
  keys $(printf 'Tab %.0s' $(seq 10))  # along the tab order to the item list
  keys space                        # 學費 unticked: 午餐費 and 交通費 stay ticked
  keys $(printf 'Tab %.0s' $(seq 5))   # on to the part count (一聯)
  keys Right Right                  # 三聯
  keys alt+z
  wait_active '^Morvane$' 15
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  expect_eq "$(sql "SELECT count(*) FROM KIV2800_tmp")" "4" "one sheet a student, no filler row"
  expect_eq "$(sql "SELECT ItemName1, ItemName2, ItemName15, ItemName16, Stotalamt1, Stotalamt2 FROM KIV2800_tmp
                    WHERE Clsid = 1 AND Seatno = 1")" "學費||午餐費|交通費|1000|1200" "the two ticked items in the second group"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2800P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 3900 previews reprinted receipts: the paid collection's date and group
# by keyboard, Alt+Z shows the modal preview and the payment is locked; closing
# the preview returns to the window, and Alt+E hands back to the launcher's menu.
case_receipt_reprint() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES ('2024-09-01', 1, 1);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('30101', 3, 1, 1, '王小明', 1, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayWay, PayStas)
         VALUES ('30101', '2024-09-01', 1, 800, 20, '2', '2', 1);
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('30101', '2024-09-01', 1, 1, 800);"
  start_program Kiv3900P1 SUP001 PW1234
  keys Tab                                    # from the tab strip to the collection date
  keys Down                                   # its paid collection
  keys Tab alt+Down Down Return               # the group list fills as it opens: its group
  wait_list_filled 816 608 603 134 160 40     # the item list follows within a second
  "$SHOT" "$work/window.png" || fail "no screenshot"
  keys alt+z
  wait_active '^特戶存款單$' 15                # the receipts' preview
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  expect_eq "$(sql "SELECT lock_data FROM KIV8_Payment")" "1" "the reprinted payment's lock"
  expect_eq "$(sql "SELECT Stdname || '|' || Totalamt1 FROM KIV3500_tmp")" "王小明|*820*" "the receipt row"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv3900P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 3100 previews a template beside its window: Alt+Z shows the preview,
# the window is taken up again while it stays open, and Alt+E hands back to the
# launcher's menu with nothing left running.
case_template_preview() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, Girono, GiroName, IsUseCVS) VALUES ('123', '測試國小', '90817263', '測試國小代收專戶', 0);"
  start_program Kiv3100P1 SUP001 PW1234
  keys alt+z
  wait_active '^Morvane$' 15                  # the template's preview
  wait_settled
  "$SHOT" "$work/preview.png" || fail "no screenshot"
  xdotool search --name "$PROGRAM" windowactivate 2>/dev/null || true
  wait_active "$PROGRAM" 15
  running Kiv3100P1 || fail "the window went with the preview"
  until_active "^Morvane$" 15 keys alt+z      # the window still takes its keys
  xdotool search --name "$PROGRAM" windowactivate 2>/dev/null || true
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv3100P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6400 before a promotion keeps its first tab: a click on the second
# shows the first again (Alt+Q, the second tab's query, then finds no button).
# After a promotion it opens on the second tab; a click in its grid and the
# window's close ask the leave question, and No keeps the window.
case_promotion_tabs() {
  seed_supervisor SUP001 PW1234
  seed_school
  start_program Kiv6400P1 SUP001 PW1234
  click_design 936 648 140 72  # the tab "升級/編班作業"
  keys alt+q
  ! poll 2 box_up || fail "the second tab was shown before a promotion"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6400P1
  keys alt+F4
  answer_box Return
  wait_none_running
  sql "UPDATE KIV2_School SET upgrade = 1;"
  start_program Kiv6400P1 SUP001 PW1234
  click_design 936 648 160 260  # inside the class grid
  keys alt+F4
  answer_box Escape  # 資 料 已 修 改 未 存 檔 … 你 要 離 開 嗎 ? No
  wait_active "$PROGRAM"
  running Kiv6400P1 || fail "No ended the program"
  keys alt+F4
  answer_box Return  # Yes
  wait_active "$MENU" 15
  wait_ended Kiv6400P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 6600 with a predecessor file that crashes the old-format library (a
# page of zeros): the clerk reads the refusal and the program stays, KIV.mdb
# untouched; the good file then replaces the students (ten refused rows
# acknowledged, the identity question answered by its default Yes).
case_takeover_damaged_file() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('30001', 1, 1, 1, '王小明', 1, 0);"
  local good=$here/../data/customer.mdb
  cp "$good" "$ROOT/mdb/kivi.mdb"
  dd if=/dev/zero of="$ROOT/mdb/kivi.mdb" bs=4096 seek=1 count=1 conv=notrunc status=none
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  start_program Kiv6600P1 SUP001 PW1234
  for v in 1 1 1 2 3 4 5 6 7; do  # grade 1-1, value 1, class 2-3, seat 4-5, number 6-7
    type_text $v
    keys Return
  done
  keys alt+s
  answer_box Return 15  # 錯誤:檔案損壞 ( …/mdb/kivi.mdb ), the one box
  wait_active "$PROGRAM"
  running Kiv6600P1 || fail "the program ended"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refusal"

  cp "$good" "$ROOT/mdb/kivi.mdb"
  keys alt+s
  local boxes=0
  while [ $boxes -lt 13 ]; do  # ten refused rows, the identity question, 匯 入 成 功, the names without a Big5 form
    answer_box Return 15
    boxes=$((boxes + 1))
  done
  wait_active "$PROGRAM"
  expect_eq "$(sql "SELECT count(*) FROM KIV7_Student")" "16" "the students taken over"
  expect_eq "$(sql "SELECT count(*) FROM KIV7_Student WHERE StdName = '王小明' AND Grade = 1")" "0" "the student before"
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv6600P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# F1 in a program opens the help window on that program's own page (its caption
# names the page); the window closes by Alt+F4 back to the program; F1 in the
# menu opens the index.
case_help_on_function_key() {
  seed_supervisor SUP001 PW1234
  seed_school
  start_program Kiv6400P1 SUP001 PW1234
  keys F1
  wait_active '^郵政Morvane 說明 - 6\.4 學生升級編班作業$' 15
  wait_settled
  "$SHOT" "$work/help_6400.png" || fail "no screenshot"
  keys alt+F4
  wait_active "$PROGRAM" 15
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv6400P1
  keys F1
  wait_active '^郵政Morvane 說明$' 15
  wait_settled
  "$SHOT" "$work/help_index.png" || fail "no screenshot"
  keys alt+F4
  wait_active "$MENU" 15
  keys alt+F4
  answer_box Return
  wait_none_running
}

# Program 1200 on a school whose identifiers go on from 40016, with the identity 原住民.
start_1200_with_a_counter() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "UPDATE KIV2_School SET StdYr = '4', StdMaxNum = '0016', StdYr1 = '2';
       INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '原住民');"
  start_program Kiv1200P1 SUP001 PW1234
}

# Program 1200 on its batch tab with class 3-5 listed, which has no student yet:
# only its blank line.
open_empty_batch_class() {
  start_1200_with_a_counter
  keys ctrl+Tab                 # the batch tab, on its grade
  type_text 3; keys Tab Tab     # past the grade's name to the class
  type_text 5; keys alt+q       # an empty class: its blank line
}

# Program 1200's batch grid takes what a clerk types or pastes into a cell that is
# clicked but not open: a class begun on its blank line, the first row typed, the
# second pasted from the clipboard cell by cell (each copy ending in a line end,
# as a spreadsheet gives it; the office number with a dash the cell refuses), each
# value followed by Tab. Alt+S saves both rows with every value in its own column.
case_batch_grid_paste() {
  open_empty_batch_class
  # The grid grows to the window's height, so its design starts at the window's top.
  local seat=120 name=173 row1=174 row2=196
  click_design 1008 1024 $seat $row1
  click_design 1008 1024 $name $row1   # the name cell current, not open
  type_text "王小明"; keys Tab
  type_text 1; keys Tab
  type_text S1130001; keys Tab
  keys Tab                      # the holder's name, copied from the student's
  type_text K204813578; keys Tab
  type_text 0001236; keys Tab
  type_text 1234569; keys Return  # the next row, its name current
  click_design 1008 1024 $seat $row2
  click_design 1008 1024 $name $row2
  local value
  for value in "李小華" 2 S1130002 "李大同" K204813578 0001-236; do
    clipboard "$value"
    keys ctrl+v Tab
  done
  clipboard 1234569
  keys shift+Insert Return
  keys alt+s
  answer_box Return             # 新 增 成 功
  expect_eq "$(sql "SELECT SeatNo, StdName, StdSex, StdNo, AcctName, AcctID, OffNo, AcctNo FROM KIV7_Student ORDER BY SeatNo")" \
    "1|王小明|男|S1130001|王小明|K204813578|0001236|1234569
2|李小華|女|S1130002|李大同|K204813578|0001236|1234569" "the two rows saved"
  close_to_menu Kiv1200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# No grid holds the keyboard: in 1200's batch grid Tab from the last cell (Ctrl+End)
# goes on to 確認 S, and Shift+Tab from the first (Ctrl+Home) back to 查詢 Q and on
# to the class, so the next class is chosen, queried and typed by keys alone.
case_grid_keys_leave() {
  open_empty_batch_class
  local seat=120 name=173 row1=174
  click_design 1008 1024 $seat $row1
  click_design 1008 1024 $name $row1   # the name cell current, not open
  type_text "王小明"; keys Tab
  type_text 1; keys Tab Tab Tab
  type_text K204813578; keys Tab
  type_text 0001236; keys Tab
  type_text 1234569; keys Return     # the next row begun, its name current
  keys ctrl+End Tab                  # out of the grid, onto 確認 S
  keys space
  answer_box Return                  # 新 增 成 功; the box's Enter moves on to 刪除 D
  keys Tab Tab                       # 離開 E, the tab bar
  keys shift+Tab shift+Tab           # back the same way: 離開 E, 刪除 D
  keys shift+Tab shift+Tab           # 確認 S, back into the grid
  keys ctrl+Home shift+Tab           # out of it, onto 查詢 Q
  keys shift+Tab shift+Tab           # the class's name, the class
  type_text 6; keys alt+q            # the next class: empty
  keys Tab Tab Tab                   # the class's name, 查詢 Q, the grid's blank line
  type_text "李小華"; keys Tab
  type_text 2; keys Tab Tab Tab
  type_text K204813578; keys Tab
  answer_box Return                  # the holder's other child, named
  type_text 0001236; keys Tab
  type_text 1234569; keys Return
  keys alt+s
  answer_box Return                  # 新 增 成 功
  expect_eq "$(sql "SELECT ClsID, SeatNo, StdName FROM KIV7_Student ORDER BY ClsID, SeatNo")" "5|1|王小明
6|1|李小華" "a student in each class, both typed by keys"
  close_to_menu Kiv1200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# The two lists' buttons by keys: Tab from the left list (one stop, it takes no
# typing) goes on to 「>」, and Space presses it (1500). From the right grid's
# first cell, Shift+Tab leaves the grid for 「<<」.
case_two_list_buttons_by_tab() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '低收入戶');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費'), (2, '雜費');"
  start_program Kiv1500P1 SUP001 PW1234
  keys ctrl+Tab                 # 身分之調整費用設定, on its category
  keys Down                     # 低收入戶
  wait_list_filled 936 628 62 184 150 36   # the window's timer fills both lists
  keys Tab Down                 # the left list, its second item
  keys Tab space                # 「>」
  keys alt+s
  answer_box Return             # 存 檔 成 功
  expect_eq "$(sql "SELECT StsID || '|' || ItemID FROM KIV5_StsItem")" "1|2" "1500: the item moved by keys, saved"
  keys shift+Tab shift+Tab      # the save emptied the tab: back past the left list to the category
  keys Down                     # 低收入戶 again
  wait_list_filled 936 628 62 184 150 36   # 學費 left, 雜費 right
  keys Tab Tab Tab Tab Tab Tab  # the left list, 「>」, 「>>」, 「<」, 「<<」, the right grid
  keys ctrl+Home shift+Tab      # its first cell, then out of it onto 「<<」
  keys space                    # every item back to the left
  keys alt+s
  answer_box Return             # 存 檔 成 功
  expect_eq "$(sql "SELECT count(*) FROM KIV5_StsItem")" "0" "1500: Shift+Tab left the grid for 「<<」"
  close_to_menu Kiv1500P1
  leave_the_suite
}

# The office's rows copied from a sheet (tab-separated fields, one line a student)
# and pasted once into 1200's batch grid: each field lands in its own cell to the
# right and each line in a new row below, under the cells' rules; the field past
# the last column is told in one box, and the three students are saved.
case_batch_grid_paste_rows() {
  open_empty_batch_class
  local seat=120 name=173 row1=174
  click_design 1008 1024 $seat $row1
  click_design 1008 1024 $name $row1   # the name cell current, not open
  local t=$'\t' n=$'\r\n'
  clipboard "王小明${t}1${t}S1130001${t}王小明${t}K204813578${t}0001236${t}1234569${n}李小華${t}2${t}S1130002${t}李大同${t}K204813578${t}0001236${t}1234569${n}陳美玲${t}2${t}S1130003${t}陳大文${t}K204813578${t}0001236${t}1234569${t}多餘"
  keys ctrl+v
  answer_box Return             # the one field past the last column
  until_box keys alt+s
  answer_box Return             # 新 增 成 功
  expect_eq "$(sql "SELECT SeatNo, StdName, StdSex, StdNo, AcctName, AcctID, OffNo, AcctNo FROM KIV7_Student ORDER BY SeatNo")" \
    "1|王小明|男|S1130001|王小明|K204813578|0001236|1234569
2|李小華|女|S1130002|李大同|K204813578|0001236|1234569
3|陳美玲|女|S1130003|陳大文|K204813578|0001236|1234569" "the three pasted rows saved"
  close_to_menu Kiv1200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# 1200's query grid corrects a student another program writes between the search
# and the save: a change of the same field refuses the save with one box naming
# her, and nothing is written; a change of another field is kept beside the
# clerk's name. A save with nothing changed says so.
case_query_correction_changed_since() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '原住民');
       INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 2);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Check_Giro, Deposit, DelMark, StdTel)
       VALUES ('30001', 3, 2, 15, '王小明', 1, 'V', 'P', 0, '');"
  start_program Kiv1200P1 SUP001 PW1234
  keys ctrl+Tab ctrl+Tab        # the query tab
  local name=243 row1=221
  keys alt+q
  answer_box Return             # 你 要 查 詢 全 校 資 料 嗎? Yes
  click_design 1008 1024 $name $row1
  type_text "王小名"; keys Tab
  # The other program waits for the file as a program does (the search may still hold it).
  sql "PRAGMA busy_timeout = 5000; UPDATE KIV7_Student SET StdName = '林美華', SeatNo = 7 WHERE StdID = '30001';" >/dev/null
  keys alt+s
  answer_box Return             # changed since listed: 3-2-15 王小明(身分別 1 原住民 已刪除)
  expect_eq "$(sql "SELECT StdName, SeatNo FROM KIV7_Student")" "林美華|7" "the other program's name and seat"
  until_box keys alt+q
  answer_box Return
  click_design 1008 1024 $name $row1
  type_text "王小名"; keys Tab
  sql "PRAGMA busy_timeout = 5000; UPDATE KIV7_Student SET SeatNo = 8, StdTel = 'x' WHERE StdID = '30001';" >/dev/null
  keys alt+s
  answer_box Return             # 存 檔 成 功
  expect_eq "$(sql "SELECT StdName, SeatNo, StdTel FROM KIV7_Student")" "王小名|8|x" \
    "the clerk's name beside the other program's seat and telephone"
  until_box keys alt+s
  answer_box Return             # nothing changed, nothing stored
  expect_eq "$(sql "SELECT StdName, SeatNo, StdTel FROM KIV7_Student")" "王小名|8|x" "a save of nothing writes nothing"
  close_to_menu Kiv1200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# 1200's single entry loads a student; 1500 deletes the identity code 原住民 (held
# by nobody) before the clerk ticks it and saves: the save is refused, naming her
# and the code gone, and no link names the code gone.
case_identity_code_deleted_meanwhile() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '原住民'), (2, '低收入戶');
       INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 2);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Check_Giro, Deposit, DelMark, StdTel)
       VALUES ('30001', 3, 2, 15, '王小明', 1, 'V', 'P', 0, '');"
  start_program Kiv1200P1 SUP001 PW1234
  keys ctrl+Tab ctrl+Tab        # the query tab
  keys alt+q
  answer_box Return             # 你 要 查 詢 全 校 資 料 嗎? Yes
  double_click_design 1008 1024 243 221
  wait_settled                  # the single entry shows her
  # As 1500 deletes a code no student holds.
  sql "PRAGMA busy_timeout = 5000; DELETE FROM KIV3_Status WHERE StsID = 1 AND NOT EXISTS
       (SELECT 1 FROM KIV14_StuStas WHERE StsID = 1);" >/dev/null
  click_design 1008 1024 652 136  # 原住民's box in the identity list
  keys alt+s
  answer_box Return             # changed since listed: 3-2-15 王小明(身分別 1 原住民 已刪除)
  expect_eq "$(sql "SELECT count(*) FROM KIV14_StuStas")" "0" "links after the refused save"
  keys alt+F4
  answer_box Return             # 資料已修改未存檔,你要離開嗎? Yes: the tick was not stored
  wait_active "$MENU" 15
  wait_ended Kiv1200P1
  keys alt+F4
  answer_box Return
  wait_none_running
}

# KIV.mdb and its folder read-only, as an office's read-only share gives them to
# a program that meets their modes as a clerk's does (start_program_as_clerk);
# their modes back after.
read_only_database() {
  DATABASE_MODES="$(stat -c %a "$ROOT/mdb") $(stat -c %a "$ROOT/mdb/KIV.mdb")"
  chmod 0400 "$ROOT/mdb/KIV.mdb"
  chmod 0555 "$ROOT/mdb"
  as_clerk sh -c ': >>"$1"' - "$ROOT/mdb/KIV.mdb" 2>/dev/null && fail "KIV.mdb stayed writable"
  as_clerk sh -c ': >"$1"' - "$ROOT/mdb/KIV.mdb-journal" 2>/dev/null && fail "mdb/ stayed writable"
  as_clerk sqlite3 -batch "$ROOT/mdb/KIV.mdb" "UPDATE KIV2_School SET SchName = SchName;" 2>/dev/null &&
    fail "the engine wrote KIV.mdb"
  return 0
}
writable_database() {
  local folder file
  read -r folder file <<<"$DATABASE_MODES"
  chmod "$folder" "$ROOT/mdb"
  chmod "$file" "$ROOT/mdb/KIV.mdb"
}
# The database's folder as it stands: its names and KIV.mdb's bytes.
database_state() { ls -A "$ROOT/mdb"; sha256sum <"$ROOT/mdb/KIV.mdb"; }

# 1800's 身分別設定 on a read-only database: 查詢 lists the page, each student
# beside the identities she holds, with no box, and the folder stays as it was.
case_identity_page_read_only() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '原住民'), (2, '低收入戶');
       INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 2);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark)
       VALUES ('30001', 3, 2, 15, '王小明', 1, 0), ('30002', 3, 2, 16, '李小華', 1, 0);
       INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ('30001', 2);"
  read_only_database
  local before
  before=$(database_state)
  start_program_as_clerk Kiv1800P1 SUP001 PW1234
  keys ctrl+Tab                 # 身分別設定
  keys alt+q                    # the whole school
  wait_list_filled 1008 668 60 188 300 36 30   # both students' rows
  poll 3 box_up && fail "a box came with the listing"
  "$SHOT" "$work/listed.png" || fail "no screenshot"
  expect_eq "$(database_state)" "$before" "mdb/ after the listing"
  writable_database
  close_to_menu Kiv1800P1
  leave_the_suite
}

# Group 1 註冊費 of the items 1 學費 and 2 雜費, for a supervisor SUP001 of the school.
seed_group_of_two_items() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費'), (2, '雜費');
       INSERT INTO KIV16_Group_Item (GrpID, ItemID) VALUES (1, 1), (1, 2);"
}

# 1600's 設定特殊班級繳費金額 on a read-only database: 查詢 of 3-1 to 3-2 and the
# group lists its items with the amount both classes store, with no box, and the
# folder stays as it was.
case_special_class_read_only() {
  seed_group_of_two_items
  sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 1), (3, 2);
       INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (3, 1, 1, 1, 500), (3, 2, 1, 1, 500);"
  read_only_database
  local before
  before=$(database_state)
  start_program_as_clerk Kiv1600P1 SUP001 PW1234
  keys ctrl+Tab ctrl+Tab Tab    # the special-class tab, its grade
  keys Down Down Down Tab       # 3
  keys Down Tab Down Down Tab   # classes 1 to 2, read from the file as the lists open
  keys Down                     # 註冊費
  keys alt+q
  # The grid grows with the window: its rows are placed in the window's own area.
  wait_list_filled 1280 1005 560 150 400 50 30   # 學費 500, 雜費
  poll 3 box_up && fail "a box came with the listing"
  "$SHOT" "$work/listed.png" || fail "no screenshot"
  expect_eq "$(database_state)" "$before" "mdb/ after the listing"
  writable_database
  close_to_menu Kiv1600P1
  leave_the_suite
}

# Another program writing KIV.mdb through a whole student import (6100): the run
# waits, then stops with one box that names the held file; nothing is stored and
# no success follows. Once the file is free the same import goes through.
hold_database() {
  mkfifo "$work/hold"
  sqlite3 -batch "$ROOT/mdb/KIV.mdb" <"$work/hold" >>"$work/hold.log" 2>&1 &
  HOLDER=$!
  exec 7>"$work/hold"
  echo "BEGIN IMMEDIATE; SELECT 'held';" >&7
  poll 10 grep -q held "$work/hold.log" || fail "the database was not held"
}
release_database() {
  exec 7>&-
  wait "$HOLDER" 2>/dev/null
}
# In 6100's window, the import of the file $1 chosen, ready for Alt+S.
exchange_import_from() {
  click_design 760 512 146 140  # 匯入
  click_design 760 512 640 184  # 瀏覽
  wait_active "匯入學生基本資料"
  type_text "$1"
  keys Return
  wait_active "$PROGRAM"
}
case_import_held_database() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30001', 1, 1, 1, '王小明', 1, 0), ('30002', 1, 1, 2, '李小華', 1, 0);"
  exchange_export_to "$ROOT/exchange/ec.txt"
  answer_box Return  # 共 2 筆 資 料 匯 出 成 功
  wait_active "$PROGRAM"
  sql "DELETE FROM KIV7_Student;"
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")

  exchange_import_from "$ROOT/exchange/ec.txt"
  hold_database
  # The box comes after the program has waited for the file: a try waits as long.
  until_box_within 20 keys alt+s
  "$SHOT" "$work/held.png" || fail "no screenshot"
  answer_box Return  # 錯誤:資料庫正由其他程式使用中,請稍後再試(5)
  wait_active "$PROGRAM"
  poll 2 box_up && fail "a second box followed the fault"
  release_database
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the stopped import"

  until_box keys alt+s
  answer_box Return 15  # 共 2 筆 資 料 匯 入 成 功
  expect_eq "$(sql "SELECT group_concat(StdName, ',') FROM (SELECT StdName FROM KIV7_Student ORDER BY SeatNo)")" \
    "王小明,李小華" "the students imported once the file was free"
  close_to_menu Kiv6100P1
  leave_the_suite
}

# Program 6100's import asks about a holder's doubtful id with the file free: another
# program writes while the question is up, and the import, answered Yes, stores after it.
case_import_question_leaves_file_free() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, DelMark)
         VALUES ('30001', 1, 1, 1, '王小明', 0, '王大明', 'K204813579', 'P', '0241054', '1234569', 0);"
  exchange_export_to "$ROOT/exchange/ec.txt"
  answer_box Return  # 共 1 筆 資 料 匯 出 成 功
  wait_active "$PROGRAM"
  sql "DELETE FROM KIV7_Student;"

  exchange_import_from "$ROOT/exchange/ec.txt"
  until_box keys alt+s  # 1 年 1 班 1 號 王小明 之 身 分 證 編 號 有 誤 / 確 定 要 輸 入 嗎 ？
  sqlite3 -batch "$ROOT/mdb/KIV.mdb" ".timeout 2000" "UPDATE KIV2_School SET SchName = '其他程式';" ||
    fail "another program could not write while the question was up"
  answer_box Return     # Yes
  answer_box Return 15  # 共 1 筆 資 料 匯 入 成 功
  expect_eq "$(sql "SELECT SchName FROM KIV2_School")" "其他程式" "the other program's write"
  expect_eq "$(sql "SELECT StdName || ',' || AcctID FROM KIV7_Student")" "王小明,K204813579" "the student imported"
  close_to_menu Kiv6100P1
  leave_the_suite
}

# Program 6700: the new class 3-2, the students of 3-1 queried, and the first of
# them, 陳佳穎, moved to the right by ">".
move_first_of_3_1_into_3_2() {
  start_program Kiv6700P1 SUP001 PW1234
  click_design 936 597 520 100; type_text 3  # 新編班級: 年級
  click_design 936 597 656 100; type_text 2  # and 班級
  click_design 936 597 96 100; type_text 3   # 所有學生: 年級
  click_design 936 597 232 100; type_text 1  # and 班級
  click_design 936 597 130 576               # 查詢 Q
  click_design 936 597 270 157               # the first student on the left, 陳佳穎
  click_design 936 597 400 175               # >
}

# Program 6700 with a class filled only in part: 3-2 keeps its two students on
# seats 1 and 2 when a student of 3-1 is moved in by ">". The seat the counter
# proposes is said to be taken at once; after the save, 編班完成 refuses with
# the seat and both names, and no student changes class or seat.
case_class_assignment_shared_seat() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 1), (3, 2);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30101', 3, 1, 1, '陳佳穎', 0, 0), ('30102', 3, 1, 2, '林志明', 0, 0),
         ('30201', 3, 2, 1, '王小明', 0, 0), ('30202', 3, 2, 2, '張美玲', 0, 0);"
  local places="SELECT group_concat(StdID || ':' || Grade || '-' || ClsID || '-' || SeatNo, ' ')
                FROM (SELECT * FROM KIV7_Student ORDER BY StdID)"
  move_first_of_3_1_into_3_2
  wait_box
  "$SHOT" "$work/taken_seat.png" || fail "no screenshot"
  answer_box Return                          # 3 年 2 班 1 號已有學生:王小明
  until_box keys alt+s
  answer_box Return                          # 存 檔 成 功
  expect_eq "$(sql "SELECT Stdid || ' ' || Grade || '-' || Clsid || '-' || Seatno FROM KIV6700_tmp")" "30101 3-2-1" \
    "the staged move"
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  keys alt+v
  wait_box
  "$SHOT" "$work/shared_seat.png" || fail "no screenshot"
  answer_box Return                          # 同一座號有兩位以上學生,請先改座號: 3 年 2 班 1 號:陳佳穎、王小明
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refusal"
  expect_eq "$(sql "$places")" "30101:3-1-1 30102:3-1-2 30201:3-2-1 30202:3-2-2" "the students' places"
  close_to_menu Kiv6700P1
  leave_the_suite
}

# Program 6700 while another program deletes the student it moves: 陳佳穎 is moved
# into 3-2 by ">", then marked deleted (as 1200's delete does) before 確認 S: the
# save refuses and nothing is staged. Live again, she is staged; her row purged
# (as the year end does) before 編班完成 V, the completion refuses, KIV.mdb stays
# as it was and her staged row waits for the clerk.
case_class_assignment_student_gone() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 1), (3, 2);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30101', 3, 1, 1, '陳佳穎', 0, 0), ('30102', 3, 1, 2, '林志明', 0, 0);"
  move_first_of_3_1_into_3_2
  wait_settled
  sql "PRAGMA busy_timeout = 5000; UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '30101';" >/dev/null
  keys alt+s
  answer_box Return                          # changed since listed: 3-1-1 陳佳穎(學生 已刪除)
  expect_eq "$(sql "SELECT count(*) FROM KIV6700_tmp")" "0" "staged rows after the refused save"
  sql "PRAGMA busy_timeout = 5000; UPDATE KIV7_Student SET DelMark = 0 WHERE StdID = '30101';" >/dev/null
  until_box keys alt+s
  answer_box Return                          # 存 檔 成 功
  expect_eq "$(sql "SELECT Stdid || ' ' || Grade || '-' || Clsid || '-' || Seatno FROM KIV6700_tmp")" "30101 3-2-1" \
    "the staged move"
  sql "PRAGMA busy_timeout = 5000; DELETE FROM KIV7_Student WHERE StdID = '30101';" >/dev/null
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  keys alt+v
  answer_box Return                          # changed since listed: 3-1-1 陳佳穎(學生 已刪除)
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refused completion"
  expect_eq "$(sql "SELECT Stdid FROM KIV6700_tmp")" "30101" "the staged row waits"
  expect_eq "$(sql "SELECT count(*) FROM KIV11_Class WHERE Grade = 3")" "2" "classes after the refusal"
  close_to_menu Kiv6700P1
  leave_the_suite
}

# Program 2210 adds students to a new collection (the window's own date) while
# the school row has no net-office fee tier, as a new office's row has none:
# of three listed students two are ticked by double-clicks in 選取, and Alt+S
# stops with one box naming the empty value, writing nothing. Once the tier is
# there (as a restore brings it) the list still on the window adds just the two.
case_add_student_empty_fees() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee,
         NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee, IsUseCVS)
         VALUES ('123', '測試國小', 10, 1000, 10000, 10, 15, 20, 0, 10000, 0, 10, 15, 0);
       INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費'), (2, '午餐費');
       INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (3, 0, 1, 1, 800), (3, 0, 1, 2, 300);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30101', 3, 1, 1, '陳佳穎', 0, 0), ('30102', 3, 1, 2, '林志明', 0, 0), ('30103', 3, 1, 3, '王小明', 0, 0);"
  local written="SELECT (SELECT count(*) FROM KIV8_Payment) || ' ' || (SELECT count(*) FROM KIV9_PayItem) || ' '
                        || (SELECT count(*) FROM KIV10_Agency)"
  start_program Kiv2210P1 SUP001 PW1234
  click_design 776 588 499 114               # 繳費群組's arrow: its list opens
  click_design 776 588 333 136               # 註冊費
  click_design 776 588 109 165; type_text 3  # 年級別
  click_design 776 588 694 200               # 查詢 Q: three students, all ticked
  click_design 776 588 596 265               # 全部選取 off
  double_click_design 776 588 58 287         # 選取 of 陳佳穎
  double_click_design 776 588 58 331         # 選取 of 王小明
  keys alt+s
  wait_box
  "$SHOT" "$work/empty_fees.png" || fail "no screenshot"
  answer_box Return  # 學校手續費設定不完整(網路郵局手續費級距下限),此項沒有設定畫面,只由 6.3 回復處理 從備份帶入
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sql "$written")" "0 0 0" "payments, items and agency rows after the refusal"

  sql "UPDATE KIV2_School SET NetSndAmt = 0, NetTrdAmt = 0, NetSmallFee = 0, NetBtwnFee = 0, NetExcdFee = 0;"
  until_box keys alt+s
  answer_box Return  # the summary
  answer_box Return  # 資 料 產 生 完 成
  expect_eq "$(sql "SELECT group_concat(StdID, ' ') FROM (SELECT StdID FROM KIV8_Payment ORDER BY StdID)")" "30101 30103" \
    "the ticked students' payments"
  expect_eq "$(sql "$written")" "2 4 1" "payments, items and agency rows"
  close_to_menu Kiv2210P1
  leave_the_suite
}

# Program 2210's 收款日期 box is walked part by part both ways: from 繳費群組,
# Shift+Tab reaches the day, the month (Up turns it) and the year (Up turns it),
# and Tab walks on through the month and the day to 繳費群組 again. The students
# added are added on the date the keys made.
case_date_box_walked_back() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee,
         NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee,
         NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee, IsUseCVS)
         VALUES ('123', '測試國小', 10, 1000, 10000, 10, 15, 20, 0, 0, 0, 0, 0, 0, 10000, 0, 10, 15, 0);
       INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (3, 0, 1, 1, 800);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30101', 3, 1, 1, '陳佳穎', 0, 0), ('30102', 3, 1, 2, '林志明', 0, 0);"
  # The day the keys make: the month after this one (round within the year), a year on,
  # the day kept where that month has it.
  local y m d last
  y=$(date +%Y) m=$((10#$(date +%m) % 12 + 1)) d=$((10#$(date +%d)))
  y=$((y + 1))
  last=$((10#$(date -d "$(printf '%04d-%02d-01' "$y" "$m") +1 month -1 day" +%d)))
  [ "$d" -gt "$last" ] && d=$last
  start_program Kiv2210P1 SUP001 PW1234
  click_design 776 588 499 114               # 繳費群組's arrow: its list opens
  click_design 776 588 333 136               # 註冊費
  keys shift+Tab shift+Tab                   # the date's day, then its month
  keys Up                                    # the next month
  keys shift+Tab                             # its year
  keys Up                                    # the next year
  keys Tab Tab Tab                           # the month, the day, 繳費群組
  keys Tab; type_text 3                      # 年級別
  click_design 776 588 694 200               # 查詢 Q: both students, ticked
  keys alt+s
  answer_box Return  # the summary
  answer_box Return  # 資 料 產 生 完 成
  expect_eq "$(sql "SELECT group_concat(substr(TranDay, 1, 10), ' ') FROM (SELECT DISTINCT TranDay FROM KIV8_Payment)")" \
    "$(printf '%04d-%02d-%02d' "$y" "$m" "$d")" "the collection's date as the keys made it"
  expect_eq "$(sql "SELECT count(*) FROM KIV8_Payment")" "2" "the students added"
  close_to_menu Kiv2210P1
  leave_the_suite
}

# Tabbing through 1200's empty single entry changes nothing: eight Tabs from 年級別
# to 純臨櫃, nothing typed, and Ctrl+Tab turns to the batch tab without a box, where
# a class is typed and saved by keys.
case_single_entry_walk_unchanged() {
  start_1200_with_a_counter
  keys Tab Tab Tab Tab Tab Tab Tab Tab   # 年級別 … 學號 → 純臨櫃
  keys shift+Tab Tab                    # back to 學號 and on again
  keys ctrl+Tab                         # the batch tab, on its grade: no box
  type_text 3; keys Tab Tab             # past the grade's name to the class
  type_text 5; keys alt+q               # an empty class: its blank line
  local seat=120 name=173 row1=174
  click_design 1008 1024 $seat $row1
  click_design 1008 1024 $name $row1    # the name cell current, not open
  type_text "王小明"; keys Tab
  type_text 1; keys Tab Tab Tab
  type_text K204813578; keys Tab
  type_text 0001236; keys Tab
  type_text 1234569; keys Return
  keys alt+s
  answer_box Return                     # 新 增 成 功
  expect_eq "$(sql "SELECT ClsID, SeatNo, StdName FROM KIV7_Student")" "5|1|王小明" "the student typed on the batch tab"
  close_to_menu Kiv1200P1
  leave_the_suite
}

# Program 4100 lists the unpaid payments of a date on 現金繳費 and everything is
# ticked with 全選; meanwhile the post office's result file is written off by
# another program (its statements given through sqlite3, as the write-off of
# 2700 runs them), three of the five debited. Alt+S then shows one box, the
# database keeps the write-offs and nothing is posted as cash.
case_cash_over_written_off() {
  seed_supervisor SUP001 PW1234
  seed_school
  seed_class_collection 2024-09-01 5 0 0
  start_program Kiv4100P1 SUP001 PW1234
  keys Tab Down                               # from the tab strip to the date list: its only date
  click_design 1016 735 502 123               # 現金繳費
  keys alt+q
  answer_box Return                           # 你要顯示全校名冊嗎? Yes
  click_design 1016 735 305 100               # 全選
  "$SHOT" "$work/ticked.png" || fail "no screenshot"
  sql "UPDATE KIV8_Payment SET PayWay = '1', PayDay = '2024-09-05', Pay_record = '1', PayStas = 1, FailFac = ''
         WHERE StdID IN ('40002', '40004', '40005') AND TranDay = '2024-09-01' AND GrpID = 1;
       UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = '2024-09-01' AND GrpID = 1;"
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  keys alt+s
  wait_box
  "$SHOT" "$work/refused.png" || fail "no screenshot"
  answer_box Return                           # 資料在查詢後已被其他程式異動 ... 3-5-2 學生2、3-5-4 學生4、3-5-5 學生5
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refusal"
  expect_eq "$(sql "SELECT group_concat(StdID || ':' || PayStas || coalesce(PayWay, ''), ' ') FROM (SELECT * FROM KIV8_Payment ORDER BY StdID)")" \
    "40001:0 40002:11 40003:0 40004:11 40005:11" "the payments"
  close_to_menu Kiv4100P1
  leave_the_suite
}

# Program 2300 after a search that could not read: the first search lists the
# collection, a second one while another program writes KIV.mdb shows one box
# that names the held file and empties the listing, and 確認 S on the adjustment
# tab then stores nothing and says nothing.
case_fee_adjustment_failed_search() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費'), (2, '雜費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas, TranFee) VALUES ('2026-12-24', 1, 0, 10);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('40001', 3, 5, 7, '王小明', 0, 0), ('40002', 3, 5, 8, '李小華', 0, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data) VALUES
         ('40001', '2026-12-24', 1, 1300, 10, '1', 0, '0'), ('40002', '2026-12-24', 1, 1300, 10, '1', 0, '0');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES
         ('40001', '2026-12-24', 1, 1, 800), ('40001', '2026-12-24', 1, 2, 500),
         ('40002', '2026-12-24', 1, 1, 800), ('40002', '2026-12-24', 1, 2, 500);"
  start_program Kiv2300P1 SUP001 PW1234
  click_design 776 588 150 118  # 收款日期
  keys Down                     # the collection's date
  keys alt+q
  answer_box Return         # 你要顯示全校名冊嗎? Yes
  wait_active "$PROGRAM"
  poll 2 box_up && fail "the first search said more than its question"
  click_design 776 588 56 76    # back on 查詢條件輸入
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  hold_database
  keys alt+q
  answer_box Return         # 你要顯示全校名冊嗎? Yes
  wait_box 20
  "$SHOT" "$work/held.png" || fail "no screenshot"
  answer_box Return         # 錯誤:資料庫正由其他程式使用中,請稍後再試(5)
  wait_active "$PROGRAM"
  poll 2 box_up && fail "a second box followed the fault"
  release_database
  click_design 776 588 140 76   # 費用調整
  keys alt+s                # 確認 S: nothing is listed, nothing to save
  poll 3 box_up && fail "the save said something over an empty listing"
  "$SHOT" "$work/after.png" || fail "no screenshot"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the save"
  expect_eq "$(sql "SELECT group_concat(PayAmt, ',') FROM KIV8_Payment")" "1300,1300" "the payments' amounts"
  close_to_menu Kiv2300P1
  leave_the_suite
}

# Program 6400's year end runs once. Two copies are open on one office of grades
# 1 to 3; the first runs it by keys (graduating grade 三, 一年級 and 二年級
# ticked). Its window then stands on the class assignment, where Alt+S is that
# tab's own save; the copy opened before the run, still on its first tab, is
# refused with the same keys. The database and the archive stay as after the one run.
year_end_keys() {
  click_design 936 648 171 121  # the graduating grade (Cmb_grade1)
  keys Down Down Down Down Down Down  # 幼小 … 三
  keys Tab Tab Tab Tab Tab Tab space Tab space  # past the path, its button, 幼小 幼中 幼大: 一年級, 二年級
  keys alt+s
}
activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  poll 10 is_active_id "$1" || fail "window $1 did not come to the front"
}
other_program_in_front() { active_is "$PROGRAM" && ! is_active_id "$1"; }
year_end_state() {
  sql "SELECT group_concat(StdID || ':' || Grade || ':' || IncGrd, ',') FROM (SELECT * FROM KIV7_Student ORDER BY StdID);"
  sql "SELECT upgrade FROM KIV2_School;"
  sha256sum <"$ROOT/backup/backup6400.zip"
  ls -A "$ROOT/backup"
}
case_year_end_once() {
  seed_supervisor SUP001 PW1234
  seed_school
  for g in 1 2 3; do
    sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES ($g, 1);"
    sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark, IncGrd) VALUES ('S000$g', $g, 1, 1, '學生$g', 0, 0);"
  done
  start_program Kiv6400P1 SUP001 PW1234
  local first
  first=$(active_id)
  KIV_PASSWORD=PW1234 "$ROOT/exe/Kiv6400P1" "SUP001//1" >>"$work/programs.log" 2>&1 &
  poll 20 other_program_in_front "$first" || fail "the second copy did not open a window of its own"
  wait_maximized
  local before
  before=$(active_id)

  activate "$first"
  year_end_keys
  answer_box Return 60  # 升 級 作 業 完 成 … backup6400.zip
  wait_active "$PROGRAM"
  wait_run_finished 6400 60  # it removes its copy and lets go of its claim after that box
  expect_eq "$(sql "SELECT group_concat(StdID || ':' || Grade || ':' || IncGrd, ',') FROM (SELECT * FROM KIV7_Student ORDER BY StdID);")" \
    "S0001:2:1,S0002:3:1" "the students after the run"
  local after
  after=$(year_end_state)

  until_box keys alt+s  # the class assignment's save: 請查出資料再確認
  answer_box Return
  wait_active "$PROGRAM"
  activate "$before"
  year_end_keys
  answer_box Return  # the run was made: refused
  wait_active "$PROGRAM"
  wait_run_finished 6400  # the refusal's claim, let go after its box
  expect_eq "$(year_end_state)" "$after" "the database and the archive after the second attempts"

  close_to_menu_from "$before"
  activate "$first"
  keys alt+F4
  answer_box Return  # Morvane 已 啟 動: the menu is up already
  poll 20 not_running_window "$first" || fail "the first copy did not end"
  xdotool search --name "$MENU" windowactivate 2>/dev/null || true
  wait_active "$MENU"
  leave_the_suite
}
close_to_menu_from() {
  activate "$1"
  keys alt+F4
  wait_active "$MENU" 15
}
not_running_window() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

# Program 1500 deleting a category that sqlite3 gives a student after the window
# listed it: the save shows one box, KIV.mdb stays as it was, and once the student
# no longer holds it the same deletion goes through.
case_category_put_in_use() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '低收入戶'), (7, '原住民');"
  start_program Kiv1500P1 SUP001 PW1234
  click_design 936 628 250 159  # 原住民, the second row of the category grid
  keys alt+d                    # 刪除 D
  sql "INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ('00001', 7);"
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  keys alt+s                    # 確認 S
  wait_box
  "$SHOT" "$work/refused.png" || fail "no screenshot"
  answer_box Return             # 資料在查詢後已被其他程式異動,本次未存檔,請重新查詢: 7 原住民
  wait_active "$PROGRAM"
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refused save"
  sql "DELETE FROM KIV14_StuStas;"
  until_box keys alt+s
  answer_box Return             # 存 檔 成 功
  wait_active "$PROGRAM"
  expect_eq "$(sql "SELECT group_concat(StsID) FROM KIV3_Status")" "1" "the categories kept"
  close_to_menu Kiv1500P1
  leave_the_suite
}

# Program 2800 whose school row cannot be read at its start (a column its notes
# read is gone, while the start check and the lists read as ever): one box says
# so. The presses that follow are refused for want of a date, one box each, and
# the school's prefix stays as it was.
case_unread_school_keeps_prefix() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, Flow_abc, Flow_number) VALUES ('123', '測試國小', 'A', 7);
       ALTER TABLE KIV2_School RENAME COLUMN TranNote TO TranNote_gone;"
  KIV_PASSWORD=PW1234 "$ROOT/exe/Kiv2800P1" "SUP001//1" >>"$work/programs.log" 2>&1 &
  answer_box Return 20  # 資料庫發生異常
  wait_active "$PROGRAM" 15
  poll 2 box_up && fail "the start told its fault twice"
  local k
  for k in alt+z alt+p; do
    keys "$k"
    answer_box Return 15  # 收 款 日 期 必 須 輸 入
    wait_active "$PROGRAM" 15
    poll 2 box_up && fail "$k told more than once"
  done
  expect_eq "$(sql "SELECT Flow_abc || '/' || Flow_number FROM KIV2_School")" "A/7" "the school's prefix"
  until_active "$MENU" 15 keys alt+e
  wait_ended Kiv2800P1
  leave_the_suite
}

# Program 3600 prints the counter slips of grade 3 while another program settles
# one of them in cash as its print dialog is open: the printer is chosen first,
# then the run reads its selection, so that student gets no slip and no lock.
locks_taken() { [ "$(sql "SELECT count(*) FROM KIV8_Payment WHERE lock_data = '1'" 2>/dev/null)" -gt 0 ] 2>/dev/null; }
case_slip_settled_in_print_dialog() {
  seed_supervisor SUP001 PW1234
  seed_school
  seed_class_collection 2030-09-01 3 1 20
  sql "UPDATE KIV8_Payment SET lock_data = '0';"
  start_program Kiv3600P1 SUP001 PW1234
  keys Tab                                    # from the tab strip to the collection date
  keys Down                                   # its open collection
  keys Tab alt+Down Down Return               # the group list fills as it opens: its group
  wait_settled
  "$SHOT" "$work/window.png" || fail "no screenshot"
  keys alt+p
  answer_box Return                           # 你 要 顯 示 全 校 名 冊 嗎? Yes
  wait_active 'Print|列印' 15
  "$SHOT" "$work/dialog.png" || fail "no screenshot"
  # 4100's cash payment of 學生2 while the dialog is open
  sql "UPDATE KIV8_Payment SET PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = '2030-08-20', Fee = 0
         WHERE StdID = '40002' AND TranDay = '2030-09-01' AND GrpID = 1;
       UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = '2030-09-01' AND GrpID = 1;" ||
    fail "the cash payment could not be written while the dialog was open"
  keys Return
  wait_active "$PROGRAM" 15
  poll 20 locks_taken || fail "the run did not commit: $(sql "SELECT group_concat(StdID || ':' || lock_data) FROM KIV8_Payment" 2>&1)"
  [ -s "$ROOT/rpt/Kiv3600R1.pdf" ] || fail "no PDF"
  expect_eq "$(sql "SELECT group_concat(Stdname, ' ') FROM (SELECT Stdname FROM KIV3500_tmp ORDER BY Seatno)")" "學生1 學生3" "the slips"
  expect_eq "$(sql "SELECT group_concat(StdID || ':' || lock_data, ' ') FROM (SELECT * FROM KIV8_Payment ORDER BY StdID)")" \
    "40001:1 40002:0 40003:1" "the locks"
  close_to_menu Kiv3600P1
  leave_the_suite
}

# A school without store collection keeps the deadline program 2900 stored:
# program 3600 previews its counter slips with its store deadline boxes closed,
# and the date stays in the school row for 2900's next slips.
case_slip_preview_keeps_deadline() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "UPDATE KIV2_School SET unitno = '5310', IsUseCVS = 0, Deadline = '2030-09-25 00:00:00';"
  seed_class_collection 2030-09-01 2 1 20
  start_program Kiv3600P1 SUP001 PW1234
  keys Tab                                    # from the tab strip to the collection date
  keys Down                                   # its open collection
  keys Tab alt+Down Down Return               # the group list fills as it opens: its group
  wait_settled
  keys alt+z
  wait_active '特戶存款單' 15                  # the slips' preview
  expect_eq "$(sql "SELECT count(*) FROM KIV3500_tmp")" "2" "the slips"
  keys alt+F4
  wait_active "$PROGRAM" 15
  expect_eq "$(sql "SELECT substr(Deadline, 1, 10) FROM KIV2_School")" "2030-09-25" "the stored deadline"
  close_to_menu Kiv3600P1
  leave_the_suite
}

# The supervisor, the school and today's open collection of group 1 (註冊費): five
# transfer payments of 800 plus a fee of 10, one item each.
seed_today_collection_of_five() {
  seed_supervisor SUP001 PW1234
  seed_school
  local i
  local rows="INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (1, '註冊費');
       INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (1, '學費');
       INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (date('now', 'localtime'), 1, 0);"
  for i in 1 2 3 4 5; do
    rows="$rows
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES ('4000$i', 3, 5, $i, '學生$i', 0, 0);
       INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data)
         VALUES ('4000$i', date('now', 'localtime'), 1, 800, 10, '1', 0, '0');
       INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('4000$i', date('now', 'localtime'), 1, 1, 800);"
  done
  sql "$rows"
}

# Program 2200 asks whether to overwrite today's open collection; while the
# question is open another program writes it off, as 2700's result read does.
# Yes is then refused with the guard's own text, and nothing is deleted.
case_generate_over_written_off() {
  seed_today_collection_of_five
  start_program Kiv2200P1 SUP001 PW1234
  keys Tab Tab Down                           # past the calendar (today) to the group list: its group
  keys alt+s
  wait_box 15
  "$SHOT" "$work/question.png" || fail "no screenshot"
  sql "UPDATE KIV10_Agency SET PayStas = 1;
       UPDATE KIV8_Payment SET PayStas = 1, PayWay = '1', Pay_record = '1', PayDay = date('now', 'localtime'), RealAmt = PayAmt + Fee;" ||
    fail "the write-off could not be written while the question was open"
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  answer_box Return                           # 此 筆 資 料 已 存 在 ... 是否要覆蓋: Yes
  wait_box 15
  "$SHOT" "$work/refused.png" || fail "no screenshot"
  answer_box Return                           # ... 且 有 部 份 學 生 已 經 銷 帳 不 能 再 次 產 生 資 料
  poll 2 box_up && fail "a box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refusal"
  expect_eq "$(sql "SELECT count(*) || ' ' || sum(PayStas) || ' ' || sum(RealAmt) FROM KIV8_Payment")" "5 5 4050" "the paid payments"
  expect_eq "$(sql "SELECT PayStas FROM KIV10_Agency")" "1" "the agency row"
  close_to_menu Kiv2200P1
  leave_the_suite
}

# Program 2200's delete tab confirms while another program's write-off of the
# collection is under way (one transaction marking the agency row and the
# payments paid, committing 2 s later): the delete waits for it, reads the mark
# again in its own transaction and refuses with the guard's text; nothing is deleted.
case_delete_during_write_off() {
  seed_today_collection_of_five
  start_program Kiv2200P1 SUP001 PW1234
  keys ctrl+Tab                               # the delete tab
  wait_settled
  local shown
  shown=$(shown_windows Kiv2200P1)
  xdotool mousemove 514 424 click 1           # the date list fills as it opens
  wait_more_windows Kiv2200P1 "$shown"
  keys Down Return                            # the open collection's date
  wait_settled
  shown=$(shown_windows Kiv2200P1)
  xdotool mousemove 594 465 click 1           # the group list
  wait_more_windows Kiv2200P1 "$shown"
  keys Down Return                            # its group
  wait_settled
  "$SHOT" "$work/chosen.png" || fail "no screenshot"
  hold_database
  echo "UPDATE KIV10_Agency SET PayStas = 1;
        UPDATE KIV8_Payment SET PayStas = 1, PayWay = '1', Pay_record = '1', PayDay = date('now', 'localtime'),
          RealAmt = PayAmt + Fee;" >&7
  keys alt+s
  sleep 2                                     # the write-off's own length, not a wait: it commits while the delete waits
  echo "COMMIT;" >&7
  release_database
  wait_box 15
  "$SHOT" "$work/refused.png" || fail "no screenshot"
  answer_box Return                           # ... 且 有 部 份 學 生 已 經 銷 帳 不 能 刪 除 資 料
  poll 2 box_up && fail "a box followed the refusal"
  expect_eq "$(sql "SELECT count(*) || ' ' || sum(PayStas) || ' ' || sum(RealAmt) FROM KIV8_Payment")" "5 5 4050" "the paid payments"
  expect_eq "$(sql "SELECT count(*) FROM KIV9_PayItem")" "5" "the item rows"
  expect_eq "$(sql "SELECT PayStas FROM KIV10_Agency")" "1" "the agency row"
  close_to_menu Kiv2200P1
  leave_the_suite
}

# 1100 on a school row whose deduction limit and receipt printing are Null, shown
# as 0 and 「1」: another program stores 5000 and 「2」 while the window is open, and
# the clerk's new address is stored beside them, no refusal.
case_school_row_fills_kept() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchName, Girono, unitno, SchTel, SchAdd, sublimit, print_select) VALUES ('測試國小', '30169529', '0000', '02-0000-0000', 'Old Road', NULL, NULL);"
  start_program Kiv1100P1 SUP001 PW1234
  sql "UPDATE KIV2_School SET sublimit = 5000, print_select = '2';"
  click_design 840 616 200 458  # 學校地址
  keys ctrl+a
  type_text "New Road"
  keys alt+s
  wait_box
  "$SHOT" "$work/fills_kept.png" || fail "no screenshot"
  answer_box Return  # 修 改 成 功
  wait_settled
  "$SHOT" "$work/stored_shown.png" || fail "no screenshot"
  expect_eq "$(sql "SELECT sublimit || '|' || print_select || '|' || SchAdd FROM KIV2_School")" "5000|2|NEW ROAD" \
    "the other program's limit and printing kept beside the clerk's address"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv1100P1
  leave_the_suite
}

# 1100 and 2310's notes tab while another program writes the school row between
# the load and the save: a field the clerk did not change keeps the other
# program's value; one the other program changed under the clerk's own change
# refuses the save with a box naming it, and nothing is written.
case_school_row_changed_meanwhile() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchName, Girono, unitno, SchTel, SchAdd, Annual, Term, InfoNote) VALUES ('測試國小', '30169529', '0000', '02-0000-0000', 'Old Road', '113', '一', 'Old note');"
  start_program Kiv1100P1 SUP001 PW1234
  sql "UPDATE KIV2_School SET SchTel = '02-1111-1111';"
  click_design 840 616 200 458  # 學校地址
  keys ctrl+a
  type_text "New Road"  # the form takes capitals
  keys alt+s
  answer_box Return  # 修 改 成 功
  expect_eq "$(sql "SELECT SchTel || '|' || SchAdd FROM KIV2_School")" "02-1111-1111|NEW ROAD" "the other program's phone kept"
  sql "UPDATE KIV2_School SET SchAdd = 'Elsewhere';"
  click_design 840 616 200 458
  keys ctrl+a
  type_text "Third Road"
  keys alt+s
  wait_box
  "$SHOT" "$work/school_refused.png" || fail "no screenshot"
  answer_box Return  # 資料在讀取後已被其他程式異動 … 學校地址
  expect_eq "$(sql "SELECT SchAdd FROM KIV2_School")" "Elsewhere" "nothing written over the other program's address"
  keys alt+F4
  answer_box Return  # 資 料 已 修 改 , 離 開 不 儲 存? Yes
  wait_active "$MENU" 15
  wait_ended Kiv1100P1
  leave_the_suite

  start_program Kiv2310P1 SUP001 PW1234
  keys ctrl+Tab                     # the note tab
  keys Tab Tab Tab                  # the year, the term, the note
  sql "UPDATE KIV2_School SET Annual = '114', Term = '二';"
  type_text "More "
  keys alt+s
  answer_box Return                 # 存 檔 成 功
  expect_eq "$(sql "SELECT Annual || Term FROM KIV2_School")" "114二" "the year another window set kept"
  expect_eq "$(sql "SELECT InfoNote LIKE '%More%' FROM KIV2_School")" "1" "the note stored"
  sql "UPDATE KIV2_School SET InfoNote = 'Other note';"
  type_text "x"
  keys alt+s
  wait_box
  "$SHOT" "$work/note_refused.png" || fail "no screenshot"
  answer_box Return                 # 資料在讀取後已被其他程式異動 … 轉帳通知單備註
  expect_eq "$(sql "SELECT InfoNote FROM KIV2_School")" "Other note" "the other window's note kept"
  keys alt+F4
  answer_box Return                 # 修改未存檔,你要離開嗎? Yes
  wait_active "$MENU" 15
  wait_ended Kiv2310P1
  leave_the_suite
}

# A new office's school row has no year, an empty term and no basis. 3600's notes
# tab shows 第二學期; the year typed and confirmed stores the term the tab shows and
# the empty basis box; a second confirm tells the same success and keeps a term
# another window stored meanwhile.
case_notes_tab_empty_term() {
  seed_supervisor SUP001 PW1234
  sql "INSERT INTO KIV2_School (SchID, SchName, Term) VALUES ('123', '測試國小', '');"
  start_program Kiv3600P1 SUP001 PW1234
  keys ctrl+Tab                     # the note tab
  keys Tab                          # the year
  type_text "116"
  keys alt+s
  wait_box
  "$SHOT" "$work/stored.png" || fail "no screenshot"
  answer_box Return                 # 存 檔 成 功
  expect_eq "$(sql "SELECT Annual || '|' || Term || '|' || quote(PayBasis) FROM KIV2_School")" "116|二|''" "the term shown and the boxes stored"
  sql "UPDATE KIV2_School SET Term = '一';"   # another window's term since
  until_box keys alt+s
  answer_box Return                 # 存 檔 成 功: the clerk changed nothing
  expect_eq "$(sql "SELECT Annual || '|' || Term FROM KIV2_School")" "116|一" "the other window's term kept"
  close_to_menu Kiv3600P1
  leave_the_suite
}

# Program 6200 opened while 6400's year end waits on its question (the graduates'
# workbook is there already) leaves the year end's copy alone, and the year end
# completes. The claim file left as a crashed run of the older lock would leave it
# (a process id that is alive, then damaged bytes) never blocks the run.
case_backup_opened_during_year_end() {
  seed_supervisor SUP001 PW1234
  seed_school
  for g in 1 2 3; do
    sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES ($g, 1);"
    sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark, IncGrd) VALUES ('S000$g', $g, 1, 1, '學生$g', 0, 0);"
  done
  mkdir -p "$ROOT/backup"
  printf '%s\nKiv6400P1\n%s\n\377\000' "$$" "$(hostname)" >"$ROOT/backup/kiv6400.lck"
  printf 'an earlier workbook' >"$ROOT/backup/backup.xlsx"
  start_program Kiv6400P1 SUP001 PW1234
  local year_end
  year_end=$(active_id)
  year_end_keys
  wait_box 60  # 畢 業 年 級 學 生 資 料 檔 案 已 存 在 … 是 否 取 代 此 檔 ？
  local question
  question=$(active_id)
  [ -f "$ROOT/backup/back.mdb" ] || fail "the year end made no copy before its question"

  KIV_PASSWORD=PW1234 "$ROOT/exe/Kiv6200P1" "SUP001//1" >>"$work/programs.log" 2>&1 &
  poll 20 other_program_in_front "$year_end" || fail "6200 did not open a window of its own"
  wait_maximized
  not_box || fail "6200 showed a box at its start"
  [ -f "$ROOT/backup/back.mdb" ] || fail "6200's start removed the year end's copy"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1

  activate "$question"
  answer_box Return 60  # 是: the workbook is replaced
  answer_box Return 60  # 升 級 作 業 完 成
  wait_active "$PROGRAM"
  wait_run_finished 6400 60
  expect_eq "$(sql "SELECT upgrade FROM KIV2_School;")" "1" "the promotion flag"
  expect_eq "$(sql "SELECT group_concat(StdID || ':' || Grade, ',') FROM (SELECT * FROM KIV7_Student ORDER BY StdID);")" \
    "S0001:2,S0002:3" "the students after the run"
  expect_eq "$(ls -A "$ROOT/backup" | tr '\n' ' ')" "backup.xlsx backup6400.zip " "the backup folder after the run"
  keys alt+F4
  answer_box Return  # Morvane 已 啟 動: the menu is up already
  wait_ended Kiv6400P1
  xdotool search --name "$MENU" windowactivate 2>/dev/null || true
  wait_active "$MENU"
  leave_the_suite
}

# The claim files of 6200, 6300 and 6400 in backup/ as anything but a file: a link
# to nowhere, a FIFO and an empty folder. 6200 opens without waiting and without a
# box, backs up, and nothing is made where the link points. A folder that holds a
# file in the claim's place refuses the backup with a box, keeps the folder's file,
# and once the office has emptied it the backup goes through.
case_claim_files_of_any_kind() {
  seed_supervisor SUP001 PW1234
  seed_school
  mkdir -p "$ROOT/backup" "$work/outside"
  ln -s "$work/outside/made.lck" "$ROOT/backup/kiv6200.lck"
  mkfifo "$ROOT/backup/kiv6300.lck"
  mkdir "$ROOT/backup/kiv6400.lck"
  back_up_to "$ROOT/usb"
  [ -n "$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)" ] || fail "no backup made"
  [ ! -e "$work/outside/made.lck" ] || fail "the link's target was made outside the root"
  [ ! -e "$ROOT/backup/kiv6200.lck" ] && [ ! -L "$ROOT/backup/kiv6200.lck" ] || fail "the claim file stayed"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1
  leave_the_suite

  rm -f "$ROOT"/usb/backup_*.zip
  mkdir "$ROOT/backup/kiv6200.lck"
  printf 'kept' >"$ROOT/backup/kiv6200.lck/kept.txt"
  start_program Kiv6200P1 SUP001 PW1234
  not_box || fail "6200 showed a box at its start"
  click_design 776 592 632 196  # 瀏覽
  wait_active "備份處理"
  type_text "$ROOT/usb"
  keys Return
  wait_active "$PROGRAM"
  until_box keys alt+s
  "$SHOT" "$work/claim_in_the_way.png" || fail "no screenshot"
  answer_box Return  # 錯誤:無法建立 …/backup/kiv6200.lck:所指的是資料夾,不是檔案
  wait_active "$PROGRAM"
  [ -z "$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)" ] || fail "a backup was made past the folder"
  [ -f "$ROOT/backup/kiv6200.lck/kept.txt" ] || fail "the folder's file went"
  rm "$ROOT/backup/kiv6200.lck/kept.txt"
  until_box keys alt+s
  answer_box Return 20  # 備 份 成 功
  wait_run_finished 6200
  [ -n "$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)" ] || fail "no backup once the folder was emptied"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1
  leave_the_suite
}

# 6200's claim name a hard link of a file outside the root (mode 0000, the
# office's own bytes), the program meeting file modes as a clerk's does: the
# backup goes through and the claim name goes, and the other file keeps its
# inode, mode, content and time.
case_backup_claim_hard_link() {
  seed_supervisor SUP001 PW1234
  seed_school
  mkdir -p "$ROOT/backup" "$ROOT/usb" "$work/outside"
  local own=$work/outside/own.txt before
  printf 'the office keeps this\n' >"$own"
  chmod 0000 "$own"
  ln "$own" "$ROOT/backup/kiv6200.lck"
  before="$(stat -c '%i %a %U %s %Y' "$own") $(sha256sum <"$own")"
  start_program_as_clerk Kiv6200P1 SUP001 PW1234
  not_box || fail "6200 showed a box at its start"
  click_design 776 592 632 196  # 瀏覽
  wait_active "備份處理" 20
  type_text "$ROOT/usb"
  keys Return
  wait_active "$PROGRAM" 20
  until_box keys alt+s
  "$SHOT" "$work/backed_up.png" || fail "no screenshot"
  answer_box Return 30          # 備 份 成 功
  wait_run_finished 6200        # the claim name goes when the backup lets go of it
  [ -n "$(find "$ROOT/usb" -maxdepth 1 -name 'backup_*.zip' -print -quit)" ] || fail "no backup made"
  expect_eq "$(stat -c '%i %a %U %s %Y' "$own") $(sha256sum <"$own")" "$before" "the outside file"
  expect_eq "$(stat -c %h "$own")" "1" "the outside file's names"
  [ ! -e "$ROOT/backup/kiv6200.lck" ] || fail "the claim name stayed"
  keys alt+F4
  wait_active "$MENU" 15
  wait_ended Kiv6200P1
  leave_the_suite
}

# 1200's batch stores a new student beside a listed one another program corrected
# meanwhile: class 3-5 lists 王小明 at seat 1, another program gives him his 學號,
# and 李小華 typed at seat 2 is stored by Alt+S with 新 增 成 功; 王小明 keeps the
# other program's 學號.
case_batch_beside_a_corrected_student() {
  start_1200_with_a_counter
  sql "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, Check_Giro, DelMark)
       VALUES ('40001', 3, 5, 1, '王小明', '男', '', 1, 'V', 0);"
  keys ctrl+Tab                 # the batch tab, on its grade
  type_text 3; keys Tab Tab     # past the grade's name to the class
  type_text 5; keys alt+q       # 王小明 and the blank line
  sql "UPDATE KIV7_Student SET StdNo = 'S1130001' WHERE StdID = '40001';"  # another program
  local seat=120 name=173 row2=196
  click_design 1008 1024 $seat $row2
  click_design 1008 1024 $name $row2   # the name cell of a new row, not open
  type_text "李小華"; keys Tab
  type_text 2; keys Tab
  type_text S1130002; keys Tab
  keys Tab                      # the holder's name, copied from the student's
  type_text K204813578; keys Tab
  type_text 0001236; keys Tab
  type_text 1234569; keys Return
  keys alt+s
  answer_box Return             # 新 增 成 功
  expect_eq "$(sql "SELECT SeatNo, StdName, StdNo FROM KIV7_Student ORDER BY SeatNo")" \
    "1|王小明|S1130001
2|李小華|S1130002" "the new student stored beside the corrected one"
  close_to_menu Kiv1200P1
  leave_the_suite
}

# The text of the box that has the focus, as the clerk's Shift+Home selects it
# (the selection goes to X's primary selection); "" for an empty box.
selection_taken() { [ "$(xclip -selection primary -o 2>/dev/null)" != "(none)" ]; }
focused_text() {
  printf '(none)' | xclip -selection primary -i >/dev/null 2>&1
  keys End shift+Home
  # An empty box selects nothing, so the marker stays: polled until the clock runs out.
  poll_clock 3 selection_taken
  local text
  text=$(xclip -selection primary -o 2>/dev/null)
  keys End
  [ "$text" = "(none)" ] && text=""
  printf '%s' "$text"
}

# The grade boxes by keys. 1600's clearing grade takes 「12」 as typed, and 清除
# removes grade 12's amounts of the group, none of grade 2's; its special-class
# grade takes no typed grade. 1200's batch grade takes one digit into the empty
# box and keeps it when a digit is typed after it or over it. Kiv_Statal's grade
# takes no typed grade.
case_grade_keys() {
  seed_group_of_two_items
  sql "INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES
         (2, 0, 1, 1, 800), (2, 0, 1, 2, 200), (12, 0, 1, 1, 900);
       INSERT INTO KIV3_Status (StsID, StsName) VALUES (1, '原住民');"
  start_program Kiv1600P1 SUP001 PW1234
  keys ctrl+Tab ctrl+Tab ctrl+Tab Tab   # the clearing tab, its grade
  type_text 12
  expect_eq "$(focused_text)" "12" "1600's clearing grade after 1 2"
  keys Tab Down                         # 註冊費
  keys alt+x
  answer_box Return                     # 您確定將此年級的繳費群組金額清為0: 是
  answer_box Return                     # 清 除 成 功
  expect_eq "$(sql "SELECT group_concat(Grade || '-' || ItemID, ' ') FROM KIV13_ClsGrpItem")" "2-1 2-2" \
    "the amounts left after clearing 12"
  keys ctrl+shift+Tab Tab               # the special-class tab, its grade
  type_text 3
  expect_eq "$(focused_text)" "" "1600's special-class grade after 3"
  close_to_menu Kiv1600P1
  leave_the_suite

  start_program Kiv1200P1 SUP001 PW1234
  keys ctrl+Tab                         # the batch tab, on its grade
  type_text 3
  expect_eq "$(focused_text)" "3" "1200's batch grade after 3"
  type_text 5
  expect_eq "$(focused_text)" "3" "1200's batch grade after 3 5"
  keys shift+Home; type_text 5          # over the grade, selected
  expect_eq "$(focused_text)" "3" "1200's batch grade after 5 over the 3"
  close_to_menu Kiv1200P1
  leave_the_suite

  "$ROOT/exe/Kiv_StatalP1" >>"$work/programs.log" 2>&1 &
  wait_box
  type_text SUP001; keys Tab; type_text PW1234; keys Return
  wait_active '^郵匯局Morvane$' 15
  wait_maximized
  keys Tab Tab Tab Tab                  # from the tab's title by 收款日期, 繳費群組, 繳費項目 to 年級別
  type_text 3
  expect_eq "$(focused_text)" "" "Kiv_Statal's grade after 3"
  keys alt+F4
  wait_ended Kiv_StatalP1
  wait_none_running
}

# Program 6700 while another program re-grades the student it moves: 陳佳穎 is
# moved into 3-2 by ">" and staged by 確認 S; another program then puts her in
# grade 4, keeping her class and seat (as 6400's re-class does). 編班完成 V refuses,
# KIV.mdb stays as it was, her grade stays 4 and her staged row waits.
case_class_assignment_student_regraded() {
  seed_supervisor SUP001 PW1234
  seed_school
  sql "INSERT INTO KIV11_Class (Grade, ClsID) VALUES (3, 1), (3, 2), (4, 1);
       INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) VALUES
         ('30101', 3, 1, 1, '陳佳穎', 0, 0), ('30102', 3, 1, 2, '林志明', 0, 0);"
  move_first_of_3_1_into_3_2
  wait_settled
  keys alt+s
  answer_box Return                          # 存 檔 成 功
  expect_eq "$(sql "SELECT Stdid || ' ' || Grade || '-' || Clsid || '-' || Seatno || ' ' || Old_grade FROM KIV6700_tmp")" \
    "30101 3-2-1 3" "the staged move"
  sql "PRAGMA busy_timeout = 5000; UPDATE KIV7_Student SET Grade = 4 WHERE StdID = '30101';" >/dev/null
  local before
  before=$(sha256sum <"$ROOT/mdb/KIV.mdb")
  keys alt+v
  wait_box
  "$SHOT" "$work/regraded.png" || fail "no screenshot"
  answer_box Return                          # changed since listed: 3-1-1 陳佳穎
  poll 2 box_up && fail "a second box followed the refusal"
  expect_eq "$(sha256sum <"$ROOT/mdb/KIV.mdb")" "$before" "KIV.mdb after the refused completion"
  expect_eq "$(sql "SELECT Grade || '-' || ClsID || '-' || SeatNo FROM KIV7_Student WHERE StdID = '30101'")" "4-1-1" \
    "her place after the refusal"
  expect_eq "$(sql "SELECT Stdid FROM KIV6700_tmp")" "30101" "the staged row waits"
  close_to_menu Kiv6700P1
  leave_the_suite
}

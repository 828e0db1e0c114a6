# The desktop cases: each a function case_NAME, listed in cases.txt. Later
# programs add their own.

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
  type_text PW1234; type_text PW1234  # each full field moves on by itself
  keys Tab Left space               # rights: 主管
  keys alt+s
  wait_box; "$SHOT" $work/box.png; keys Return; wait_no_box
  expect_eq "$(sql "SELECT Userid || ' ' || Limits FROM KIV1_userid")" "SUP001 1" "the first supervisor"
  keys alt+e
  wait_active "$LOGIN" 15
  wait_ended Kiv6500P1
  type_text SUP001; type_text PW1234; keys Return Return
  wait_active "$MENU"
  keys alt+F4
  wait_box; keys Return
  wait_none_running
}

#!/usr/bin/env bash
# "PROGRAMM BEENDEN" ends talkas and gives the shell its terminal back.
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
to_main_menu
[[ "$(tmx display-message -p -t e2e '#{alternate_on} #{cursor_flag}')" == "1 0" ]] ||
  fail "the program should draw on the alternate screen with the cursor hidden"
keys Up
wait_until cell_colours_are 13 4 "0 7"
keys Enter
wait_for_line '^EXIT=0$'
wait_for_line '^e2e\$ ?$'
expect_terminal_restored

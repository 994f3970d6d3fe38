#!/usr/bin/env bash
# Keys beyond the cursor keys on the real terminal: PgDn ends the title screen and F12 the information
# screen; in the main menu PgDn, Ctrl-Left, Shift-Tab and Alt-Q are keys the menu passes over, and the
# bar still answers the arrows afterwards.
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
wait_for "T A L U M O"

keys PgDn
wait_for "größter Sorgfalt"
keys F12
wait_for "TALUMO - KASSENBUCH"
wait_until cell_colours_are 7 4 "0 7"

keys PgDn C-Left BTab M-q
keys Down
wait_until cell_colours_are 8 4 "0 7"
expect_colours 7 4 "7 0"
expect_text 7 3 "│ BUCHEN             │"

keys Up Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

#!/usr/bin/env bash
# Terminals with fewer colours: with 8 colours and 64 colour pairs (xterm) the screens keep their
# colours; without colours (vt100) the menu still shows, its highlight in reverse video. Either way
# the terminal is restored at the end.
source "$(dirname "$0")/lib.sh"

start_shell

launch talkas TERM=xterm
wait_for "T A L U M O"
for cell in "5 20 4 0" "6 21 2 0" "7 22 6 0" "8 23 1 0" "9 24 5 0" "11 33 7 0"; do
  read -r row column fg bg <<<"$cell"
  expect_colours "$row" "$column" "$fg $bg"
done
to_main_menu
expect_colours 1 1 "6 4"
expect_colours 3 20 "7 5"
keys Down
wait_until cell_colours_are 8 4 "0 7"
expect_colours 7 4 "7 0"
keys Up Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

launch talkas TERM=vt100
wait_for "T A L U M O"
keys Space
wait_for "größter Sorgfalt"
keys Space
wait_for " PROGRAMM BEENDEN "
reverse_at() {  # ROW TEXT: the text starts right after a switch to reverse video
  local line
  line=$(screen_with_colours | sed -n "$1p")
  [[ "$line" == *$'\e[7m'" $2"* ]]
}
wait_until reverse_at 7 "BUCHEN"
keys Down
wait_until reverse_at 8 "KONTENBEARBEITUNG"
keys Up Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

#!/usr/bin/env bash
# The 80x25 screen in terminals of other sizes: centred in a larger one, a hint in one too small (keys
# typed then are dropped), and redrawn whole after each resize; 80x24 is enough.
source "$(dirname "$0")/lib.sh"

start_shell 100 31
launch talkas
wait_for "T A L U M O"
keys Space
wait_for "größter Sorgfalt"
keys Space
wait_for " PROGRAMM BEENDEN "
# (100 - 80) / 2 = 10 columns and (31 - 25) / 2 = 3 rows before the grid.
expect_text 4 11 "╔═"
expect_text 25 90 "╝"
expect_text 6 25 " --- TALUMO - KASSENBUCH -- "
wait_until cell_colours_are 10 14 "0 7"   # BUCHEN highlighted
expect_colours 4 11 "6 4"

tmx resize-window -t e2e -x 70 -y 20
wait_for "Das Fenster ist zu klein."
screen_has "80 x 24 Zeichen vergrößern." || fail "hint incomplete"
pid=$(program_pid)
bytes_read() {
  local key value
  while read -r key value; do if [[ $key == rchar: ]]; then echo "$value"; fi; done <"/proc/$pid/io"
}
has_read() { (($(bytes_read) >= $1)); }
before=$(bytes_read)
keys Down Down   # typed blind: dropped, once the program has read them (3 bytes each)
wait_until has_read $((before + 6))

tmx resize-window -t e2e -x 80 -y 24
wait_for " PROGRAMM BEENDEN "
expect_text 1 1 "╔═"
expect_text 22 80 "╝"
screen_has "zu klein" && fail "the hint stayed"
wait_until cell_colours_are 7 4 "0 7"     # still on BUCHEN
expect_colours 8 4 "7 0"
keys Down
wait_until cell_colours_are 8 4 "0 7"

tmx resize-window -t e2e -x 80 -y 25
wait_until cell_colours_are 8 4 "0 7"
expect_text 1 1 "╔═"
keys Up Up Enter
wait_for_line '^EXIT=0$'

#!/usr/bin/env bash
# Esc and F1 as the real terminal sends them: F1 in the main menu shows the key help and any key puts
# the menu back; Esc in the month menu of "BUCHUNG EINGEBEN" goes back to the booking menu at once (not
# after the terminal library's long wait for the rest of an escape sequence), F10 there to the main
# menu. No data file is written.
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
to_main_menu
data_before=$(cd "$DATA" && ls -l --time-style=+%s.%N 2>/dev/null | md5sum)

keys F1
wait_for "TASTEN"
screen_has "Esc, F10    tun hier nichts" || fail "no main menu help"
keys x
wait_until eval '! screen_has "TASTEN"'
expect_text 13 3 "│ PROGRAMM BEENDEN   │"
expect_colours 7 4 "0 7"

keys Enter  # BUCHEN
wait_for " KASSENSTURZ "
highlight_settled
keys Enter  # BUCHUNG EINGEBEN
wait_for "BITTE BUCHUNGSMONAT AUSW"

started=$(date +%s%N)
keys Escape
wait_until eval '! screen_has "BITTE BUCHUNGSMONAT AUSW"'
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
screen_has " KASSENSTURZ " || fail "Esc in the month menu did not lead to the booking menu"
# The terminal library waits this long by default for the rest of an escape sequence.
((elapsed_ms < 900)) || fail "Esc took ${elapsed_ms} ms"

keys F10  # as Esc: the booking menu's way back
wait_for " PROGRAMM BEENDEN "
highlight_settled

keys Up Enter  # PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'
[[ "$(cd "$DATA" && ls -l --time-style=+%s.%N 2>/dev/null | md5sum)" == "$data_before" ]] ||
  fail "a data file was written"

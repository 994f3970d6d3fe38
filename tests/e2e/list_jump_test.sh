#!/usr/bin/env bash
# A chart of 999 accounts on the real terminal: in "KONTEN ANSCHAUEN" the name typed at once,
# "KONTO 5", reaches KONTO 500; PgDn moves ten accounts, Home and End go to the first and the last, and
# an umlaut typed as UTF-8 finds the account whose name starts with it. Return leaves the list.
source "$(dirname "$0")/lib.sh"

# KONTO.DAT byte by byte: header count " 999" and 45 zero bytes, then 49-byte records of name (20),
# type (8), rate (5), total (13) and rate code (3). KONTO 001 to KONTO 998 alternate income and
# expense; account 999 is ÖLHEIZUNG (Ö is byte 153 in code page 437).
perl -e '
  sub account { printf "%-20s%-8s%-5s%-13s%-3s", @_ }
  print " 999", "\0" x 45;
  account(sprintf("KONTO %03d", $_), $_ % 2 ? "EINNAHME" : "AUSGABE", " 15", " 0", " 2") for 1 .. 998;
  account("\x99LHEIZUNG", "AUSGABE", " 7", " 0", " 3");' >"$DATA/KONTO.DAT"
[[ $(stat -c %s "$DATA/KONTO.DAT") -eq $((1000 * 49)) ]] || fail "KONTO.DAT is not 1000 records long"

shows_account() { wait_until row_is 12 31 "$(printf '%-20s' "$1")"; }

start_shell
launch talkas
to_main_menu
keys Down Enter  # KONTENBEARBEITUNG
wait_for " KONTEN ANSCHAUEN "
wait_until cell_colours_are 7 4 "0 7"
keys Down Enter  # KONTEN ANSCHAUEN
wait_for "BITTE KONTO AUSWÄHLEN."
shows_account "KONTO 001"
expect_colours 12 31 "2 0"  # income: green on black

keys -l "KONTO 5"  # one burst of keys, far within a second
shows_account "KONTO 500"
expect_text 14 31 "AUSGABE "
expect_colours 12 31 "1 7"  # expense: red on light grey
expect_text 10 24 "Bitte mit Pfeiltasten ↑ ↓ suchen"  # the hint stays as it was

keys PageDown
shows_account "KONTO 510"
keys -l "ö"
shows_account "ÖLHEIZUNG"
expect_text 16 31 " 7   "
keys Home
shows_account "KONTO 001"
keys End
shows_account "ÖLHEIZUNG"
keys Down  # the last account stays the last
keys -l "konto 5"  # from the last round to the first: lower case counts as capitals
shows_account "KONTO 500"

keys Enter
wait_for " PROGRAMM BEENDEN "
screen_has "BITTE KONTO" && fail "the list stayed after Return"
wait_until cell_colours_are 7 4 "0 7"
keys Up Enter  # the bar wraps to PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'
expect_terminal_restored

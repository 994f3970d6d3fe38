#!/usr/bin/env bash
# A whole booking year on the real terminal: a booking typed in January 92, all twelve months closed
# with talkas1, the year closed into 93 keeping one of two accounts (wechsel.bat archives 92 into
# JAHR1992), a booking typed in January 93 and January 93 closed. Afterwards FIN.DAT, JEIN93.DAT and
# BESTAND.DAT hold 93's figures only, the archive holds 92 whole and read-only, and talkas1 and talkas
# started inside the archive refuse a month closing, a year closing and a deposit there.
source "$(dirname "$0")/lib.sh"


# The year 92 after a new start with 1000 DM opening cash, two accounts.
write_file VERW.DAT '" 0    " . " 1000     " . "92 "'
write_file MONAT.DAT '(" 0" . " " x 10 . " 0" . " " x 11) x 12'
write_file MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 "'
write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
write_file BESTAND.DAT '" 1000" . " " x 11'
write_file KONTO.DAT '" 2  " . "\0" x 45 . "MIETE               " . "EINNAHME" . " 15  " . " 0" . " " x 11 . " 2 " .
  "PORTO               " . "AUSGABE " . " 7   " . " 0" . " " x 11 . " 3 "'

no_exit_line() { ! screen_has "EXIT="; }

# Starts a program on a cleared shell screen, so that its EXIT line is the only one.
start() {  # PROGRAM
  run_in_shell clear
  wait_until no_exit_line
  launch "$1"
}
ended() { wait_for_line '^EXIT=0$'; }

# One income booking on MIETE in January, typed in talkas from its start to its end.
book_january() {  # DATE AMOUNT-IN-PFENNIG
  start talkas
  to_main_menu
  keys Enter  # BUCHEN
  wait_for " BUCHUNG EINGEBEN "
  wait_until cell_colours_are 7 4 "0 7"
  keys Enter
  wait_for "BITTE BUCHUNGSMONAT AUSW"
  wait_until cell_colours_are 7 4 "0 7"
  keys Enter  # JANUAR
  wait_for "BITTE KONTO AUSWÄHLEN."
  keys Enter  # MIETE
  wait_for_row 17 5 "Belegnummer (max. 6)"
  keys -l 1
  keys Enter
  wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein"
  keys j
  wait_for_row 17 5 "Belegdatum  (TTMMJJ) ->"
  keys -l "$1"
  keys Enter
  wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein"
  keys j
  wait_for_row 18 5 "NEUEINGABE             "
  keys Enter
  wait_for_row 17 5 "Bitte Kommentar eingeben:"
  keys -l miete
  keys Enter
  wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein   "
  keys j
  wait_for_row 17 5 "Betrag eingeben ->"
  keys -l "$2"
  keys Enter
  wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein"
  keys j
  wait_for_row 18 5 "Buchung O.K.  (J)a  (N)ein"
  keys j
  wait_for_row 18 5 "Monat?  (J)a  (N)ein       "
  keys n
  wait_for " BUCHUNG EINGEBEN "
  wait_until cell_colours_are 7 4 "0 7"
  keys Up Enter  # ZURÜCK ZUM MENUE
  wait_for " PROGRAMM BEENDEN "
  wait_until cell_colours_are 7 4 "0 7"
  keys Up Enter  # PROGRAMM BEENDEN
  ended
}

# In talkas1: MONATSABSCHLUSS and the month list, with month m selected.
to_month() {  # MONTH
  wait_for " MONATSABSCHLUSS "
  wait_until cell_colours_are 7 4 "0 7"
  keys Enter
  wait_for "BITTE BUCHUNGSMONAT AUSW"
  wait_until cell_colours_are 7 4 "0 7"
  local i
  for ((i = 1; i < $1; i++)); do keys Down; done
  wait_until cell_colours_are $((6 + $1)) 4 "0 7"
}

close_month() {  # MONTH
  start talkas1
  to_month "$1"
  keys Enter
  wait_for "A C H T U N G"
  keys j
  wait_for_row 8 31 "Bitte Taste drücken ..."
  keys x
  wait_for "Vorsteuerabzug"
  keys x
  wait_for "gestartet werden."
  keys x
  ended
}

start_shell
book_january 150192 11900  # 119 DM at 15 %: VAT 15.52, net 103.48
for month in 1 2 3 4 5 6 7 8 9 10 11 12; do close_month "$month"; done
expect_bytes BESTAND.DAT '" 1000" . " " x 11 . (" 1119" . " " x 11) x 12'
expect_bytes JEIN92.DAT '" 119" . " " x 9 . (" 0" . " " x 11) x 11'
mkdir "$E2E_WORK/year92"
cp -p "$DATA"/*.DAT "$DATA/PROTOKOLL.LOG" "$E2E_WORK/year92/"

# The year closing into 93: MIETE kept, PORTO dropped.
start talkas1
wait_for " JAHRESABSCHLUSS "
keys Down
wait_until cell_colours_are 8 4 "0 7"
keys Enter
wait_for "A C H T U N G"
expect_text 12 26 "Nach dem Jahresabschluß können"
keys j
wait_for " Buchungsjahr (JJ) : "
keys -l 93
keys Enter
wait_for "Sind Sie sicher  (J)a  (N)ein ?"
keys j
wait_for "BITTE KONTEN AUSWÄHLEN."
wait_for_row 10 31 "MIETE"
keys j
wait_for_row 10 31 "PORTO"
expect_colours 10 31 "1 0"  # an expense account: red on black
keys n
wait_for " Nach dem Jahresabschluß "
keys x
ended

# The archive holds the whole year 92, byte for byte and read-only, its mark, and nothing else.
[[ -d "$DATA/JAHR1992" ]] || fail "no archive folder JAHR1992: $(ls "$DATA")"
[[ "$(cd "$DATA/JAHR1992" && echo *)" == "$(cd "$E2E_WORK/year92" && echo ARCHIV.TXT *)" ]] ||
  fail "archive holds $(cd "$DATA/JAHR1992" && echo *), the year had $(cd "$E2E_WORK/year92" && echo *)"
for file in "$E2E_WORK/year92"/*; do
  cmp -s "$file" "$DATA/JAHR1992/$(basename "$file")" || fail "JAHR1992/$(basename "$file") differs from the year 92"
  [[ "$(stat -c %a "$DATA/JAHR1992/$(basename "$file")")" == 444 ]] || fail "JAHR1992/$(basename "$file") is not read-only"
done
[[ "$(head -n 1 "$DATA/JAHR1992/ARCHIV.TXT")" == "JAHR 1992" ]] || fail "ARCHIV.TXT does not name the year"
grep -q "JAHR1992" "$DATA/wechsel.log" || fail "wechsel.log says nothing of the archive"
# The change log: in the archive as it stood before the closing, agreeing with the archived files; in
# the data directory it goes on with the closing's own entry.
(cd "$DATA/JAHR1992" && "$BIN_DIR/talkas" --protokoll-pruefen >/dev/null) || fail "the archived change log does not check"
(cd "$DATA" && "$BIN_DIR/talkas" --protokoll-pruefen >/dev/null) || fail "the change log does not check after the year closing"
grep -q "^AKTION JAHRESABSCHLUSS$" "$DATA/PROTOKOLL.LOG" || fail "no entry of the year closing"
# The new year starts clean.
[[ ! -e "$DATA/BUCHJAN.DAT" && ! -e "$DATA/FIN.DAT" ]] || fail "the old bookings or VAT figures are still there"
expect_bytes VERW.DAT '" 0    " . " 1119     " . "93 "'
expect_bytes KONTO.DAT '" 1" . " " x 47 . "MIETE               " . "EINNAHME" . " 15  " . " 0" . " " x 11 . " 2 " . " " x 49'

book_january 150193 11500  # 115 DM at 15 %: VAT 15, net 100
close_month 1
expect_bytes FIN.DAT '" 0" . " " x 11 . " 100" . " " x 9 . (" 0" . " " x 11) x 2 . " 15" . " " x 10 . (" 0" . " " x 11) x 3'
expect_bytes JEIN93.DAT '" 115" . " " x 9'
expect_bytes JAUS93.DAT '" 0" . " " x 11'
expect_bytes JKAS93.DAT '" 1234" . " " x 8'
expect_bytes BESTAND.DAT '" 1119" . " " x 11 . " 1234" . " " x 11'
cmp -s "$E2E_WORK/year92/JEIN92.DAT" "$DATA/JEIN92.DAT" || fail "JEIN92.DAT changed in the new year"

# talkas1 in the archive says so and refuses both closings before they ask for anything.
no_refusal() { ! screen_has "Im Jahresarchiv wird nichts"; }
refused() {
  wait_for "Im Jahresarchiv wird nichts"
  expect_text 12 30 "geändert."
  keys x
  wait_until no_refusal
}
run_in_shell "cd JAHR1992"
start talkas1
wait_for " JAHRESABSCHLUSS "
expect_text 23 22 "ARCHIV 1992 - nur Anzeigen und Drucken"
wait_until cell_colours_are 7 4 "0 7"
keys Enter  # MONATSABSCHLUSS
refused
wait_until cell_colours_are 7 4 "0 7"
keys Down
wait_until cell_colours_are 8 4 "0 7"
keys Enter  # JAHRESABSCHLUSS
refused
wait_until cell_colours_are 7 4 "0 7"
keys Up
wait_until cell_colours_are 9 4 "0 7"
keys Enter  # ZURÜCK ZUM MENUE: talkas takes over, in the archive
to_main_menu
expect_text 23 22 "ARCHIV 1992 - nur Anzeigen und Drucken"
keys Enter  # BUCHEN
wait_for " KASSE NEUTRAL "
wait_until cell_colours_are 7 4 "0 7"
keys Down Down Down Down
wait_until cell_colours_are 11 4 "0 7"
keys Enter  # KASSE NEUTRAL
refused
wait_for " KASSE NEUTRAL "
wait_until cell_colours_are 7 4 "0 7"
keys Up Enter  # ZURÜCK ZUM MENUE
wait_for " PROGRAMM BEENDEN "
wait_until cell_colours_are 7 4 "0 7"
keys Up Enter
ended
for file in "$E2E_WORK/year92"/*; do
  cmp -s "$file" "$DATA/JAHR1992/$(basename "$file")" || fail "JAHR1992/$(basename "$file") changed"
done
expect_terminal_restored

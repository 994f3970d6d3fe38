#!/usr/bin/env bash
# One whole booking typed on the real terminal: BUCHEN, BUCHUNG EINGEBEN, January, the one income
# account, receipt number, date, a new comment typed in lower case with umlauts, the amount and the
# confirmations. Afterwards the booking file holds the booking with its comment in capitals as code
# page 437 bytes, and VERW.DAT, KONTO.DAT and MONAT.DAT carry the booking in their running totals.
source "$(dirname "$0")/lib.sh"

# The data directory, byte by byte: last booking 6, cash 20.50 DM, year 91; January already moved by
# 3 DM; the three rates of a new start; the placeholder text; one income account at 15 % with 100 DM.
month_records='" 0" . " " x 10 . " 3" . " " x 11 . (" 0" . " " x 10 . " 0" . " " x 11) x 11'
account_header='" 1  " . "\0" x 45'
write_file VERW.DAT '" 6    " . " 20.5     " . "91 "'
write_file MONAT.DAT "$month_records"
write_file MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 "'
write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
write_file KONTO.DAT "$account_header"' . "MIETEINNAHMEN       " . "EINNAHME" . " 15  " . " 100" . " " x 9 . " 2 "'
mwst_before=$(md5sum <"$DATA/MWST.DAT")
texte_before=$(md5sum <"$DATA/TEXTE.DAT")

# A row of the screen, from a column, as shown.
# The questions discard keys typed ahead: each answer waits until its question stands on the screen.
answer_input_ok() {
  wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein"
  keys j
}

start_shell
launch talkas
to_main_menu

keys Enter  # BUCHEN
wait_for " BUCHUNG EINGEBEN "
wait_for " KASSE NEUTRAL "
wait_until cell_colours_are 7 4 "0 7"
keys Enter  # BUCHUNG EINGEBEN
wait_for "BITTE BUCHUNGSMONAT AUSW"
wait_until cell_colours_are 7 4 "0 7"
expect_text 7 4 " JANUAR             "
keys Enter  # JANUAR

wait_for "BITTE KONTO AUSWÄHLEN."
expect_text 12 24 "Name:  MIETEINNAHMEN       "
expect_text 14 24 "Art :  EINNAHME"
expect_colours 12 31 "2 0"  # an income account: green on black
keys Enter

wait_for_row 17 5 "Belegnummer (max. 6)"
expect_text 7 5 "BUCHUNGSMONAT :  JANUAR   "
expect_text 11 5 "BUCHUNGSNUMMER:            7"
expect_text 13 5 "KASSENSTAND   :        20.50 DM"
expect_text 11 42 "KONTO       : MIETEINNAHMEN       "
keys -l 042
keys Enter
answer_input_ok

wait_for_row 17 5 "Belegdatum  (TTMMJJ) ->"
expect_text 7 56 " 42 "
keys -l 150192
keys Enter
answer_input_ok

wait_for_row 18 5 "NEUEINGABE             "
expect_text 9 56 "150192"
keys Enter
wait_for_row 17 5 "Bitte Kommentar eingeben:"
keys -l "miete für büro"
keys Enter
wait_for_row 19 5 "Eingabe O.K.  (J)a  (N)ein   "
expect_text 18 6 "miete für büro      "
keys j

wait_for_row 17 5 "Betrag eingeben ->"
expect_text 17 56 "MIETE FÜR BÜRO"
keys -l 11500
keys Enter
wait_for_row 18 5 "      115.00 DM"
answer_input_ok

wait_for_row 18 5 "Buchung O.K.  (J)a  (N)ein"
expect_text 19 56 "      115.00 DM"
keys j
wait_for_row 17 5 "Weitere Buchungen im selben"
expect_text 11 5 "BUCHUNGSNUMMER:            7"
expect_text 13 5 "KASSENSTAND   :       135.50 DM"
wait_for_row 18 5 "Monat?  (J)a  (N)ein       "
keys n

wait_for " BUCHUNG EINGEBEN "
wait_until cell_colours_are 7 4 "0 7"
keys Up Enter  # ZURÜCK ZUM MENUE
wait_for " PROGRAMM BEENDEN "
wait_for " KONTENBEARBEITUNG "
wait_until cell_colours_are 7 4 "0 7"
keys Up Enter  # PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'

# The booking: month name, receipt number, date as typed, the account's name, record, type, rate
# text, gross, VAT and net of 115 DM at 15 %, the comment in capitals (Ü is byte 154), the booking
# number and the rate code.
expect_bytes BUCHJAN.DAT '" 1    " . "\0" x 123 .
  " JANUAR   " . " 42   " . "150192  " . "MIETEINNAHMEN       " . " 2  " . "EINNAHME" . " 15  " .
  " 115" . " " x 9 . " 15" . " " x 10 . " 100" . " " x 9 . "MIETE F\x9aR B\x9aRO      " . " 7    " . " 2 "'
# The last booking number and the new balance; the year bytes stay as they were.
expect_bytes VERW.DAT '" 7    " . " 135.5    " . "91 "'
# The account's total grows by the gross amount; the header stays as read.
expect_bytes KONTO.DAT "$account_header"' . "MIETEINNAHMEN       " . "EINNAHME" . " 15  " . " 215" . " " x 9 . " 2 "'
# January's movement grows by the income; the other months are untouched.
expect_bytes MONAT.DAT '" 0" . " " x 10 . " 118" . " " x 9 . (" 0" . " " x 10 . " 0" . " " x 11) x 11'
[[ "$(md5sum <"$DATA/MWST.DAT")" == "$mwst_before" ]] || fail "MWST.DAT changed"
[[ "$(md5sum <"$DATA/TEXTE.DAT")" == "$texte_before" ]] || fail "TEXTE.DAT changed: the new comment was added"
[[ "$(cd "$DATA" && echo *.DAT)" == "BUCHJAN.DAT KONTO.DAT MONAT.DAT MWST.DAT TEXTE.DAT VERW.DAT" ]] ||
  fail "other files than expected: $(cd "$DATA" && echo *)"
expect_terminal_restored

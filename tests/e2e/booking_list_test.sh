#!/usr/bin/env bash
# "BUCHUNGSLISTE" on the real terminal over a January of 999 bookings: End shows the last one with the
# foot of the month, a word typed after "/" (an umlaut as UTF-8, in small letters) finds booking 500,
# and Esc leaves the search, then the list for the booking menu, then that menu. Nothing of the books
# changes.
source "$(dirname "$0")/lib.sh"

# January opened with 100 DM; 999 incomes of 11.50 DM on MIETEINNAHMEN, booking 500 with the comment
# "MÖBEL FÜR BÜRO" (Ö is byte 153, Ü byte 154 in code page 437).
write_file VERW.DAT '" 999  " . " 11588.5  " . "92 "'
write_file MONAT.DAT '(" 0" . " " x 10 . " 11488.5" . " " x 5) . (" 0" . " " x 10 . " 0" . " " x 11) x 11'
write_file MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 "'
write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
write_file KONTO.DAT '" 1  " . "\0" x 45 . "MIETEINNAHMEN       " . "EINNAHME" . " 15  " . " 11488.5     " . " 2 "'
write_file BESTAND.DAT '" 100" . " " x 12'
perl -e '
  printf "%-6s%s", " 999", "\0" x 123;
  for my $n (1 .. 999) {
    printf "%-10s%-6s%-8s%-20s%-4s%-8s%-5s%-13s%-13s%-13s%-20s%-6s%-3s", " JANUAR", " $n", "150192",
      "MIETEINNAHMEN", " 2", "EINNAHME", " 15", " 11.5", " 1.5", " 10",
      $n == 500 ? "M\x99BEL F\x9aR B\x9aRO" : "TAGESKASSE", " $n", " 2";
  }' >"$DATA/BUCHJAN.DAT"
[[ $(stat -c %s "$DATA/BUCHJAN.DAT") -eq $((1000 * 129)) ]] || fail "BUCHJAN.DAT is not 1000 records long"
data_before=$(cd "$DATA" && md5sum *.DAT)

start_shell
launch talkas
to_main_menu
keys Enter  # BUCHEN
wait_for " BUCHUNGSLISTE "
highlight_settled
keys Down Down Down Enter  # BUCHUNGSLISTE
wait_for "BITTE BUCHUNGSMONAT AUSW"
highlight_settled
keys Enter  # JANUAR
wait_for_row 6 3 "   NR.  BELEG DATUM  KONTO        KOMMENTAR       BRUTTO      MWST   BESTAND"
expect_text 7 3 "     1      1 150192 MIETEINNAHME TAGESKASSE  +    11.50      1.50    111.50"
expect_colours 7 3 "0 7"
expect_text 20 3 "EINNAHMEN:     11,488.50  AUSGABEN:          0.00  ENDBESTAND:     11,588.50"

keys End
wait_for_row 19 3 "   999    999 150192 MIETEINNAHME TAGESKASSE  +    11.50      1.50  11588.50"
expect_colours 19 3 "0 7"
expect_text 7 3 "   987    987 150192 MIETEINNAHME TAGESKASSE  +    11.50      1.50  11450.50"
expect_colours 7 3 "6 4"  # cyan on blue

keys /
keys -l "möbel"
keys Enter
wait_for_row 7 3 "   500    500 150192 MIETEINNAHME MÖBEL FÜR B +    11.50      1.50   5850.00"
expect_colours 7 3 "0 7"
expect_text 21 3 "SUCHEN: möbel   n Weiter  Esc Ende der Suche"
keys -l "500"  # typed without "/": no search, the list stays
keys Escape
wait_for "/ Suchen  Return Anzeigen  Esc Ende"
keys Escape
wait_for " KASSENSTURZ "
screen_has "BESTAND" && fail "the list stayed after the second Esc"
keys Escape  # the booking menu's way back
wait_for " PROGRAMM BEENDEN "
highlight_settled
keys Up Enter  # PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'

[[ "$(cd "$DATA" && md5sum *.DAT)" == "$data_before" ]] || fail "the list changed a data file"
expect_terminal_restored

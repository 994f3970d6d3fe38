#!/usr/bin/env bash
# A journal printed into DRUCK/ and then read on the real terminal in "DRUCKE ANSEHEN": the run listed
# with its date and report, the pager's first screen, its condensed table moved sideways, a search for
# the booking's comment; from the list the run is printed again (the same bytes as a new run) and put on
# PDF pages beside it. Nothing of the books changes.
source "$(dirname "$0")/lib.sh"

write_january_of_one_booking
data_before=$(cd "$DATA" && md5sum *.DAT)
runs_are() { [[ $(compgen -G "$DATA/DRUCK/*_MONATSJOURNAL*.txt" | wc -l) -eq $1 ]]; }

start_shell
launch talkas
to_main_menu
print_january_journal " DRUCKE ANSEHEN "
wait_until runs_are 1
journal=$(compgen -G "$DATA/DRUCK/*_MONATSJOURNAL.txt")
stamp=$(basename "$journal" | perl -ne 'print "$3.$2.$1  $4:$5:$6" if /^(\d{4})-(\d\d)-(\d\d)_(\d\d)(\d\d)(\d\d)_/')
after_print "Druck in DRUCK/$(basename "$journal")"
wait_for " PROGRAMM BEENDEN "
highlight_settled

keys Down Down Enter  # DRUCKEN
wait_for " DRUCKE ANSEHEN "
highlight_settled
keys Up Up Enter  # DRUCKE ANSEHEN, the last item but one
wait_for_row 6 3 " DATUM       ZEIT      BERICHT"
expect_text 7 3 " $stamp  MONATSJOURNAL "
expect_colours 7 3 "0 7"

keys Enter
wait_for_row 7 3 "$(printf '=%.0s' {1..76})"
expect_text 6 3 " MONATSJOURNAL  ${stamp/  / }"
expect_text 6 48 "ZEILE      1/    18  SPALTE   1"
expect_text 17 3 "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRA"
expect_text 20 3 "I     42 I 150192   I MIETEINNAHMEN        I       1  I 15 % I +      115.00"
keys Right Right Right
wait_for_row 6 48 "ZEILE      1/    18  SPALTE  61"
expect_text 17 3 " I   GESAMTBETRAG   I MEHRWERT-     I NETTOBETRAG   I     KOMMENTAR        I"
keys Home Left Left Left
wait_for_row 6 48 "ZEILE      1/    18  SPALTE   1"
keys /
keys -l "für büro"
keys Enter
wait_for_row 6 48 "ZEILE      5/    18  SPALTE  61"
expect_text 16 3 " I +      115.00 DM I      15.00 DM I     100.00 DM I MIETE FÜR BÜRO       I"
expect_colours 16 3 "0 7"
keys Escape  # the search
wait_for "Seitlich  / Suchen"
keys Escape  # the pager
wait_for_row 6 3 " DATUM       ZEIT      BERICHT"

keys d
wait_for_row 14 26 "Druck beginnen   (J)a  (N)ein ?"
keys j
wait_until runs_are 2
after_print "Druck in DRUCK/"
again=$(compgen -G "$DATA/DRUCK/*_MONATSJOURNAL*.txt" | grep -vxF "$journal")
cmp -s "$journal" "$again" || fail "the run printed again differs: $(cmp "$journal" "$again" 2>&1)"
wait_for_row 8 3 " $stamp  MONATSJOURNAL "
expect_colours 8 3 "0 7"  # the run chosen before, below the new one

keys p
wait_for "PDF-SEITEN IN:"
[[ $(head -c 5 "${journal%.txt}.pdf") == "%PDF-" ]] || fail "no PDF beside the run"
keys Space
wait_for_row 6 3 " DATUM       ZEIT      BERICHT"
keys Escape
wait_for " PROGRAMM BEENDEN "
highlight_settled
keys Up Enter
wait_for_line '^EXIT=0$'

[[ "$(cd "$DATA" && md5sum *.DAT)" == "$data_before" ]] || fail "the viewer changed a data file"
expect_terminal_restored

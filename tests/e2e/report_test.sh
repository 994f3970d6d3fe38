#!/usr/bin/env bash
# The reports on the real terminal: the whole-month journal of January printed from the menus lands as
# one file under DRUCK/ with the printer's bytes, and the screen bar chart of the income shows its bars,
# axis and colours.
source "$(dirname "$0")/lib.sh"


# The one January booking (lib.sh); the income series has January (115 DM) and February (57.50 DM,
# half of it) closed.
write_january_of_one_booking firma
write_file JEIN92.DAT '" 115" . " " x 9 . " 57.5" . " " x 8'
data_before=$(cd "$DATA" && md5sum *.DAT)

journal_file() { compgen -G "$DATA/DRUCK/*_MONATSJOURNAL.txt" | head -1; }

start_shell
launch talkas
to_main_menu

print_january_journal
wait_until journal_file
after_print "Druck in DRUCK/$(basename "$(journal_file)")"
wait_for " PROGRAMM BEENDEN "
[[ $(ls "$DATA/DRUCK" | wc -l) -eq 1 ]] || fail "more than one print run: $(ls "$DATA/DRUCK")"

# The journal as the printer gets it: the header at normal pitch, condensed print (byte 15) for the
# table, the booking row, normal pitch (byte 18), the balance line and at the foot the change log's head
# (these books have no log yet); every line ends with CR LF.
perl -e '
  my $rule = "=" x 80;
  my @r = ("I        I          I                      I          I      I                  I               I               I                      I",
           "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRAG   I MEHRWERT-     I NETTOBETRAG   I     KOMMENTAR        I",
           "I NUMMER I DATUM    I                      I NUMMER   I SATZ I                  I STEUERBETRAG  I               I                      I");
  print map { "$_\r\n" } $rule, "=" . " " x 78 . "=",
    "=" . " " x 20 . "BUCHUNGEN IM MONAT" . " JANUAR             " . "92 " . " " x 17 . "=", $rule,
    "KIOSK AM MARKT      INH. E. MEIER       ZEITSCHRIFTEN       ",
    "MARKTPLATZ 3        3000 HANNOVER       ", $rule, "",
    "\x0f", $r[0], $r[1], $r[2], $r[0],
    "I     42 I 150192   I MIETEINNAHMEN        I       1  I 15 % I +      115.00 DM I      15.00 DM I     100.00 DM I MIETE F\x9aR B\x9aRO       I",
    "\x12",
    "I KASSENANFANGSBESTAND:     100.00 DM          KASSENENDBESTAND:     215.00 DM I",
    "", "PROTOKOLL: KEIN EINTRAG";
' >"$E2E_WORK/expected"
cmp -s "$E2E_WORK/expected" "$(journal_file)" ||
  fail "journal bytes differ: $(cmp "$E2E_WORK/expected" "$(journal_file)" 2>&1)"

# STATISTIK, EINNAHMEN IM JAHR, BALKENDIAGRAMM.
highlight_settled
keys Down Down Down Enter
wait_for " KASSENSTAND IM JAHR"
highlight_settled
keys Enter
wait_for " BALKENDIAGRAMM "
wait_until cell_colours_are 7 51 "0 7"
keys Down Enter
wait_for "EINNAHMEN IM JAHR 92  PRO MONAT"
shade() { perl -CS -e 'print "\x{2591}" x $ARGV[0]' "$1"; }
expect_text 6 7 "Monat"
expect_text 7 11 "↑"
expect_text 8 7 "JAN │$(shade 50)  115 DM"
expect_text 9 7 "FEB │$(shade 25)  57 DM"
expect_text 10 7 "MÄR │  0 DM"
expect_text 20 11 "└$(perl -CS -e 'print "\x{2500}" x 56')→ Betrag"
expect_colours 8 12 "2 0"   # January green on black
expect_colours 9 12 "6 0"   # February cyan
expect_colours 10 13 "1 0"  # March red (its value text)
expect_colours 8 7 "7 0"    # labels light grey
keys Space
wait_for " PROGRAMM BEENDEN "
highlight_settled
keys Up Enter
wait_for_line '^EXIT=0$'

[[ "$(cd "$DATA" && md5sum *.DAT)" == "$data_before" ]] || fail "a report changed a data file"
expect_terminal_restored

#!/usr/bin/env bash
# Printing on pages from the real program: with "drucker = pdf" the journal printed from the menus lands
# under DRUCK/ as the raw file and a PDF that pdftotext reads back; with "drucker = lp" and an lp that
# fails, the screen says so and where the print is.
source "$(dirname "$0")/lib.sh"

for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || fail "$tool is missing (poppler-utils, see scripts/install-deps.sh)"
done


# Year 92; January opened with 100 DM and holds one booking of 115 DM on the income account.
write_file VERW.DAT '" 1    " . " 215      " . "92 "'
write_file MONAT.DAT '(" 0" . " " x 10 . " 0" . " " x 11) x 12'
write_file MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 "'
write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
write_file KONTO.DAT '" 1  " . "\0" x 45 . "MIETEINNAHMEN       " . "EINNAHME" . " 15  " . " 215" . " " x 9 . " 2 "'
write_file FIRMA.DAT 'join "", map { sprintf "%-20s", $_ } "KIOSK AM MARKT", "INH. E. MEIER", "ZEITSCHRIFTEN",
  "MARKTPLATZ 3", "3000 HANNOVER", "0511 123456", "25/123/45678", "HANNOVER-NORD", "VAHRENWALDER STR. 2",
  "3000 HANNOVER 1"'
write_file BESTAND.DAT '" 100" . " " x 12'
write_file BUCHJAN.DAT '" 1    " . "\0" x 123 .
  " JANUAR   " . " 42   " . "150192  " . "MIETEINNAHMEN       " . " 2  " . "EINNAHME" . " 15  " .
  " 115" . " " x 9 . " 15" . " " x 10 . " 100" . " " x 9 . "MIETE F\x9aR B\x9aRO      " . " 1    " . " 2 "'

print_journal() {
  keys Down Down Enter  # DRUCKEN
  wait_for " VORSTEUERANMELDUNG "
  highlight_settled
  keys Enter  # BUCHUNGEN
  wait_for " MONAT KOMPLETT "
  highlight_settled
  keys Enter  # MONAT KOMPLETT
  wait_for "BITTE BUCHUNGSMONAT AUSW"
  highlight_settled
  keys Enter  # JANUAR
  wait_until row_is 14 26 "Druck beginnen   (J)a  (N)ein ?"
  keys j
}
run_file() { compgen -G "$DATA/DRUCK/*_MONATSJOURNAL.$1" | head -1; }
run_file_exists() { [[ -n "$(run_file "$1")" ]]; }

echo "drucker = pdf" >"$DATA/talkas.conf"
start_shell
launch talkas
to_main_menu
print_journal
wait_until run_file_exists pdf
after_print "Druck in DRUCK/$(basename "$(run_file pdf)")"
wait_for " PROGRAMM BEENDEN "
pdf=$(run_file pdf)
raw=$(run_file txt)
[[ -n "$raw" && "${raw%.txt}" == "${pdf%.pdf}" ]] || fail "raw file and PDF differ in name: $(ls "$DATA/DRUCK")"
pdfinfo "$pdf" | grep -q '^Pages: *1$' || fail "the journal is not one page: $(pdfinfo "$pdf")"
pdfinfo "$pdf" | grep -q '^Page size: *595.276 x 841.89 pts (A4)' || fail "the journal is not on A4"
# pdftotext guesses the width of blanks, so runs of blanks count as one.
text=$(pdftotext -layout "$pdf" - | tr -s ' ')
for expected in "BUCHUNGEN IM MONAT JANUAR" "KIOSK AM MARKT" "GESAMTBETRAG" "MIETEINNAHMEN" "MIETE FÜR BÜRO" \
  "I 42 I 150192 I MIETEINNAHMEN I 1 I 15 % I + 115.00 DM I 15.00 DM I 100.00 DM I MIETE FÜR BÜRO I" \
  "KASSENENDBESTAND: 215.00 DM I"; do
  grep -qF "$expected" <<<"$text" || fail "\"$expected\" is not in the PDF: $text"
done
highlight_settled
keys Up Enter
wait_for_line '^EXIT=0$'

# lp on PATH that refuses: the message box names the reason and the PDF kept under DRUCK/.
mkdir -p "$E2E_WORK/bin"
printf '#!/bin/sh\necho "lp: Error - no default destination available." >&2\nexit 1\n' >"$E2E_WORK/bin/lp"
chmod +x "$E2E_WORK/bin/lp"
rm -rf "$DATA/DRUCK"
echo "drucker = lp" >"$DATA/talkas.conf"
launch talkas "PATH=$E2E_WORK/bin:$PATH"
to_main_menu
print_journal
wait_for "FEHLER BEIM DRUCKEN!"
wait_for "Kein Standarddrucker? drucker = lp -d NAME setzen"
pdf=$(run_file pdf)
[[ -n "$pdf" && -n "$(run_file txt)" ]] || fail "the files of the run are not under DRUCK/: $(ls "$DATA/DRUCK")"
expect_text 12 12 "Druck in DRUCK/$(basename "$pdf")"
keys Space
wait_for " PROGRAMM BEENDEN "
highlight_settled
keys Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

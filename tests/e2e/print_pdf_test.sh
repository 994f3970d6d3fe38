#!/usr/bin/env bash
# Printing on pages from the real program: with "drucker = pdf" the journal printed from the menus lands
# under DRUCK/ as the raw file and a PDF that pdftotext reads back; with "drucker = lp" and an lp that
# fails, the screen says so and where the print is.
source "$(dirname "$0")/lib.sh"

for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || fail "$tool is missing (poppler-utils, see scripts/install-deps.sh)"
done


write_january_of_one_booking firma

run_file() { compgen -G "$DATA/DRUCK/*_MONATSJOURNAL.$1" | head -1; }
run_file_exists() { [[ -n "$(run_file "$1")" ]]; }

echo "drucker = pdf" >"$DATA/talkas.conf"
start_shell
launch talkas
to_main_menu
print_january_journal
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
print_january_journal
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

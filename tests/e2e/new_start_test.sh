#!/usr/bin/env bash
# A whole new start typed on the real terminal on an empty data directory: VERWALTUNG, NEUSTART, the
# password, opening balance and year, the company data (with umlauts) and one VAT rate, back to the
# main menu; then the files hold their bytes. Afterwards a new password set with
# talkas --neustart-passwort is stored only as a hash, and the default no longer opens the new start.
source "$(dirname "$0")/lib.sh"

# Without a terminal the password is not read at all.
if "$BIN_DIR/talkas" --neustart-passwort </dev/null >"$E2E_WORK/out" 2>&1; then
  fail "--neustart-passwort without a terminal should fail"
fi
grep -q "kein Terminal" "$E2E_WORK/out" || fail "no clear message without a terminal: $(cat "$E2E_WORK/out")"
[[ ! -e "$DATA/talkas.conf" ]] || fail "talkas.conf written without a terminal"

# The password keys are not echoed, so the screen cannot tell when one has been read. The process
# can: a key has been taken once its read calls went up and it sleeps in a system call again.
read_calls() { awk '/^syscr:/ {print $2}' "/proc/$pid/io"; }
# Asleep, and inside a system call (where /proc shows it; the sleeping state alone elsewhere).
waiting() {
  [[ "$(awk '{print $3}' "/proc/$pid/stat")" == S ]] || return 1
  [[ "$(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null || echo unknown)" != running ]]
}
waiting_again() { (($(read_calls) > $1)) && waiting; }
hidden_key() {
  local before
  wait_until waiting
  before=$(read_calls)
  keys -l "$1"
  wait_until waiting_again "$before"
}
type_password() {
  local i
  for ((i = 0; i < ${#1}; i++)); do hidden_key "${1:i:1}"; done
}

# Types a line into a field, then answers the question that follows with "j" once it is shown.
type_confirmed() {  # TEXT QUESTION
  [[ -n "$1" ]] && keys -l "$1"
  keys Enter
  wait_for "$2"
  keys j
}

start_shell
launch talkas
pid=$(program_pid)
to_main_menu

keys Down Down Down Down Down Enter
wait_for " FIRMA ÄNDERN "
wait_until cell_colours_are 7 4 "0 7"
keys Down Down Enter
wait_for "geben Sie nun das Passwort ein."
expect_text 13 37 "- - - - - -"
type_password KOBAL
expect_text 13 37 "- - - - - -"  # nothing echoed, the dashes unchanged
screen_has KOBAL && fail "the password was echoed"
hidden_key T
wait_for "ANGSBESTAND AN: >"
expect_text 13 37 "           "

type_confirmed 12345 "Eingabe O.K.  (J)a  (N)ein"
wait_for "BUCHUNGSJAHR AN: (JJ) >"
type_confirmed 92 "Eingabe O.K.  (J)a  (N)ein"

wait_for "- FIRMENDATEN -"
expect_text 7 38 "NAME1   :                     "
wait_for "lich ändern?"
keys j
fields=("Müller & Söhne" "" "Bürobedarf" "Hauptstraße 1" "1000 Berlin" "030/12345"
        "12/345/6789" "Mitte" "Amtsweg 2" "1000 Berlin 10")
prompts=(NAME1 NAME2 BRANCHE STRASSE PLZ/ORT TELEFON STEUERNUMMER FINANZAMT STRASSE PLZ/ORT)
for i in "${!fields[@]}"; do
  wait_for "Bitte ${prompts[i]} eingeben:"
  type_confirmed "${fields[i]}" "Eingabe O.K.  (J)a  (N)ein "
done
wait_for "BITTE TASTE DRÜCKEN ..."
expect_text 7 48 " MÜLLER & SÖHNE "
expect_text 10 48 " HAUPTSTRAßE 1 "
expect_text 14 54 " 12/345/6789 "
# Yellow on the bright red background (colour 12 of the screen).
expect_colours 7 50 "11 9"
keys Space

wait_for "(9 = zurück)"
expect_text 7 32 "MEHRWERTSTEUERSATZ  0 :  0.0 %"
expect_text 8 32 "MEHRWERTSTEUERSATZ  1 : 15.0 %"
expect_text 9 32 "MEHRWERTSTEUERSATZ  2 :  7.0 %"
expect_text 10 32 "MEHRWERTSTEUERSATZ  3 :  0.0 %"
keys 3 Enter
wait_for "PROZENTSATZ ?"
keys 16 Enter
wait_for "MEHRWERTSTEUERSATZ  3 : 16.0 %"
keys Space
wait_for " PROGRAMM BEENDEN "
wait_until cell_colours_are 7 4 "0 7"
expect_text 8 32 "      "  # the work area is cleared

# The files, from their layouts: fixed texts as they stand, numbers as number text, fields filled
# with blanks; the company data in capitals as code page 437.
expect_bytes TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
expect_bytes MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 " . " 16   .8"'
expect_bytes VERW.DAT '"0     " . " 123.45   " . "92 "'
expect_bytes BESTAND.DAT '" 123.45" . " " x 9'
expect_bytes MONAT.DAT 'join "", ("0 " . " " x 10 . "0" . " " x 12) x 12'
expect_bytes FIRMA.DAT 'pack("A20" x 10, "M\x9aLLER & S\x99HNE", "", "B\x9aROBEDARF", "HAUPTSTRA\xe1E 1",
  "1000 BERLIN", "030/12345", "12/345/6789", "MITTE", "AMTSWEG 2", "1000 BERLIN 10")'
[[ "$(cd "$DATA" && echo *)" == "BESTAND.DAT FIRMA.DAT MONAT.DAT MWST.DAT PROTOKOLL.LOG TEXTE.DAT VERW.DAT talkas.kennung talkas.lock" ]] ||
  fail "other files than expected: $(cd "$DATA" && echo *)"

keys Up Enter
wait_for_line '^EXIT=0$'

# A new password, typed twice without echo, is stored only as a hash.
run_in_shell "\"\$E2E_BIN/talkas\" --neustart-passwort; echo PW=\$?"
wait_for "Neues NEUSTART-Passwort (6 Zeichen):"
keys -l GEHEIM
keys Enter
wait_for "Noch einmal zur Bestätigung:"
keys -l GEHEIM
keys Enter
wait_for_line '^PW=0$'
screen_has GEHEIM && fail "the password was echoed"
grep -qE '^neustart_passwort = \$y\$' "$DATA/talkas.conf" || fail "no hash in talkas.conf: $(cat "$DATA/talkas.conf")"
grep -q GEHEIM "$DATA/talkas.conf" && fail "the password stands in clear in talkas.conf"

# The default no longer opens the new start; nothing is touched.
before=$(cd "$DATA" && md5sum *)
run_in_shell clear
launch talkas
pid=$(program_pid)
to_main_menu
keys Down Down Down Down Down Enter
wait_for " FIRMA ÄNDERN "
wait_until cell_colours_are 7 4 "0 7"
keys Down Down Enter
wait_for "geben Sie nun das Passwort ein."
type_password KOBALT
wait_for "PASSWORT nicht korrekt!"
keys Space
wait_for " PROGRAMM BEENDEN "
wait_until cell_colours_are 7 4 "0 7"
[[ "$(cd "$DATA" && md5sum *)" == "$before" ]] || fail "files changed after a wrong password"
keys Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

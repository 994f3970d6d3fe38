#!/usr/bin/env bash
# The real programs in a data directory of mode 0555 (run as an unprivileged user where the tests run as
# root, whom no mode keeps out): the main screen says the folder is read-only, a booking is refused
# before its first field with the reason of the refused create, the journal is printed into the
# writable DRUCK/, talkas1 refuses the month closing the same way, and no file is made or changed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/books_fixture.sh"

write_books "$DATA"
mkdir "$DATA/DRUCK"
chmod 0777 "$DATA/DRUCK"
chmod 0755 "$E2E_WORK"
chmod 0555 "$DATA"
restore_modes() { chmod 0755 "$DATA" 2>/dev/null || true; }
trap 'status=$?; restore_modes; (exit $status); e2e_cleanup' EXIT
before=$(books_state "$DATA")

as_user=""
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || fail "setpriv is missing (util-linux): root needs it to run as nobody"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi

# nobody must reach the programs, and the hand-over finds talkas1 beside talkas: a build below a folder
# only root may enter (a clone in `mktemp -d`) is copied, with wechsel.bat, into one everybody may.
programs="$BIN_DIR"
if [[ -n $as_user ]]; then
  programs=$(mktemp -d "${TMPDIR:-/tmp}/talkas-e2e-bin.XXXXXX")
  cp "$BIN_DIR/talkas" "$BIN_DIR/talkas1" "$BIN_DIR/wechsel.bat" "$programs/"
  chmod 755 "$programs"
fi
trap 'status=$?; restore_modes; [[ $programs == "$BIN_DIR" ]] || rm -rf "$programs"; (exit $status); e2e_cleanup' EXIT

start_shell
run_in_shell "$as_user \"$programs/talkas\"; echo EXIT=\$?"
to_main_menu
expect_text 23 10 "Der Datenordner ist schreibgeschützt: nur Anzeigen und Drucken"

keys Enter  # BUCHEN
wait_for " BUCHUNG EINGEBEN "
highlight_settled
keys Enter  # BUCHUNG EINGEBEN
wait_for "Der Datenordner ist schreibgeschützt:"
expect_text 12 19 "Anlegen einer Datei: Permission denied"
keys Space
wait_for " BUCHUNG EINGEBEN "
highlight_settled
keys Up Enter  # ZURÜCK ZUM MENUE
wait_for " PROGRAMM BEENDEN "
highlight_settled

print_january_journal
journal_file() { compgen -G "$DATA/DRUCK/*_MONATSJOURNAL.txt" | head -1; }
wait_until journal_file
after_print "Druck in DRUCK/$(basename "$(journal_file)")"
wait_for " PROGRAMM BEENDEN "
highlight_settled

keys Down Down Down Down Enter  # ABSCHLUSSARBEITEN: talkas1 in its place
wait_for " MONATSABSCHLUSS "
expect_text 23 10 "Der Datenordner ist schreibgeschützt: nur Anzeigen und Drucken"
highlight_settled
keys Enter  # MONATSABSCHLUSS
wait_for "Der Datenordner ist schreibgeschützt:"
expect_text 12 19 "Anlegen einer Datei: Permission denied"
keys Space
wait_for " MONATSABSCHLUSS "
highlight_settled
keys Up Enter  # ZURÜCK ZUM MENUE: talkas again
to_main_menu
keys Up Enter  # PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'

restore_modes
rm -r "$DATA/DRUCK"
[[ "$(books_state "$DATA")" == "$before" ]] || fail "the books changed: $(books_state "$DATA")"
[[ ! -e "$DATA/talkas.lock" && ! -e "$DATA/talkas.journal" ]] || fail "a file was made: $(ls -a "$DATA")"
echo "ok"

#!/usr/bin/env bash
# The terminal closed (the tmux session killed) in the middle of a change of a booking: while the new
# amount is typed, and right after the change is confirmed. After the next start the books are,
# byte for byte, either as before or as after the change, never in between.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/books_fixture.sh"

# Up to the change menu of booking 1 of January.
open_change_of_booking_1() {
  to_main_menu
  keys Enter                  # BUCHEN
  wait_for " BUCHUNG ÄNDERN "
  keys Down Enter
  wait_for " JANUAR "
  keys Enter
  wait_for " BUCHUNGSNUMMER "
  keys Enter
  wait_for "Bitte Buchungsnummer eingeben:"
  keys -l 1
  keys Enter
  wait_for "(J)a"
  keys j
  wait_for " BETRAG "
}

# The amount 200.00 typed, up to its confirmation.
type_new_amount() {
  keys Down Down Down Down Enter
  wait_for ">"
  keys -l 20000
}

finish_change() {
  keys Enter
  wait_for "(J)a"
  keys j
  wait_for " ÄNDERUNG BEENDEN "
  keys Down Down Down Down Down Enter
}

write_books "$DATA"
before=$(books_state "$DATA")

# The books after the change, made undisturbed in a second folder.
AFTER_DIR="$E2E_WORK/after"
mkdir -p "$AFTER_DIR"
write_books "$AFTER_DIR"
DATA_SAVED=$DATA
DATA=$AFTER_DIR
start_shell
launch talkas
open_change_of_booking_1
type_new_amount
finish_change
wait_for "Bitte Taste drücken"
keys x
wait_until bash -c "! tmux -L $E2E_SOCKET capture-pane -p -t e2e | grep -q 'Bitte Taste'"
after=$(books_state "$DATA")
[[ "$after" != "$before" ]] || fail "the change changed nothing"
tmx kill-server
DATA=$DATA_SAVED

# Closed while typing: nothing was written.
start_shell
launch talkas
open_change_of_booking_1
type_new_amount
close_terminal
next_start
[[ "$(books_state "$DATA")" == "$before" ]] || fail "closed while typing: the books changed"
[[ ! -e "$DATA/talkas.journal" ]] || fail "an intent file is left"

# Closed the moment the change is confirmed, again and again: before or after, nothing else.
for round in 1 2 3; do
  start_shell
  launch talkas
  open_change_of_booking_1
  type_new_amount
  finish_change
  close_terminal
  next_start
  state=$(books_state "$DATA")
  [[ "$state" == "$before" || "$state" == "$after" ]] || fail "round $round: books half changed"
  [[ ! -e "$DATA/talkas.journal" ]] || fail "round $round: an intent file is left"
  log_whole "$DATA" || fail "round $round: the change log does not agree with the books"
  rm -f "$DATA"/*.DAT "$DATA/PROTOKOLL.LOG"
  write_books "$DATA"
done

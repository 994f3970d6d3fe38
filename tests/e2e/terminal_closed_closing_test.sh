#!/usr/bin/env bash
# The terminal closed (the tmux session killed) during a month closing in talkas1: on the first screen
# of totals, on the second (the VAT figures), and the moment the second is answered, when the closing
# writes its result files. After the next start the books are, byte for byte, either as before or as
# after the closing, never in between, and no intent file is left.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/books_fixture.sh"

# The small books of the booking tests with January's opening balance, as a new start leaves it.
write_closing_books() {
  write_books "$1"
  perl -e 'print " 400" . " " x 12' >"$1/BESTAND.DAT"
}

# talkas1 from its start to the first screen of January's totals.
to_first_totals() {
  launch talkas1
  wait_for " MONATSABSCHLUSS "
  wait_until cell_colours_are 7 4 "0 7"
  keys Enter
  wait_for "BITTE BUCHUNGSMONAT AUSW"
  wait_until cell_colours_are 7 4 "0 7"
  keys Enter  # JANUAR
  wait_for "A C H T U N G"
  keys j
  wait_for "Bitte Taste drücken ..."
  wait_for "Nettobetrag  :         9.35 DM"
}

to_second_totals() {
  to_first_totals
  keys x
  wait_for "Vorsteuerabzug"
}

expect_before_or_after() {  # WHAT [ALSO-AFTER]
  local state
  state=$(books_state "$DATA")
  if [[ -n "${2:-}" ]]; then
    [[ "$state" == "$before" || "$state" == "$after" ]] || fail "$1: books half closed: $(ls "$DATA")"
  else
    [[ "$state" == "$before" ]] || fail "$1: the books changed: $(ls "$DATA")"
  fi
  [[ ! -e "$DATA/talkas.journal" ]] || fail "$1: an intent file is left"
}

write_closing_books "$DATA"
before=$(books_state "$DATA")

# The books after the closing, made undisturbed in a second folder.
AFTER_DIR="$E2E_WORK/after"
mkdir -p "$AFTER_DIR"
write_closing_books "$AFTER_DIR"
DATA_SAVED=$DATA
DATA=$AFTER_DIR
start_shell
to_second_totals
keys x
wait_for "gestartet werden."
keys x
wait_for_line '^EXIT=0$'
after=$(books_state "$DATA")
[[ "$after" != "$before" ]] || fail "the closing changed nothing"
[[ -e "$DATA/FIN.DAT" && -e "$DATA/JKAS92.DAT" ]] || fail "the closing wrote no result files: $(ls "$DATA")"
tmx kill-server
DATA=$DATA_SAVED

# Closed on either screen of totals: nothing was written.
start_shell
to_first_totals
close_terminal
next_start
expect_before_or_after "closed on the first screen of totals"

start_shell
to_second_totals
close_terminal
next_start
expect_before_or_after "closed on the second screen of totals"

# Closed the moment the second screen is answered, again and again: before or after, nothing else.
for round in 1 2 3; do
  start_shell
  to_second_totals
  keys x
  close_terminal
  next_start
  expect_before_or_after "round $round" also-after
  [[ "$(books_state "$DATA")" == "$after" ]] && echo "round $round: closed" || echo "round $round: still open"
  rm -f "$DATA"/*.DAT
  write_closing_books "$DATA"
done

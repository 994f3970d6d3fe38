#!/usr/bin/env bash
# One program per data directory. While talkas runs, a second talkas, a talkas1 and
# talkas --neustart-passwort are refused with a clear message and touch no data file; across the
# hand-over to talkas1 and back the lock stays held; a program killed with SIGKILL leaves no lock.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/books_fixture.sh"

write_books "$DATA"
before=$(books_state "$DATA")

# A start from outside the terminal, with its output and exit status.
refused() {  # PROGRAM [ARGUMENT]
  local out status=0
  out=$(cd "$DATA" && "$BIN_DIR/$1" ${2:+"$2"} </dev/null 2>&1) || status=$?
  [[ $status -eq 1 ]] || fail "$1 $2 while another program runs: exit $status: $out"
  grep -q "Die Kasse wird bereits benutzt." <<<"$out" || fail "$1 $2: no clear message: $out"
  grep -q "Bitte zuerst das andere Programm beenden." <<<"$out" || fail "$1 $2: no hint: $out"
  [[ "$(books_state "$DATA")" == "$before" ]] || fail "$1 $2 changed the books"
}

start_shell
launch talkas
pid=$(program_pid)
to_main_menu
refused talkas
refused talkas1
refused talkas --neustart-passwort

keys Down Down Down Down Enter  # ABSCHLUSSARBEITEN
wait_for " MONATSABSCHLUSS "
[[ "$(cat /proc/$pid/comm)" == "talkas1" ]] || fail "talkas1 did not take over"
refused talkas
refused talkas1
# The lock came through the exec: its descriptor number in the environment, open in talkas1.
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^TALKAS_LOCK_FD=' ||
  fail "the hand-over did not pass the lock on"
[[ -e "/proc/$pid/fd/$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^TALKAS_LOCK_FD=//p')" ]] ||
  fail "the handed-over descriptor is not open in talkas1"

keys Up Enter  # ZURÜCK ZUM MENUE
wait_for "T A L U M O"
[[ "$(cat /proc/$pid/comm)" == "talkas" ]] || fail "talkas did not come back"
refused talkas1

# Killed outright: the kernel drops the lock with the process.
kill -KILL "$pid"
wait_for_line '^EXIT=137$'
launch talkas
to_main_menu
keys Up Enter
wait_for_line '^EXIT=0$'
[[ "$(books_state "$DATA")" == "$before" ]] || fail "the books changed"

#!/usr/bin/env bash
# A terminal the screens cannot be drawn on is refused at the start with one line on stderr and exit
# status 1, before anything is drawn: one curses does not know, and one that cannot place the cursor
# (TERM=dumb), which would otherwise get the frames as one long line of characters. Both programs.
source "$(dirname "$0")/lib.sh"

start_shell
for program in talkas talkas1; do
  for term in dumb no-such-terminal; do
    marker="EXIT-$program-$term"
    run_in_shell "clear; env TERM=$term $BIN_DIR/$program 2>$E2E_WORK/err; echo $marker=\$?"
    wait_for_line "^$marker=[0-9]+\$"
    screen_has_line "^$marker=1\$" || fail "$program with TERM=$term: $(screen_text | grep "$marker=")"
    [[ "$(cat "$E2E_WORK/err")" == "Das Terminal (TERM=$term) kann nicht benutzt werden." ]] ||
      fail "$program with TERM=$term: message '$(cat "$E2E_WORK/err")'"
    ! screen_has "═" && ! screen_has "T A L U M O" && ! screen_has "─" ||
      fail "$program with TERM=$term drew on the terminal"
  done
done

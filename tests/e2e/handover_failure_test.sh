#!/usr/bin/env bash
# A hand-over whose other program is missing: talkas alone in a folder, "ABSCHLUSSARBEITEN" gives the
# terminal back, says on stderr which program could not be started and why, and ends with status 1;
# the same for talkas1 alone and its "ZURÜCK ZUM MENUE".
source "$(dirname "$0")/lib.sh"

LONE="$E2E_WORK/allein"
mkdir -p "$LONE"
cp "$BIN_DIR/talkas" "$BIN_DIR/talkas1" "$LONE/"

start_shell
for program in talkas talkas1; do
  [[ $program == talkas ]] && missing=talkas1 || missing=talkas
  mv "$LONE/$missing" "$LONE/$missing.weg"
  run_in_shell "clear; $LONE/$program 2>$E2E_WORK/err; echo EXIT-$program=\$?"
  if [[ $program == talkas ]]; then
    to_main_menu
    keys Down Down Down Down Enter
  else
    wait_for " ZURÜCK ZUM MENUE "
    keys Up Enter
  fi
  wait_for_line "^EXIT-$program=[0-9]+\$"
  screen_has_line "^EXIT-$program=1\$" || fail "$program: $(screen_text | grep "EXIT-$program=")"
  [[ "$(cat "$E2E_WORK/err")" == "$LONE/$missing kann nicht gestartet werden: No such file or directory" ]] ||
    fail "$program: message '$(cat "$E2E_WORK/err")'"
  expect_terminal_restored
  mv "$LONE/$missing.weg" "$LONE/$missing"
done

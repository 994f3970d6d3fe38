#!/usr/bin/env bash
# SIGTERM, SIGHUP and the other signals that end a program while the main menu waits: the program
# ends with 128 + the signal and the shell gets a sane terminal back.
source "$(dirname "$0")/lib.sh"

start_shell
for case in "TERM 143" "HUP 129" "INT 130" "PIPE 141" "USR1 138" "USR2 140" "ALRM 142"; do
  read -r signal status <<<"$case"
  launch talkas
  pid=$(program_pid)
  to_main_menu
  kill -s "$signal" "$pid"
  wait_for_line "^EXIT=$status\$"
  expect_terminal_restored
done

#!/usr/bin/env bash
# "ABSCHLUSSARBEITEN" replaces talkas by talkas1 (same process, new program); its "ZURÜCK ZUM MENUE"
# replaces it by talkas again, which starts over at its title screen. The terminal survives both
# hand-overs and is sane at the end.
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
pid=$(program_pid)
to_main_menu
[[ "$(cat /proc/$pid/comm)" == "talkas" ]] || fail "not talkas: $(cat /proc/$pid/comm)"

keys Down Down Down Down Enter
wait_for " MONATSABSCHLUSS "
[[ "$(cat /proc/$pid/comm)" == "talkas1" ]] || fail "talkas1 did not take over: $(cat /proc/$pid/comm)"
expect_text 7 3 "│ MONATSABSCHLUSS    │"
expect_text 8 3 "│ JAHRESABSCHLUSS    │"
expect_text 9 3 "│ ZURÜCK ZUM MENUE   │"
expect_text 3 15 " --- TALUMO - KASSENBUCH -- "
wait_until cell_colours_are 7 4 "0 7"
expect_colours 1 1 "6 4"

keys Up
wait_until cell_colours_are 9 4 "0 7"
keys Enter
wait_for "T A L U M O"
[[ "$(cat /proc/$pid/comm)" == "talkas" ]] || fail "talkas did not come back: $(cat /proc/$pid/comm)"
expect_colours 5 20 "4 0"

to_main_menu
keys Up Enter
wait_for_line '^EXIT=0$'
expect_terminal_restored

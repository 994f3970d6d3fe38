#!/usr/bin/env bash
# A program waiting in its menu sleeps: over ten seconds it uses well under 0.2 s of CPU time.
source "$(dirname "$0")/lib.sh"

cpu_ticks() {  # utime + stime of the process, in clock ticks
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }   # the command name in parentheses may hold blanks
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))   # fields 14 and 15 of the whole line
}

start_shell
launch talkas
pid=$(program_pid)
to_main_menu

before=$(cpu_ticks "$pid")
sleep 10   # the measured stretch, not a wait for the screen
after=$(cpu_ticks "$pid")
ticks_per_second=$(getconf CLK_TCK)
used_ms=$(((after - before) * 1000 / ticks_per_second))
echo "CPU time while idle for 10 s: ${used_ms} ms"
((used_ms < 200)) || fail "the idle main menu used ${used_ms} ms of CPU time in 10 s"

# Still waiting in the menu, and still answering.
[[ -d /proc/$pid ]] || fail "the program ended"
keys Down
wait_until cell_colours_are 8 4 "0 7"

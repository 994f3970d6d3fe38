#!/usr/bin/env bash
# A program waiting in its menu sleeps: it uses well under 2 % of one core (20 ms of CPU time per
# second), measured over about three seconds.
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

# The limit follows the stretch really measured, which the machine may stretch beyond the sleep.
start_ns=$(date +%s%N)
before=$(cpu_ticks "$pid")
sleep 3   # the measured stretch, not a wait for the screen
after=$(cpu_ticks "$pid")
elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
ticks_per_second=$(getconf CLK_TCK)
used_ms=$(((after - before) * 1000 / ticks_per_second))
limit_ms=$((elapsed_ms * 20 / 1000))
echo "CPU time while idle for ${elapsed_ms} ms: ${used_ms} ms (limit ${limit_ms} ms)"
((used_ms < limit_ms)) || fail "the idle main menu used ${used_ms} ms of CPU time in ${elapsed_ms} ms"

# Still waiting in the menu, and still answering.
[[ -d /proc/$pid ]] || fail "the program ended"
keys Down
wait_until cell_colours_are 8 4 "0 7"

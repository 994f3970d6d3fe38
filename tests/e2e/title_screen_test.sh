#!/usr/bin/env bash
# The start-up screens of talkas in a real terminal: the five coloured frames with the title, then the
# information screen with its umlauts, each left with a key (the second with an extended key).
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
wait_for "T A L U M O"

expect_text 11 27 "      T A L U M O  "
expect_text 12 27 "        Version 1.3"
expect_colours 11 33 "7 0"

# Frame i in DOS colour i on black: blue, green, cyan, red, magenta (terminal numbers 4 2 6 1 5).
terminal_colour=(x 4 2 6 1 5)
for i in 1 2 3 4 5; do
  top=$((4 + i)) left=$((19 + i)) bottom=$((23 - i)) right=$((62 - i))
  expect_text "$top" "$left" "┌"
  expect_text "$bottom" "$right" "┘"
  expect_text $((top + 1)) "$left" "│"
  expect_colours "$top" "$left" "${terminal_colour[i]} 0"
  expect_colours "$bottom" "$right" "${terminal_colour[i]} 0"
  expect_colours $((top + 1)) "$right" "${terminal_colour[i]} 0"
done
# Outside the frames the screen is blue (light grey on blue).
expect_colours 1 1 "7 4"
expect_colours 25 80 "7 4"

keys Space
wait_for "größter Sorgfalt"
expect_text 10 14 " Das Programm wurde mit größter Sorgfalt erstellt und"
expect_text 11 14 " anschließend intensiv geprüft und getestet!         "
expect_text 12 14 " Fehler sind damit unwahrscheinlich, können aber je- "
expect_text 18 21 " Deshalb wird darauf hingewiesen, daß weder eine Ga- "
expect_text 20 21 " den Gebrauch dieses Programmes zurückgehen, über-   "
expect_text 9 12 "┌───────────────────────────────────────────────────────┐"
expect_colours 9 12 "7 4"
expect_colours 10 15 "7 0"

keys Right
wait_for "TALUMO - KASSENBUCH"

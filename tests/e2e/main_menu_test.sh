#!/usr/bin/env bash
# The main screen of talkas in a real terminal: the double frame, the title bar and the menu whose
# highlight bar the arrow keys move (and wrap) as the terminal sends them.
source "$(dirname "$0")/lib.sh"

start_shell
launch talkas
to_main_menu

# Double frame in cyan on blue over rows 1 to 22, all 80 columns (the bottom-right cell included).
expect_text 1 1 "╔══"
expect_text 1 79 "═╗"
expect_text 22 1 "╚═"
expect_text 22 79 "═╝"
expect_text 12 1 "║"
expect_text 12 80 "║"
for cell in "1 1" "1 80" "22 1" "22 80" "12 40"; do expect_colours $cell "6 4"; done
# Below the frame the screen stays black.
expect_colours 24 1 "7 0"

# Title bar: light grey on magenta, the date then the banner.
expect_text 2 3 "┌──"
expect_text 4 78 "┘"
[[ "$(row_text 3 5 10)" =~ ^[0-9]{2}-[0-9]{2}-[0-9]{4}$ ]] || fail "no date at row 3: '$(row_text 3 5 10)'"
expect_text 3 15 " --- TALUMO - KASSENBUCH -- "
expect_colours 3 20 "7 5"

items=(" BUCHEN             " " KONTENBEARBEITUNG  " " DRUCKEN            " " STATISTIK          "
       " ABSCHLUSSARBEITEN  " " VERWALTUNG         " " PROGRAMM BEENDEN   ")
expect_text 6 3 "┌────────────────────┐"
for i in 1 2 3 4 5 6 7; do expect_text $((6 + i)) 3 "│${items[i - 1]}│"; done
expect_text 14 3 "└────────────────────┘"

# Exactly the item at SELECTED is black on light grey, the others light grey on black.
highlight_is() {
  local i want
  for i in 1 2 3 4 5 6 7; do
    want="7 0"
    [[ $i -eq $1 ]] && want="0 7"
    [[ "$(cell_colours $((6 + i)) 10)" == "$want" ]] || return 1
  done
}
wait_until highlight_is 1
keys Down
wait_until highlight_is 2
keys Down Down
wait_until highlight_is 4
keys Up
wait_until highlight_is 3
keys Up Up Up
wait_until highlight_is 7   # Up on the first item wraps to the last
keys Down
wait_until highlight_is 1   # and Down on the last back to the first
# Keys the menu does not know leave it as it is (Left, Home, Escape, a letter, Ctrl+C); Down then
# moves on by exactly one.
keys Left Home Escape x C-c Down
wait_until highlight_is 2
screen_has "TALUMO - KASSENBUCH" || fail "the menu left the screen on an unknown key"

# Shared by the end-to-end tests: the real programs in a real terminal (tmux), driven with send-keys and
# read back with capture-pane. Each test sources this with the folder of the built programs as $1.
#
# Every test gets its own tmux server (its own socket), its own temporary data directory and an 80x25
# window with TERM=tmux-256color and no status line. A program runs from an interactive bash in the
# pane, so a test can see that the shell gets a sane terminal back. Screens are polled until the
# expected text appears, never waited for with a fixed sleep.

set -euo pipefail

BIN_DIR=$(cd "${1:?usage: $0 FOLDER_OF_THE_BUILT_PROGRAMS}" && pwd)
for tool in tmux perl; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
for program in talkas talkas1; do
  [[ -x "$BIN_DIR/$program" ]] || { echo "$0: $BIN_DIR/$program is missing" >&2; exit 1; }
done

E2E_NAME=$(basename "$0" .sh)
E2E_SOCKET="talkas-$E2E_NAME-$$-$RANDOM"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/talkas-e2e.XXXXXX")
DATA="$E2E_WORK/daten"
PID_FILE="$E2E_WORK/pid"
mkdir -p "$DATA"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX TMUX_PANE
POLL_TIMEOUT=${E2E_TIMEOUT:-20}

tmx() { tmux -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"; }

screen_text() { tmx capture-pane -p -t e2e; }
screen_with_colours() { tmx capture-pane -p -e -N -t e2e; }

e2e_cleanup() {
  local status=$?
  if [[ $status -ne 0 ]]; then
    echo "--- $E2E_NAME: screen at the end ---" >&2
    screen_text >&2 2>/dev/null || true
  fi
  tmx kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_WORK"
  exit "$status"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  exit 1
}

# Starts the tmux server with an interactive bash in the data directory (default 80x25).
start_shell() {
  local columns=${1:-80} rows=${2:-25}
  cat >"$E2E_WORK/tmux.conf" <<'EOF'
set -g default-terminal tmux-256color
set -g status off
set -g escape-time 0
EOF
  # The programs are started through a script, so the command lines typed into the shell stay short
  # and the same whatever the folders' paths: a line that wraps is not read back reliably once the
  # window has been resized.
  cat >"$E2E_WORK/launch" <<'EOF'
#!/bin/sh
# PROGRAM [VARIABLE=VALUE ...]: records its process id, which the program keeps, and becomes it.
program=$1
shift
echo $$ >"$E2E_PID_FILE"
exec env "$@" "$E2E_BIN/$program"
EOF
  chmod +x "$E2E_WORK/launch"
  local shell_env
  shell_env=$(printf '%q ' "PS1=e2e\$ " LANG=C.UTF-8 LC_ALL=C.UTF-8 "E2E_BIN=$BIN_DIR" \
    "E2E_LAUNCH=$E2E_WORK/launch" "E2E_PID_FILE=$PID_FILE")
  tmx new-session -d -s e2e -x "$columns" -y "$rows" -c "$DATA" "env $shell_env bash --norc --noprofile -i"
  wait_for_line '^e2e\$'
}

keys() { tmx send-keys -t e2e "$@"; }

# Types a command line into the pane's shell and runs it.
run_in_shell() {
  tmx send-keys -t e2e -l "$1"
  tmx send-keys -t e2e Enter
}

# Runs a program from the shell, with the variables given set. Its process id lands in $PID_FILE (it
# stays the same across the hand-over, which replaces the process image) and "EXIT=status" is printed
# when it ends.
launch() {  # PROGRAM [VARIABLE=VALUE ...]
  rm -f "$PID_FILE"
  run_in_shell "\"\$E2E_LAUNCH\" $*; echo EXIT=\$?"
  wait_until test -s "$PID_FILE"
}
program_pid() { cat "$PID_FILE"; }

# Polls until the command succeeds.
wait_until() {
  local deadline=$((SECONDS + POLL_TIMEOUT))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $*"
    sleep 0.05
  done
}

# The screen is read whole first: grep -q stopping early must not fail the capture under pipefail.
screen_has() {
  local text
  text=$(screen_text)
  grep -qF -- "$1" <<<"$text"
}
screen_has_line() {
  local text
  text=$(screen_text)
  grep -qE -- "$1" <<<"$text"
}
wait_for() { wait_until screen_has "$1"; }
wait_for_line() { wait_until screen_has_line "$1"; }

# COUNT characters of screen row ROW from column COLUMN (both from 1), as shown.
row_text() {
  screen_text | perl -CS -e '
    my ($row, $col, $count) = @ARGV;
    my @lines = split /\n/, do { local $/; <STDIN> }, -1;
    my $line = ($lines[$row - 1] // "") . (" " x 200);
    print substr($line, $col - 1, $count);' "$1" "$2" "$3"
}

# The colours of one cell as "FG BG" in terminal colour numbers (0 black, 1 red, 2 green, 3 yellow,
# 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 bright; d = the terminal's default). The escape state of
# capture-pane -e runs on across lines, so the whole screen is read from the top.
cell_colours() {
  screen_with_colours | perl -CS -e '
    my ($row, $col) = @ARGV;
    my @lines = split /\n/, do { local $/; <STDIN> }, -1;
    my ($fg, $bg) = ("d", "d");
    for my $r (1 .. @lines) {
      my $line = $lines[$r - 1];
      my $c = 0;
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;:]*)m//) {
          my @p = split /[;:]/, $1;
          @p = (0) unless @p;
          while (@p) {
            my $n = shift @p;
            $n = 0 if $n eq "";
            if ($n == 0) { ($fg, $bg) = ("d", "d") }
            elsif ($n >= 30 && $n <= 37) { $fg = $n - 30 }
            elsif ($n == 39) { $fg = "d" }
            elsif ($n >= 40 && $n <= 47) { $bg = $n - 40 }
            elsif ($n == 49) { $bg = "d" }
            elsif ($n >= 90 && $n <= 97) { $fg = $n - 90 + 8 }
            elsif ($n >= 100 && $n <= 107) { $bg = $n - 100 + 8 }
            elsif (($n == 38 || $n == 48) && @p) {
              my $mode = shift @p;
              my $value = "rgb";
              if ($mode == 5) { $value = shift @p } else { splice @p, 0, 3 }
              if ($n == 38) { $fg = $value } else { $bg = $value }
            }
          }
          next;
        }
        next if $line =~ s/^\e[^A-Za-z]*[A-Za-z]//;
        $line =~ s/^(.)//s;
        $c++;
        if ($r == $row && $c == $col) { print "$fg $bg"; exit 0 }
      }
    }
    print "none";' "$1" "$2"
}

cell_colours_are() { [[ "$(cell_colours "$1" "$2")" == "$3" ]]; }

expect_text() {  # ROW COLUMN TEXT
  local got
  got=$(row_text "$1" "$2" "${#3}")
  [[ "$got" == "$3" ]] || fail "row $1 column $2: expected '$3', got '$got'"
}

row_is() { [[ "$(row_text "$1" "$2" "${#3}")" == "$3" ]]; }  # ROW COLUMN TEXT
wait_for_row() { wait_until row_is "$@"; }
# The menu bar's highlight drawn: the last step of every menu screen.
highlight_settled() { wait_until cell_colours_are 7 4 "0 7"; }

# A data file written from, and compared with, a Perl expression of its bytes.
write_file() {  # FILE PERL-EXPRESSION
  perl -e "print $2" >"$DATA/$1"
}
expect_bytes() {  # FILE PERL-EXPRESSION
  perl -e "print $2" >"$E2E_WORK/expected"
  cmp -s "$E2E_WORK/expected" "$DATA/$1" ||
    fail "$1: expected $(od -c "$E2E_WORK/expected" | head -12), got $(od -c "$DATA/$1" | head -12)"
}

expect_colours() {  # ROW COLUMN "FG BG"
  local got
  got=$(cell_colours "$1" "$2")
  [[ "$got" == "$3" ]] || fail "row $1 column $2: expected colours '$3', got '$got'"
}

# Year 92, cash 215 DM; January opened with 100 DM and holds one booking of 115 DM at 15 % on the income
# account (receipt 42, its comment with Ü, byte 154). FIRMA.DAT only where the test asks for it.
write_january_of_one_booking() {  # [firma]
  write_file VERW.DAT '" 1    " . " 215      " . "92 "'
  write_file MONAT.DAT '(" 0" . " " x 10 . " 0" . " " x 11) x 12'
  write_file MWST.DAT '" 0    1 " . " 15   2 " . " 7    3 "'
  write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
  write_file KONTO.DAT '" 1  " . "\0" x 45 . "MIETEINNAHMEN       " . "EINNAHME" . " 15  " . " 215" . " " x 9 . " 2 "'
  if [[ "${1:-}" == firma ]]; then
    write_file FIRMA.DAT 'join "", map { sprintf "%-20s", $_ } "KIOSK AM MARKT", "INH. E. MEIER", "ZEITSCHRIFTEN",
      "MARKTPLATZ 3", "3000 HANNOVER", "0511 123456", "25/123/45678", "HANNOVER-NORD", "VAHRENWALDER STR. 2",
      "3000 HANNOVER 1"'
  fi
  write_file BESTAND.DAT '" 100" . " " x 12'
  write_file BUCHJAN.DAT '" 1    " . "\0" x 123 .
    " JANUAR   " . " 42   " . "150192  " . "MIETEINNAHMEN       " . " 2  " . "EINNAHME" . " 15  " .
    " 115" . " " x 9 . " 15" . " " x 10 . " 100" . " " x 9 . "MIETE F\x9aR B\x9aRO      " . " 1    " . " 2 "'
}

# From the main menu: DRUCKEN, BUCHUNGEN, MONAT KOMPLETT, JANUAR, and "j" to begin the print. ITEM is
# an item of the DRUCKEN menu to wait for.
print_january_journal() {  # [ITEM]
  keys Down Down Enter  # DRUCKEN
  wait_for "${1:- VORSTEUERANMELDUNG }"
  highlight_settled
  keys Enter  # BUCHUNGEN
  wait_for " MONAT KOMPLETT "
  highlight_settled
  keys Enter  # MONAT KOMPLETT
  wait_for "BITTE BUCHUNGSMONAT AUSW"
  highlight_settled
  keys Enter  # JANUAR
  wait_for_row 14 26 "Druck beginnen   (J)a  (N)ein ?"
  keys j
}

# The line after a print run that says where it went, left with a key.
after_print() {  # TEXT
  wait_for "$1"
  expect_text 12 12 "Bitte Taste drücken ..."
  keys Space
}

# The two start-up screens, each left with a key, up to the main menu.
to_main_menu() {
  wait_for "T A L U M O"
  keys Space
  wait_for "größter Sorgfalt"
  keys Space
  wait_for " PROGRAMM BEENDEN "
  wait_until cell_colours_are 7 4 "0 7"
}

# The terminal as the shell gets it back: main screen, cursor shown, cursor keys in normal mode,
# and the tty in cooked mode with echo.
expect_terminal_restored() {
  local flags marker
  flags=$(tmx display-message -p -t e2e '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}')
  [[ "$flags" == "0 1 0" ]] || fail "terminal modes after the program (alternate cursor keypad): $flags"
  E2E_CHECKS=$((${E2E_CHECKS:-0} + 1))
  marker="STTY-CHECKED-$E2E_CHECKS"
  run_in_shell "stty -a | tr ' ;' '\n\n' | grep -E '^-?(echo|icanon|icrnl|opost|isig)\$' | sort | tr '\n' ' '; echo $marker"
  wait_for_line "^(-?[a-z]+ ){5}$marker\$"
  screen_has_line "^echo icanon icrnl isig opost $marker\$" || fail "tty modes not restored"
}

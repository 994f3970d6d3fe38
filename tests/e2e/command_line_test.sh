#!/usr/bin/env bash
# The command line without a terminal: the screens refuse with one line and status 1 before any data file is
# created, -h is --help, the help names every option and the exit statuses, and the manual pages render
# without a warning.
source "$(dirname "$0")/lib.sh"

MAN_DIR="$(cd "$(dirname "$0")/../../docs/man" && pwd)"
rendered() { groff -k -man -Tutf8 "$1" 2>/dev/null | sed 's/.\x08//g'; }  # without the overstrike of bold

for program in talkas talkas1; do
  status=0
  (cd "$DATA" && "$BIN_DIR/$program" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err") || status=$?
  [[ $status -eq 1 ]] || fail "$program < /dev/null: status $status"
  grep -q "^$program: Ein- und Ausgabe muessen ein Terminal sein" "$E2E_WORK/err" ||
    fail "$program < /dev/null: message '$(cat "$E2E_WORK/err")'"
  # The lock is taken first (a start beside a running program says so instead); nothing else is made.
  [[ -z "$(ls -A "$DATA" | grep -vx talkas.lock)" ]] || fail "$program < /dev/null left files: $(ls -A "$DATA")"

  "$BIN_DIR/$program" --help >"$E2E_WORK/help"
  "$BIN_DIR/$program" -h >"$E2E_WORK/h"
  cmp -s "$E2E_WORK/help" "$E2E_WORK/h" || fail "$program -h differs from --help"
  grep -q "^Ausgang: 0 fertig; 1 " "$E2E_WORK/help" && grep -q "2 falscher" "$E2E_WORK/help" ||
    fail "$program --help names no exit statuses: $(cat "$E2E_WORK/help")"

  page="$MAN_DIR/$program.1"
  [[ -f "$page" ]] || fail "no manual page $page"
  warnings=$(groff -k -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "$page: $warnings"
  rendered "$page" | grep -q "^AUSGANG" || fail "$page has no exit statuses"
done

for option in --version --neustart-passwort --pdf --protokoll-pruefen --export-datev --export-gdpdu; do
  grep -q -- "  $option" <("$BIN_DIR/talkas" --help) || fail "talkas --help leaves out $option"
  rendered "$MAN_DIR/talkas.1" | grep -q -- "$option" ||
    fail "talkas.1 leaves out $option"
done

# Without a terminal an option that needs none still runs.
(cd "$DATA" && "$BIN_DIR/talkas" --protokoll-pruefen </dev/null >/dev/null 2>"$E2E_WORK/err") || true
! grep -q "Terminal" "$E2E_WORK/err" || fail "--protokoll-pruefen wants a terminal: $(cat "$E2E_WORK/err")"
status=0
"$BIN_DIR/talkas" --bogus </dev/null >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "an unknown argument: status $status"

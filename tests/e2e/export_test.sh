#!/usr/bin/env bash
# Both exports started from the menus of the real program: VERWALTUNG, DATENEXPORT, DATEV MONAT for
# January into a folder typed on the screen, then BETRIEBSPRÜFUNG into the data directory. Afterwards
# the DATEV file holds the booking as the accountant's import reads it (Windows-1252, CR LF), and the
# GDPdU folder holds byte-identical copies of the record files and a well-formed index.xml.
source "$(dirname "$0")/lib.sh"

write_file VERW.DAT '" 1    " . " 119      " . "92 "'
write_file MONAT.DAT '(" 0" . " " x 10 . " 0" . " " x 11) x 12'
write_file MWST.DAT '" 0    1 " . " 19   2 " . " 7    3 "'
write_file TEXTE.DAT '"2" . " " x 19 . "----------" . " " x 10'
write_file KONTO.DAT '" 1  " . "\0" x 45 . "WARENVERKAUF        " . "EINNAHME" . " 19  " . " 119" . " " x 9 . " 2 "'
# One sale of 119 DM at 19 %, receipt 42 of 15 January, its comment with Ü (byte 154).
write_file BUCHJAN.DAT '" 1    " . "\0" x 123 .
  " JANUAR   " . " 42   " . "150192  " . "WARENVERKAUF        " . " 2  " . "EINNAHME" . " 19  " .
  " 119" . " " x 9 . " 19" . " " x 10 . " 100" . " " x 9 . "BAR \x9aBER KASSE      " . " 1    " . " .8"'
cat >"$DATA/datev.conf" <<'CONF'
berater = 1001
mandant = 1
kontenrahmen = 03
kasse = 1000
konto WARENVERKAUF = 8400 automatik
CONF
mkdir "$DATA/steuerbuero"

highlighted() { wait_until cell_colours_are "$1" "$2" "0 7"; }

# A path from row ROW, column 6 on, cut into rows of the box's 70 columns where it is longer (the
# temporary folder's name decides), and the text on the row after it.
expect_path_then() {  # ROW PATH NEXT-TEXT
  local row=$1 path=$2 next=$3 got="" rows=0
  while ((rows * 70 < ${#path})); do
    got+=$(row_text $((row + rows)) 6 70 | sed 's/ *$//')
    rows=$((rows + 1))
  done
  [[ "$got" == "$path" ]] || fail "rows $row on: expected '$path', got '$got'"
  expect_text $((row + rows)) 6 "$next"
}

start_shell
launch talkas
to_main_menu

keys Down Down Down Down Down Enter  # VERWALTUNG
wait_for " DATENEXPORT "
highlighted 7 4
keys Down Down Down Down Enter  # DATENEXPORT
wait_for "- DATENEXPORT -"
wait_for " BETRIEBSPRÜFUNG "
highlighted 11 6
keys Enter  # DATEV MONAT
wait_for "BITTE BUCHUNGSMONAT AUSW"
highlighted 7 4
keys Enter  # JANUAR
wait_for_row 8 6 "Zielordner (leer = Datenverzeichnis):"
keys -l steuerbuero
keys Enter
wait_for_row 11 6 "Eingabe O.K.  (J)a  (N)ein"
keys j
wait_for_row 7 6 "DATEV-Stapel JANUAR 1992 geschrieben:"
expect_path_then 8 "$DATA/steuerbuero/EXTF_Kasse_1992-01.csv" "1 Buchung, nicht festgeschrieben (offen)."
wait_for_row 20 6 "Bitte Taste drücken ..."
keys Space

wait_for " BETRIEBSPRÜFUNG "
highlighted 11 6
keys Down Down Enter  # BETRIEBSPRÜFUNG
wait_for_row 7 6 "DATEN FÜR DIE BETRIEBSPRÜFUNG"
keys Enter  # the data directory
wait_for_row 11 6 "Eingabe O.K.  (J)a  (N)ein"
keys j
wait_for_row 7 6 "Daten für die Betriebsprüfung geschrieben:"
expect_path_then 8 "$DATA/GDPDU_1992" "6 Dateien und index.xml, 1 Buchung."
wait_for_row 20 6 "Bitte Taste drücken ..."
keys Space

wait_for " ZURÜCK ZUM MENUE "
highlighted 11 6
keys Up Enter  # ZURÜCK ZUM MENUE
wait_for " PROGRAMM BEENDEN "
highlighted 7 4
keys Up Enter  # PROGRAMM BEENDEN
wait_for_line '^EXIT=0$'
expect_terminal_restored

# The booking line as the import reads it: 125 fields, CR LF, the comment in Windows-1252 (Ü is 0xDC).
csv="$DATA/steuerbuero/EXTF_Kasse_1992-01.csv"
[[ -f "$csv" ]] || fail "no DATEV file"
[[ "$(wc -l <"$csv")" == 3 ]] || fail "the DATEV file should have 3 lines: $(wc -l <"$csv")"
perl -e '
  local $/;
  open my $f, "<:raw", $ARGV[0] or die;
  my @lines = split /\r\n/, <$f>, -1;
  die "no CR LF at the end\n" unless $lines[-1] eq "";
  die "header: $lines[0]\n" unless $lines[0] =~ /^"EXTF";700;21;"Buchungsstapel";13;\d{17};;"RE";"";"";1001;1;19920101;4;19920101;19920131;"Kasse 1992-01";"";1;0;0;"EUR";/;
  my $want = "119,00;\"S\";;;;;1000;8400;\"\";1501;\"42\";\"1\";;\"BAR \xdcBER KASSE\"" . (";" x 111);
  die "booking line: $lines[2]\n" unless $lines[2] eq $want;
  for my $i (1, 2) { my $n = () = $lines[$i] =~ /;/g; die "line $i has $n semicolons\n" unless $n == 124 }
' "$csv" || fail "DATEV file differs"

for file in VERW.DAT MONAT.DAT MWST.DAT TEXTE.DAT KONTO.DAT BUCHJAN.DAT; do
  cmp -s "$DATA/$file" "$DATA/GDPDU_1992/$file" || fail "$file not copied byte for byte"
done
[[ "$(cd "$DATA/GDPDU_1992" && echo *)" == "BUCHJAN.DAT KONTO.DAT MONAT.DAT MWST.DAT TEXTE.DAT VERW.DAT index.xml" ]] ||
  fail "GDPDU_1992 holds: $(cd "$DATA/GDPDU_1992" && echo *)"
if command -v xmllint >/dev/null; then
  xmllint --noout --nonet "$DATA/GDPDU_1992/index.xml" 2>/dev/null || fail "index.xml is not well-formed"
fi

# The same from the command line, for scripts: a second month export replaces the first whole.
(cd "$DATA" && "$BIN_DIR/talkas" --export-datev 01 steuerbuero >"$E2E_WORK/out") || fail "--export-datev failed"
grep -qF "1 Buchung" "$E2E_WORK/out" || fail "--export-datev said: $(cat "$E2E_WORK/out")"
[[ "$(cd "$DATA/steuerbuero" && ls -A)" == "EXTF_Kasse_1992-01.csv" ]] || fail "left in the folder: $(ls -A "$DATA/steuerbuero")"
if (cd "$DATA" && "$BIN_DIR/talkas" --export-gdpdu . 2>"$E2E_WORK/err"); then fail "a second GDPdU export into the same folder"; fi
grep -qF "GDPDU_1992 gibt es dort schon" "$E2E_WORK/err" || fail "--export-gdpdu said: $(cat "$E2E_WORK/err")"

#!/usr/bin/env bash
# talkas --pdf turns a print file kept under DRUCK/ into its PDF pages; without the font it says which
# package is missing and leaves no PDF behind.
source "$(dirname "$0")/lib.sh"

for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || fail "$tool is missing (poppler-utils, see scripts/install-deps.sh)"
done

mkdir -p "$DATA/DRUCK"
raw="$DATA/DRUCK/2026-03-01_101500_MONATSJOURNAL.txt"
# Header at normal pitch, a condensed table line between bytes 15 and 18, "MÄRZ" with the CP437 Ä.
{
  printf '%s\r\n' "$(printf '=%.0s' {1..80})"
  printf '=                    BUCHUNGEN IM MONAT M\216RZ               92                 =\r\n'
  printf '\017\r\n'
  printf 'I      1 I 01.03.92 I WARENVERKAUF         I       1  I 15 %% I +    1,150.00 DM I     150.00 DM I   1,000.00 DM I BARVERKAUF           I\r\n'
  printf '\022\r\n'
} >"$raw"

cd "$DATA"
out=$("$BIN_DIR/talkas" --pdf DRUCK/2026-03-01_101500_MONATSJOURNAL.txt) || fail "talkas --pdf failed"
[[ "$out" == DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf ]] || fail "talkas --pdf names $out"
pdf=DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf
pdfinfo "$pdf" | grep -q '^Page size: *595.276 x 841.89 pts (A4)' || fail "the PDF is not A4"
text=$(pdftotext -layout "$pdf" -)
grep -q 'BUCHUNGEN IM MONAT MÄRZ' <<<"$text" || fail "the header is not in the PDF: $text"
grep -q 'WARENVERKAUF' <<<"$text" || fail "the condensed line is not in the PDF: $text"

# No font: fontconfig with a configuration that knows no font folder.
cat >"$E2E_WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>/nonexistent</cachedir></fontconfig>
CONF
cp "$raw" DRUCK/ALT.txt
status=0
message=$(FONTCONFIG_FILE="$E2E_WORK/fonts.conf" "$BIN_DIR/talkas" --pdf DRUCK/ALT.txt 2>&1) || status=$?
[[ $status -eq 1 ]] || fail "without the font talkas --pdf ended with $status"
grep -q 'fonts-dejavu-core' <<<"$message" || fail "without the font: $message"
[[ ! -e DRUCK/ALT.pdf && ! -e DRUCK/ALT.pdf.part ]] || fail "a PDF was left without the font"

status=0
"$BIN_DIR/talkas" --pdf DRUCK/FEHLT.txt 2>/dev/null || status=$?
[[ $status -eq 1 ]] || fail "a missing print file ended with $status"
status=0
"$BIN_DIR/talkas" --pdf 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "--pdf without a file ended with $status"
echo "ok"

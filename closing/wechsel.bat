#!/bin/sh
# Year change of the cash book. The closing program (talkas1) runs this script with /bin/sh in the
# data directory after the new year has been entered and before it turns the books over, so the files
# still hold the old year whole. It copies every data file (*.DAT, in any case), the change log
# PROTOKOLL.LOG (as it stands before the year closing's own entry) and the settings talkas.conf into
# the folder JAHR19yy or JAHR20yy inside the data directory (yy: the old booking year, bytes 17-18 of
# VERW.DAT; 00 to 79 are 20yy, 80 to 99 are 19yy) and changes nothing else.
#
# The folder carries ARCHIV.UNVOLLSTAENDIG from its first moment to its last: an archive that a kill,
# a full disk or a power cut left half made says so, and only such a folder (or an empty one) is
# filled afresh. Its copies are read-only (0444) and flushed to the disk; then ARCHIV.TXT marks the
# folder as the finished archive of its year and the unfinished marker goes. A finished archive, or a
# folder of that name that is not ours, is never touched. talkas and talkas1 started inside a marked
# folder only show and print that year.
#
# Output goes to wechsel.log; a status other than 0 tells the closing program that there is no archive
# (its last line says why). The closing program checks every copy itself before it turns the books over.

set -u
LC_ALL=C
export LC_ALL
umask 022

unfinished=ARCHIV.UNVOLLSTAENDIG
mark=ARCHIV.TXT

fail() {
  echo "wechsel.bat: $*" >&2
  exit 1
}

# Only regular files are copied and only into names that hold nothing: a link could lead a copy into or
# out of another folder, a FIFO would hold the closing forever, a device never end.
regular() { [ -f "$1" ] && [ ! -L "$1" ]; }

[ -e VERW.DAT ] || [ -L VERW.DAT ] || fail "VERW.DAT fehlt in $(pwd)"
regular VERW.DAT || fail "VERW.DAT ist keine gewoehnliche Datei"
# The year field is text: it is only ever compared with a pattern, never run or expanded.
year=$(dd if=VERW.DAT bs=1 skip=16 count=2 2>/dev/null) || fail "VERW.DAT nicht lesbar"
case $year in
  [0-7][0-9]) full="20$year" ;;
  [89][0-9]) full="19$year" ;;
  *) fail "kein zweistelliges Buchungsjahr in VERW.DAT" ;;
esac
archive="JAHR$full"

echo "$(date '+%Y-%m-%d %H:%M:%S') Jahresarchiv $archive in $(pwd)"
if [ -e "$archive" ] || [ -L "$archive" ]; then
  { [ -d "$archive" ] && [ ! -L "$archive" ]; } || fail "$archive ist kein Ordner"
  if [ -e "$archive/$unfinished" ] || [ -L "$archive/$unfinished" ]; then
    # Half made by an earlier run of this year's closing: its copies are made again. What is not a
    # regular file or a link stays and stops the copy below.
    for old in "$archive"/* "$archive/$mark" "$archive/$unfinished"; do
      case $old in
        *.[Dd][Aa][Tt] | */PROTOKOLL.LOG | */talkas.conf | */$mark | */$unfinished)
          if [ -L "$old" ] || regular "$old"; then rm -f -- "$old" || fail "$old nicht entfernt"; fi ;;
      esac
    done
  elif [ -n "$(ls -A -- "$archive")" ]; then
    fail "$archive besteht schon und wird nicht ueberschrieben"
  fi
else
  mkdir -- "$archive" || fail "$archive nicht angelegt"
fi
# The marker goes first, onto the disk with the folder's entry.
for name in "$unfinished" "$mark"; do
  { [ -e "$archive/$name" ] || [ -L "$archive/$name" ]; } && fail "$archive/$name ist keine gewoehnliche Datei"
done
{ echo "JAHR $full"; echo "BEGONNEN $(date '+%Y-%m-%d %H:%M:%S')"; } >"$archive/$unfinished" ||
  fail "$archive/$unfinished nicht geschrieben"
sync -- "$archive/$unfinished" "$archive" || fail "$archive nicht auf die Platte geschrieben"

copied=0
for file in *; do
  case $file in
    *.[Dd][Aa][Tt] | PROTOKOLL.LOG | talkas.conf) ;;
    *) continue ;;
  esac
  regular "$file" || continue  # no data file of the books, and never opened
  { [ -e "$archive/$file" ] || [ -L "$archive/$file" ]; } && fail "$archive/$file ist keine gewoehnliche Datei"
  cp -p -- "$file" "$archive/$file" || fail "$file nicht nach $archive kopiert"
  chmod 0444 "$archive/$file" || fail "$archive/$file nicht schreibgeschuetzt"
  copied=$((copied + 1))
done

# The closing program removes the old bookings after this: the copies must be on the disk before the
# folder is marked as finished.
for file in "$archive"/*; do
  [ "$file" = "$archive/$unfinished" ] && continue
  sync -- "$file" || fail "$file nicht auf die Platte geschrieben"
done

{
  echo "JAHR $full"
  echo "ABSCHLUSS $(date '+%Y-%m-%d %H:%M:%S')"
  echo "Jahresarchiv des Kassenbuchs: talkas und talkas1 zeigen und drucken hier nur."
} >"$archive/$mark" || fail "$archive/$mark nicht geschrieben"
chmod 0444 "$archive/$mark" || fail "$archive/$mark nicht schreibgeschuetzt"
sync -- "$archive/$mark" || fail "$archive/$mark nicht auf die Platte geschrieben"
rm -f -- "$archive/$unfinished" || fail "$archive/$unfinished nicht entfernt"
sync -- "$archive" || fail "$archive nicht auf die Platte geschrieben"
echo "$copied Dateien nach $archive kopiert"

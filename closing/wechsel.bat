#!/bin/sh
# Year change of the cash book. The closing program (talkas1) runs this script with /bin/sh in the
# data directory after the new year has been entered and before it turns the books over, so the files
# still hold the old year whole. It copies every data file (*.DAT, in any case) into the folder
# JAHR19yy or JAHR20yy inside the data directory, and the change log PROTOKOLL.LOG with them, as it
# stands before the year closing's own entry (yy: the old booking year, bytes 17-18 of VERW.DAT;
# 00 to 79 are 20yy, 80 to 99 are 19yy) and changes nothing else. A folder of that name that exists
# already (a year closing that was interrupted and is run again) is filled afresh: its data files are
# replaced, anything else in it stays. talkas started inside the folder shows and prints that year.
#
# Output goes to wechsel.log; a status other than 0 tells the closing program that there is no archive.

set -u
LC_ALL=C
export LC_ALL

fail() {
  echo "wechsel.bat: $*" >&2
  exit 1
}

[ -f VERW.DAT ] || fail "VERW.DAT fehlt in $(pwd)"
# The year field is text: it is only ever compared with a pattern, never run or expanded.
year=$(dd if=VERW.DAT bs=1 skip=16 count=2 2>/dev/null) || fail "VERW.DAT nicht lesbar"
case $year in
  [0-7][0-9]) archive="JAHR20$year" ;;
  [89][0-9]) archive="JAHR19$year" ;;
  *) fail "kein zweistelliges Buchungsjahr in VERW.DAT" ;;
esac

echo "$(date '+%Y-%m-%d %H:%M:%S') Jahresarchiv $archive in $(pwd)"
if [ -e "$archive" ] || [ -L "$archive" ]; then
  { [ -d "$archive" ] && [ ! -L "$archive" ]; } || fail "$archive ist kein Ordner"
  for old in "$archive"/*; do
    case $old in
      *.[Dd][Aa][Tt] | */PROTOKOLL.LOG) if [ -f "$old" ]; then rm -f -- "$old" || fail "$old nicht entfernt"; fi ;;
    esac
  done
else
  mkdir -- "$archive" || fail "$archive nicht angelegt"
fi

copied=0
for file in *; do
  case $file in
    *.[Dd][Aa][Tt]) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  cp -p -- "$file" "$archive/$file" || fail "$file nicht nach $archive kopiert"
  copied=$((copied + 1))
done

# The log that belongs to the archived files: checked in the folder, it agrees with them.
if [ -f PROTOKOLL.LOG ] && [ ! -L PROTOKOLL.LOG ]; then
  cp -p -- PROTOKOLL.LOG "$archive/PROTOKOLL.LOG" || fail "PROTOKOLL.LOG nicht nach $archive kopiert"
fi

# The closing program removes the old bookings right after this: the copies must be on the disk first.
sync -- "$archive" "$archive"/* 2>/dev/null || sync || fail "$archive nicht auf die Platte geschrieben"
echo "$copied Dateien nach $archive kopiert"

# Sourced by end-to-end tests: writes small books into $1 byte by byte. Opening cash 400; booking 1
# (income 115.00 on WARENVERKAUF at 15 %) and booking 2 (expense 10.00 on BUEROBEDARF at 7 %) in
# January: cash 505, January moved +105, both accounts carry their booking.
write_books() {
  perl -e '
    my $dir = shift;
    sub put { my ($name, $bytes) = @_; open my $f, ">:raw", "$dir/$name" or die "$name: $!"; print $f $bytes; close $f }
    sub f { my ($text, $width) = @_; substr($text . (" " x $width), 0, $width) }
    put("VERW.DAT", f(" 2", 6) . f(" 505", 10) . "92 ");
    put("MONAT.DAT", join "", map { f(" 0", 2) . (" " x 10) . f($_ == 1 ? " 105" : " 0", 13) } 1 .. 12);
    put("MWST.DAT", f(" 0", 5) . f(" 1", 3) . f(" 15", 5) . f(" 2", 3) . f(" 7", 5) . f(" 3", 3));
    put("TEXTE.DAT", f(" 2", 20) . f("----------", 20));
    sub account { f($_[0], 20) . f($_[1], 8) . f($_[2], 5) . f($_[3], 13) . f($_[4], 3) }
    put("KONTO.DAT", f(" 2", 4) . ("\0" x 45) . account("WARENVERKAUF", "EINNAHME", " 15", " 115", " 2")
        . account("BUEROBEDARF", "AUSGABE", " 7", " 10", " 3"));
    sub booking { my @v = @_; my @w = (10, 6, 8, 20, 4, 8, 5, 13, 13, 13, 20, 6, 3);
                  join "", map { f($v[$_], $w[$_]) } 0 .. 12 }
    put("BUCHJAN.DAT", f(" 2", 6) . ("\0" x 123)
        . booking(" JANUAR", " 12", "020192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115", " 15", " 100", "BARVERKAUF", " 1", " 2")
        . booking(" JANUAR", " 13", "050192", "BUEROBEDARF", " 3", "AUSGABE", " 7", " 10", " .65", " 9.35", "EINKAUF", " 2", " 3"));
  ' "$1"
}

# Every file of a folder with a checksum of its bytes, one line each, for comparing whole books.
# The change log carries the clock's time, so it is left out here and checked on its own (log_whole).
books_state() { (cd "$1" && find . -maxdepth 1 -type f ! -name talkas.lock ! -name talkas.kennung ! -name PROTOKOLL.LOG -print0 | sort -z | xargs -0 sha1sum); }
# The change log of a folder checks whole and agrees with its data files.
log_whole() { (cd "$1" && "$BIN_DIR/talkas" --protokoll-pruefen >/dev/null); }

# For the tests that close the terminal under a running program (with lib.sh).
# Closes the terminal under the program and waits until the program is gone.
close_terminal() {
  local pid
  pid=$(program_pid)
  tmx kill-server
  wait_until bash -c "! kill -0 $pid 2>/dev/null"
}

# The next start: talkas up to the main menu (recovery runs before it), then ended.
next_start() {
  start_shell
  launch talkas
  to_main_menu
  keys Up Enter
  wait_for_line '^EXIT=0$'
  tmx kill-server
}

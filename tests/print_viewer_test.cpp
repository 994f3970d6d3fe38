// "DRUCKE ANSEHEN": the kept print runs listed, read in the pager, printed again and put on pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/reports/monthly_journal.h"
#include "main/reports/print_viewer.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

constexpr int kBookings = 180;

// January with 180 incomes of 1 DM; booking 150 has the comment "LETZTE SEITE". Its whole-month journal
// is 195 lines: three printer pages of 65.
std::string ThreePageJournal(TestMachine& t) {
  BookingFixture().WriteTo(t);
  std::string month = BookingHeaderBytes(" " + std::to_string(kBookings));
  for (int k = 1; k <= kBookings; ++k)
    month += BookingBytes({" JANUAR   ", " " + std::to_string(k), "010192", "KASSE", " 2", "EINNAHME", " 0", " 1",
                           " 0", " 1", k == 150 ? "LETZTE SEITE" : "bar", " " + std::to_string(k), " 1"});
  t.WriteFile("BUCHJAN.DAT", month);
  JournalData data;
  EXPECT_FALSE(LoadJournalData(t.data, 1, JournalMode::WholeMonth, data));
  PrintJournalHeader(t.printer, data);
  PrintJournalTable(t.printer, JournalMode::WholeMonth, data);
  std::string bytes = t.printer.Pending();
  t.printer.DiscardRun();
  return bytes;
}

const std::string kRuler2 =
    "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRAG   I MEHRWERT-     I"
    " NETTOBETRAG   I     KOMMENTAR        I";

void RunPager(TestMachine& t, const std::string& stream) {
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ShowPrintRun(t.console, PrintedLines(stream), " MONATSJOURNAL"); }));
}

TEST(PrintPager, AThreePageJournalFirstAndLastScreen) {
  TestMachine t;
  const std::string journal = ThreePageJournal(t);
  RunPager(t, journal);
  EXPECT_EQ(t.console.Line(6, 3, 76), " MONATSJOURNAL                               ZEILE      1/   195  SPALTE   1");
  EXPECT_EQ(t.console.Line(7, 3, 76), std::string(76, '='));
  EXPECT_EQ(t.console.Line(15, 3, 76), std::string(76, ' '));  // the empty line below the company block
  EXPECT_EQ(t.console.Line(17, 3, 76), kRuler2.substr(0, 76));
  EXPECT_EQ(t.console.At(17, 3).fg, 3);
  EXPECT_EQ(t.console.At(17, 3).bg, 1);

  TestMachine u;
  const std::string again = ThreePageJournal(u);
  u.console.Press(keys::End);
  RunPager(u, again);
  ExpectText(u.console, 6, 48, "ZEILE    182/   195");
  EXPECT_EQ(u.console.Line(20, 3, 76),
            "I KASSENANFANGSBESTAND:       0.00 DM          KASSENENDBESTAND:     180.00 ");
  EXPECT_EQ(u.console.Line(19, 3, 76), std::string(76, ' '));  // the line of byte 18 alone
  ExpectText(u.console, 18, 3, "I    180 I 010192   I KASSE                I     180  I  0 % I +");
  EXPECT_EQ(u.console.Beeps(), 0);
}

TEST(PrintPager, SearchJumpsToPageThreeAndSideways) {
  TestMachine t;
  const std::string journal = ThreePageJournal(t);
  t.console.Press("/");
  t.console.Type("letzte seite");
  t.console.Press(keys::Return);
  RunPager(t, journal);
  // Line 163 (of page 3) on top, marked, moved sideways so that the comment is in view.
  ExpectText(t.console, 6, 48, "ZEILE    163/   195  SPALTE  61");
  EXPECT_EQ(t.console.Line(7, 3, 76).find("LETZTE SEITE"), 54u);
  EXPECT_EQ(t.console.At(7, 3).bg, 7);
  EXPECT_EQ(t.console.At(8, 3).bg, 1);

  // "n" finds no other line and keeps this one; a text no line has beeps.
  TestMachine u;
  const std::string again = ThreePageJournal(u);
  u.console.Press("/");
  u.console.Type("LETZTE");
  u.console.Press({keys::Return, "n"});
  u.console.Press("/");
  for (int i = 0; i < 6; ++i) u.console.Press(keys::Delete);
  u.console.Type("nirgends");
  u.console.Press(keys::Return);
  RunPager(u, again);
  ExpectText(u.console, 6, 48, "ZEILE    163/   195");
  EXPECT_EQ(u.console.Beeps(), 1);
}

TEST(PrintPager, CondensedLinesScrollSidewaysToTheirEnd) {
  TestMachine t;
  const std::string journal = ThreePageJournal(t);
  t.console.Press(keys::Right, 3);
  RunPager(t, journal);
  EXPECT_EQ(t.console.Line(17, 3, 76), kRuler2.substr(60, 76));
  EXPECT_EQ(t.console.Line(7, 3, 76), std::string(20, '=') + std::string(56, ' '));  // an 80-column line
  EXPECT_EQ(t.console.Beeps(), 0);

  TestMachine u;
  const std::string again = ThreePageJournal(u);
  u.console.Press(keys::Right, 4);  // the fourth goes beyond the widest line
  u.console.Press(keys::Left, 4);   // and the fourth back beyond the first column
  RunPager(u, again);
  EXPECT_EQ(u.console.Line(17, 3, 76), kRuler2.substr(0, 76));
  EXPECT_EQ(u.console.Beeps(), 2);
}

TEST(PrintPager, BytesNoPrinterStreamHoldsAreShownAsTheirGlyphs) {
  // Control bytes, a lone CR that overprints, a form feed, and then every byte there is.
  const std::string odd("A\x00\x01\x02\x07\x08\x09\x0b\x0e\x1b\x7f\xb0\xdb\xff", 14);
  std::string stream = odd + "\r\n" + "XY\rZ\r\n" + "vor\fnach\n";
  for (int round = 0; round < 40; ++round)
    for (int b = 255; b >= 0; --b) stream += static_cast<char>(b);
  TestMachine t;
  RunPager(t, stream);
  for (std::size_t i = 0; i < odd.size(); ++i)
    EXPECT_EQ(t.console.At(7, 3 + static_cast<int>(i)).ch, static_cast<std::uint8_t>(odd[i])) << i;
  ExpectText(t.console, 7, 5, "☺☻•◘○♂♫←⌂░█");
  EXPECT_EQ(t.console.Line(8, 3, 3), "ZY ");
  EXPECT_EQ(t.console.Line(9, 3, 4), "vor ");
  EXPECT_EQ(t.console.Line(10, 3, 5), "nach ");

  // Paged, searched and moved sideways all through it: nothing is written off the screen.
  TestMachine u;
  u.console.Press({keys::End, keys::Right, keys::Right, keys::PageUp, keys::Home});
  u.console.Press("/");
  u.console.Type("ä");
  u.console.Press({keys::Return, "n", "n", keys::Escape, keys::Escape});
  EXPECT_FALSE(RunUntilKeysRunOut([&] { ShowPrintRun(u.console, PrintedLines(stream), " X"); }));
  EXPECT_EQ(u.console.OffScreenWrites(), 0u);
}

// DRUCK/ with two runs of the file destination and a file named otherwise.
void WriteKeptRuns(TestMachine& t, const std::string& journal) {
  std::filesystem::create_directory(t.Dir() / "DRUCK");
  t.WriteFile("DRUCK/2026-03-01_101500_MONATSJOURNAL.txt", journal);
  t.WriteFile("DRUCK/2026-03-02_090000_VORSTEUERANMELDUNG.txt", "VORSTEUER\r\n");
  t.WriteFile("DRUCK/notiz.txt", "notiz\r\n");
  t.WriteFile("DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf", "%PDF alt");  // no run of its own
}

TEST(PrintRunList, NewestFirstThenPagerPrintAgainAndPdf) {
  TestMachine t;
  WriteKeptRuns(t, "JOURNAL\r\n");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewPrintRuns(t); }));
  EXPECT_EQ(t.console.Line(6, 3, 30), " DATUM       ZEIT      BERICHT");
  EXPECT_EQ(t.console.Line(7, 3, 42), " 02.03.2026  09:00:00  VORSTEUERANMELDUNG ");
  EXPECT_EQ(t.console.Line(8, 3, 37), " 01.03.2026  10:15:00  MONATSJOURNAL ");
  EXPECT_EQ(t.console.Line(9, 3, 33), "                       notiz.txt ");
  EXPECT_EQ(t.console.Line(10, 3, 76), std::string(76, ' '));
  EXPECT_EQ(t.console.At(7, 3).bg, 7);
  EXPECT_EQ(t.console.At(8, 3).bg, 1);

  // Return reads the run in the pager, Esc goes back to the list.
  TestMachine u;
  WriteKeptRuns(u, "JOURNAL\r\n");
  u.console.Press({keys::Down, keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewPrintRuns(u); }));
  ExpectText(u.console, 6, 3, " MONATSJOURNAL  01.03.2026 10:15:00");
  EXPECT_EQ(u.console.Line(7, 3, 8), "JOURNAL ");
  TestMachine v;
  WriteKeptRuns(v, "JOURNAL\r\n");
  v.console.Press({keys::Down, keys::Return, keys::Escape});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewPrintRuns(v); }));
  EXPECT_EQ(v.console.At(8, 3).bg, 7);
  EXPECT_EQ(v.console.Line(8, 3, 37), " 01.03.2026  10:15:00  MONATSJOURNAL ");

  // "D" prints the run again, byte for byte, to the printer of the setting.
  TestMachine w;
  const std::string journal = "\x0fJOURNAL " + std::string(130, 'x') + "\r\n\x12" + "ENDE\r\n";
  WriteKeptRuns(w, journal);
  w.console.Press({keys::Down, "d", "j", keys::Escape});
  EXPECT_EQ(ViewPrintRuns(w), Next::MainMenu);
  ASSERT_EQ(w.printed.runs.size(), 1u);
  EXPECT_EQ(w.printed.runs[0].reportName, "MONATSJOURNAL");
  EXPECT_EQ(w.printed.runs[0].bytes, journal);
  TestMachine x;
  WriteKeptRuns(x, journal);
  x.console.Press({keys::Down, "d", "n", keys::Escape});
  EXPECT_EQ(ViewPrintRuns(x), Next::MainMenu);
  EXPECT_TRUE(x.printed.runs.empty());

  // "P" puts it on PDF pages beside it, in place of the older PDF.
  TestMachine y;
  WriteKeptRuns(y, journal);
  y.console.Press({keys::Down, "p"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewPrintRuns(y); }));
  ExpectText(y.console, 10, 12, "PDF-SEITEN IN:");
  ExpectText(y.console, 11, 12, "DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf");
  EXPECT_TRUE(y.ReadFile("DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf").starts_with("%PDF-"));
  EXPECT_NE(y.ReadFile("DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf"), "%PDF alt");
}

TEST(PrintRunList, NoRunsKeptSaysSo) {
  for (bool folder : {false, true}) {
    TestMachine t;
    if (folder) std::filesystem::create_directory(t.Dir() / "DRUCK");
    t.console.Press("x");
    EXPECT_EQ(ViewPrintRuns(t), Next::MainMenu);
    EXPECT_EQ(t.console.PendingKeys(), 0u);
    TestMachine u;
    if (folder) std::filesystem::create_directory(u.Dir() / "DRUCK");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewPrintRuns(u); }));
    ExpectText(u.console, 7, 5, "Keine Drucke vorhanden.");
  }
}

}  // namespace
}  // namespace talkas::test

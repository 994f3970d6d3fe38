// The printed reports: the exact bytes of the journal, the VAT advance return and the account overview
// on small fixtures, the confirmation box, and a destination that fails. The expected lines are written
// from the report layouts (columns, templates, texts), not taken from the program's output.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <iterator>

#include "main/main_program.h"
#include "main/reports/account_overview.h"
#include "main/reports/monthly_journal.h"
#include "main/reports/print_menu.h"
#include "main/reports/vat_return.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

// The rule is 80 columns wide, the line width at normal pitch that the title lines of the journal
// are filled up to.
const std::string kRule(80, '=');
const std::string CRLF = "\r\n";

// Puts CRLF after each line, the last one included, so blocks can be joined with + and an empty
// string stands for one blank line on paper.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + CRLF;
  return out;
}
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// FIRMA.DAT: ten fields of 20 characters.
std::string CompanyBytes() {
  std::string out;
  // The order counts, since the reports pick fields by position: the first five are name and
  // address, then telephone, tax number, and three lines for the tax office.
  for (const char* f : {"KIOSK AM MARKT", "INH. E. MEIER", "ZEITSCHRIFTEN", "MARKTPLATZ 3", "3000 HANNOVER",
                        "0511 123456", "25/123/45678", "HANNOVER-NORD", "VAHRENWALDER STR. 2", "3000 HANNOVER 1"})
    out += Field(f, 20);
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Monthly journal

const char* const kRuler1 =
    "I        I          I                      I          I      I                  I               I               I                      I";
const char* const kRuler2 =
    "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRAG   I MEHRWERT-     I NETTOBETRAG   I     KOMMENTAR        I";
const char* const kRuler3 =
    "I NUMMER I DATUM    I                      I NUMMER   I SATZ I                  I STEUERBETRAG  I               I                      I";


// The arguments are already in printed width. The sign stands in a column of its own, plus for
// income and minus for an expense, and the amount itself is printed without one.
const std::string kRowSale1 = JournalRow("    12", "010392  ", "WARENVERKAUF        ", "     7", "15", '+', "    115.00",
                                  "     15.00", "    100.00", "TAGESKASSE          ");
const std::string kRowPurchase = JournalRow("  4711", "020392  ", "WARENEINKAUF        ", "     8", " 7", '-', "     10.00",
                                     "      0.65", "      9.35", "ZEITUNGEN           ");
// The account of this row is missing from the fixture's KONTO.DAT. The row appears in the journal
// of the whole month, but in no block by account.
const std::string kRowOldAccount = JournalRow("     3", "050392  ", "ALTES KONTO         ", "     9", " 7", '+',
                                       "     21.40", "      1.40", "     20.00", "SONSTIGES           ");
const std::string kRowSale2 = JournalRow("    13", "060392  ", "WARENVERKAUF        ", "    10", "15", '+', "    230.00",
                                  "     30.00", "    200.00", "TAGESKASSE          ");

// The title line adds up to the 80 columns of the rule: 1 + 20 + 18 + 20 + 3 + 17 + 1, with the
// month name filled to 20 and the year to 3 characters.
const std::string kJournalHeader = Lines({
    kRule,
    "=" + B(78) + "=",
    "=" + B(20) + "BUCHUNGEN IM MONAT" + " MAERZ              " + "92 " + B(17) + "=",
    kRule,
    "KIOSK AM MARKT      INH. E. MEIER       ZEITSCHRIFTEN       ",
    "MARKTPLATZ 3        3000 HANNOVER       ",
    kRule,
    "",
});
// The first line holds only the control byte for condensed print, which the table needs because
// its rows are 136 characters wide. The "\x12" line in the tests below returns to normal pitch.
const std::string kTableHeader = Lines({"\x0f", kRuler1, kRuler2, kRuler3, kRuler1});

// Both amounts are expected right-aligned in ten characters. A shorter text would shift the rest
// of the line.
std::string Movement(const std::string& gross, const std::string& net) {
  return "I KONTENBEWEGUNG IM MONAT (BRUTTO): " + gross + " DM  KONTENBEWEGUNG IM MONAT (NETTO): " + net + " DM  ";
}

// March with four bookings: two on the income account, one on the expense account, one on an account
// that KONTO.DAT no longer holds; a third account has no booking. March starts with 500 DM.
void WriteJournalFixture(TestMachine& t) {
  BookingFixture f;
  // The account totals fit the bookings below: 115 + 230 = 345 DM for WARENVERKAUF and 10 DM for
  // WARENEINKAUF.
  f.accounts = {{"WARENVERKAUF", "EINNAHME", " 15", " 345", " 2"},
                {"WARENEINKAUF", "AUSGABE", " 7", " 10", " 3"},
                {"PORTO", "AUSGABE", " 0", " 0", " 1"}};
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyBytes());
  // One record of 16 characters for each month, counted from January: 1000, 800 and 500 DM. The
  // tests expect the third as the opening balance of March and the first as that of January.
  t.WriteFile("BESTAND.DAT", Field(" 1000", 16) + Field(" 800", 16) + Field(" 500", 16));
  // Month name and rate code are the same for every booking. The expected rows still show 15 and 7
  // as rates, so the printed rate has to come from the rate text and not from the code.
  auto booking = [](std::string receipt, std::string date, std::string account, std::string type, std::string rate,
                    std::string gross, std::string vat, std::string net, std::string comment, std::string number) {
    FixtureBooking b;
    b.monthName = " MAERZ    ";
    b.receiptNumber = receipt;
    b.receiptDate = date;
    b.accountName = account;
    b.accountType = type;
    b.rateText = rate;
    b.gross = gross;
    b.vat = vat;
    b.net = net;
    b.comment = comment;
    b.bookingNumber = number;
    b.rateCode = " 2";
    return BookingBytes(b);
  };
  // The header's " 4" is the number of records that follow, not the last booking number, which is
  // 10. Receipt numbers are out of order on purpose of the check: the rows have to keep the order
  // of the file. Stored " .65" and " 21.4" must come out as 0.65 and 21.40.
  t.WriteFile("BUCHMAE.DAT",
              BookingHeaderBytes(" 4") +
                  booking(" 12", "010392", "WARENVERKAUF", "EINNAHME", " 15", " 115", " 15", " 100", "TAGESKASSE", " 7") +
                  booking(" 4711", "020392", "WARENEINKAUF", "AUSGABE", " 7", " 10", " .65", " 9.35", "ZEITUNGEN", " 8") +
                  booking(" 3", "050392", "ALTES KONTO", "EINNAHME", " 7", " 21.4", " 1.4", " 20", "SONSTIGES", " 9") +
                  booking(" 13", "060392", "WARENVERKAUF", "EINNAHME", " 15", " 230", " 30", " 200", "TAGESKASSE", " 10"));
}

// The month menu to March, then "j" in the confirmation box.
void ChooseMarchAndConfirm(TestMachine& t) {
  // The menu starts on January, so two steps down reach March. The keys are queued here, before
  // the report is called, and it takes them one by one.
  t.console.Press(keys::Down, 2);
  t.console.Press({keys::Return, "j"});
}

TEST(MonthlyJournal, WholeMonthHeaderRowsAndBalanceLine) {
  TestMachine t;
  WriteJournalFixture(t);
  // Taken after the fixture is written and compared at the end, so a report that changes or
  // creates a data file fails.
  const auto before = t.Snapshot();
  ChooseMarchAndConfirm(t);
  EXPECT_EQ(MonthlyJournal(t, JournalMode::WholeMonth), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  // The closing balance is the opening balance plus the gross amounts with their signs: 500 + 115
  // - 10 + 21.40 + 230 = 856.40 DM. The booking of the missing account counts here as well.
  const std::string balance =
      "I KASSENANFANGSBESTAND:     500.00 DM          KASSENENDBESTAND:     856.40 DM I";
  ASSERT_EQ(balance.size(), 80u);
  EXPECT_EQ(t.printed.runs[0].bytes,
            kJournalHeader + kTableHeader +
                Lines({kRowSale1, kRowPurchase, kRowOldAccount, kRowSale2, "\x12", balance}) + RunFoot(t));
  EXPECT_EQ(kRowSale1.size(), 136u);
  EXPECT_EQ(t.Snapshot(), before);  // a report writes no data file
}

TEST(MonthlyJournal, ByAccountBlocksInAccountFileOrderEachLaterOneWithItsTableHeader) {
  TestMachine t;
  WriteJournalFixture(t);
  ChooseMarchAndConfirm(t);
  EXPECT_EQ(MonthlyJournal(t, JournalMode::ByAccount), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  // The net movement divides by the rate of the block's last booking; the booking of the account that
  // is gone appears in no block; PORTO has no booking and still gets its block.
  const std::string sales = Movement("    345.00", "    300.00");
  ASSERT_EQ(sales.size(), 99u);
  // Each block switches back to normal pitch for its movement line, so the table header, which
  // turns condensed print on again, has to come before the next block.
  EXPECT_EQ(t.printed.runs[0].bytes,
            kJournalHeader + kTableHeader + Lines({kRowSale1, kRowSale2, "\x12", sales}) + kTableHeader +
                Lines({kRowPurchase, "\x12", Movement("    -10.00", "     -9.35")}) + kTableHeader +
                Lines({"\x12", Movement("      0.00", "      0.00")}) + RunFoot(t));
}

// The table header switches to condensed print; with no account after it the run still ends at normal
// pitch, whether KONTO.DAT holds no account or is missing.
TEST(MonthlyJournal, ByAccountWithoutAccountsEndsAfterTheTableHeaderAtNormalPitch) {
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no KONTO.DAT" : "KONTO.DAT without accounts");
    TestMachine t;
    WriteJournalFixture(t);
    // A deleted KONTO.DAT and one whose header counts 0 accounts must lead to the same bytes, so
    // both runs share one expectation.
    if (missing) std::filesystem::remove(t.data.PathOf("KONTO.DAT"));
    else t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 0"));
    ChooseMarchAndConfirm(t);
    MonthlyJournal(t, JournalMode::ByAccount);
    ASSERT_EQ(t.printed.runs.size(), 1u);
    EXPECT_EQ(t.printed.runs[0].bytes, kJournalHeader + kTableHeader + Lines({"\x12"}) + RunFoot(t));
  }
}

TEST(MonthlyJournal, SingleAccountPicksItsAccountAfterTheHeadersAreOnPaper) {
  TestMachine t;
  WriteJournalFixture(t);
  ChooseMarchAndConfirm(t);
  // One step down marks the second account, WARENEINKAUF. Without Return the choice stays open,
  // the keys run out, and the test can look at the state in between.
  t.console.Press({keys::Down});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { MonthlyJournal(t, JournalMode::SingleAccount); }));
  // The account list stands on the screen, the headers wait in the print run.
  EXPECT_EQ(t.console.Line(8, 24, 22), "BITTE KONTO AUSWÄHLEN.");
  EXPECT_EQ(t.console.Line(12, 31, 20), "WARENEINKAUF        ");
  // The table header is not pending yet, only the page header. It follows once an account is
  // chosen, as the second run shows.
  EXPECT_EQ(t.printer.Pending(), kJournalHeader);
  // Pending bytes have not reached the destination. A run is recorded there only when the print is
  // finished.
  EXPECT_TRUE(t.printed.runs.empty());

  TestMachine u;
  WriteJournalFixture(u);
  ChooseMarchAndConfirm(u);
  // The same keys as before plus Return, on a fresh machine, because the first one was stopped in
  // the middle of the selection.
  u.console.Press({keys::Down, keys::Return});
  EXPECT_EQ(MonthlyJournal(u, JournalMode::SingleAccount), Next::MainMenu);
  ASSERT_EQ(u.printed.runs.size(), 1u);
  EXPECT_EQ(u.printed.runs[0].bytes, kJournalHeader + kTableHeader +
                                          Lines({kRowPurchase, "\x12", Movement("    -10.00", "     -9.35")}) + RunFoot(u));
  EXPECT_EQ(u.console.Line(12, 31, 20), B(20));  // the list is gone
}

TEST(MonthlyJournal, MonthWithoutBookingFilePrintsHeadersAndEqualBalances) {
  TestMachine t;
  WriteJournalFixture(t);
  // Return at once takes the first entry, January.
  t.console.Press({keys::Return, "j"});  // January: no BUCHJAN.DAT
  MonthlyJournal(t, JournalMode::WholeMonth);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  const std::string& bytes = t.printed.runs[0].bytes;
  EXPECT_NE(bytes.find("BUCHUNGEN IM MONAT JANUAR             92 "), std::string::npos);
  // The "\x12" line directly after the ruler shows that no row was printed. Without bookings the
  // closing balance equals the opening one, 1,000.00 DM, here also with the comma between the
  // thousands.
  EXPECT_NE(bytes.find(Lines({kRuler1, "\x12", "I KASSENANFANGSBESTAND:   1,000.00 DM          KASSENENDBESTAND:   1,000.00 DM I"})),
            std::string::npos);
  // Looking for a missing booking file must not create an empty one.
  EXPECT_FALSE(t.Exists("BUCHJAN.DAT"));
}

TEST(MonthlyJournal, ABookingFileThatCannotBeReadPrintsNothing) {
  TestMachine t;
  WriteJournalFixture(t);
  std::filesystem::remove(t.data.PathOf("BUCHMAE.DAT"));
  // A directory under the file's name exists but cannot be read as a file. This sets the error
  // apart from the missing file of the test before, which counts as a month without bookings.
  std::filesystem::create_directory(t.data.PathOf("BUCHMAE.DAT"));
  ChooseMarchAndConfirm(t);
  // The error message waits for a key and none is left, so the run stops with the message still on
  // the screen.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { MonthlyJournal(t, JournalMode::WholeMonth); }));
  EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
  EXPECT_EQ(t.console.Line(13, 12, 25), "Es wurde nichts gedruckt.");
  // Nothing may stay behind in the printer either, or it would come out at the head of the next
  // print.
  EXPECT_TRUE(t.printer.Pending().empty());
  EXPECT_TRUE(t.printed.runs.empty());
}

TEST(MonthlyJournal, BackFromTheMonthMenuPrintsNothing) {
  TestMachine t;
  WriteJournalFixture(t);
  // Up from the first entry wraps round to the last one, the way back, so the test does not depend
  // on the number of entries.
  t.console.Press(keys::Up);
  t.console.Press(keys::Return);
  EXPECT_EQ(MonthlyJournal(t, JournalMode::WholeMonth), Next::MainMenu);
  EXPECT_TRUE(t.printed.runs.empty());
}

// ---------------------------------------------------------------------------------------------------
// VAT advance return

std::string FinRecord(std::initializer_list<const char*> amounts) {
  // Eight amounts of 13 characters make a record of 104 bytes. Their order is that of the printed
  // return: four turnovers, three VAT amounts, then the input tax.
  std::string out;
  for (const char* a : amounts) out += Field(a, 13);
  return out;
}

// February to April closed, with figures in FIN.DAT; January and May hold large figures that no return
// of February to April may add. Rate number 1 is 16 %, rate number 2 7 %.
void WriteVatFixture(TestMachine& t, const char* aprilFlag = " 1") {
  // Index 0 of the flags is January, so 1 to 3 are February to April. January and May are closed
  // too: their large figures must be kept out by the choice of months, not by the check for open
  // ones.
  BookingFixture f;
  f.closedFlags[0] = " 1";
  f.closedFlags[1] = " 1";
  f.closedFlags[2] = " 1";
  f.closedFlags[3] = aprilFlag;
  f.closedFlags[4] = " 1";
  // The position in the list is the rate number. 16 % differs from the 15 % of the journal
  // fixture, so a rate fixed in the program would show in the printed lines.
  f.rates = {{" 0", " 1"}, {" 16", " .8"}, {" 7", " .9"}};
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyBytes());
  const auto big = FinRecord({" 1000", " 1000", " 1000", " 1000", " 1000", " 1000", " 1000", " 1000"});
  // The record position is the month: January and May with 1000 in every field stand directly
  // around the three months of the quarter. A period shifted by one month in either direction
  // would be off by at least 1000 DM in some line.
  t.WriteFile("FIN.DAT", big + FinRecord({" 10", " 100", " 50", " 0", " 16", " 3.5", " 0", " 2"}) +
                             FinRecord({" 20", " 200", " 0", " 5", " 32", " 0", " 1", " 3"}) +
                             FinRecord({" .5", " 0", " 100", " 0", " 0", " 7", " 0", " 4.25"}) + big);
}

// The block takes the fields of FIRMA.DAT out of file order: tax number, the three lines of the
// tax office, name and address, telephone. Field contents keep their closing blanks, so these
// belong to the expected lines.
const std::string kAddressBlock = Lines({
    "", "", "", "", "",
    B(9) + "Steuernummer:  25/123/45678        ",
    "", "",
    B(9) + "Finanzamt",
    B(9) + "HANNOVER-NORD       ",
    B(9) + "VAHRENWALDER STR. 2 ",
    "",
    B(9) + "3000 HANNOVER 1     ",
    "", "",
    B(9) + "KIOSK AM MARKT      ",
    B(9) + "INH. E. MEIER       ",
    B(9) + "ZEITSCHRIFTEN       ",
    B(9) + "MARKTPLATZ 3        ",
    "",
    B(9) + "3000 HANNOVER       ",
    "",
    B(9) + "Telefon: 0511 123456         ",
    "", "", "",
});

TEST(VatReturn, QuarterFromFebruaryCoversFebruaryToAprilWithTheRatesOfMwstDat) {
  TestMachine t;
  WriteVatFixture(t);
  const auto before = t.Snapshot();
  t.console.Press({keys::Down, keys::Return});  // ANMELDUNG 1/4 JAHR
  t.console.Press({keys::Down, keys::Return});  // February
  t.console.Press("j");
  EXPECT_EQ(VatReturn(t), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  // Each figure is the sum over February, March and April: 10 + 20 + 0.50 = 30.50 without input
  // tax, 100 + 200 + 0 = 300 at the first rate, 2 + 3 + 4.25 = 9.25 input tax. Lines with an
  // umlaut pass through Cp, while the plain ASCII ones need no conversion.
  EXPECT_EQ(t.printed.runs[0].bytes,
            kAddressBlock + Lines({
                                Cp("         Umsätze ohne Vorsteuer:      30.50 DM"),
                                Cp("         Umsätze mit 16.0 %    :     300.00 DM"),
                                Cp("         Umsätze mit  7.0 %    :     150.00 DM"),
                                Cp("         Umsätze sonstiger Satz:       5.00 DM"),
                                "",
                                "         Umsatzsteuer 16.0 %   :      48.00 DM",
                                "         Umsatzsteuer  7.0 %   :      10.50 DM",
                                "         Umsatzsteuer sonst.   :       1.00 DM",
                                "",
                                "         Vorsteuerabzug        :       9.25 DM",
                                "",
                                "",
                            }) + RunFoot(t));
  EXPECT_EQ(t.Snapshot(), before);
}

// October is the last month a quarter can begin with.
TEST(VatReturn, QuarterFromOctoberCoversOctoberToDecember) {
  TestMachine t;
  BookingFixture f;
  // Indexes 9 to 11 are October to December, counted from January as 0.
  for (std::size_t month : {9u, 10u, 11u}) f.closedFlags[month] = " 1";
  f.rates = {{" 0", " 1"}, {" 16", " .8"}, {" 7", " .9"}};
  f.WriteTo(t);
  // The 9 * 104 blanks fill the records of January to September, so October starts at byte 936.
  t.WriteFile("FIN.DAT", std::string(9 * 104, ' ') + FinRecord({" 1", " 100", " 0", " 0", " 16", " 0", " 0", " 0"}) +
                             FinRecord({" 2", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}) +
                             FinRecord({" 4", " 0", " 0", " 0", " 0", " 0", " 0", " 1"}));
  t.console.Press({keys::Down, keys::Return});
  // Nine steps down from January reach October.
  t.console.Press(keys::Down, 9);
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(VatReturn(t), Next::MainMenu);
  // No beep means the quarter was accepted. The November test below expects exactly one.
  EXPECT_EQ(t.console.Beeps(), 0);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  const std::string& bytes = t.printed.runs[0].bytes;
  // The sum 1 + 2 + 4 = 7 DM needs all three months, so a period that ends too early fails here.
  // The input tax of 1 DM comes from December alone.
  EXPECT_NE(bytes.find(Cp("         Umsätze ohne Vorsteuer:       7.00 DM\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(Cp("         Umsätze mit 16.0 %    :     100.00 DM\r\n")), std::string::npos);
  EXPECT_NE(bytes.find("         Vorsteuerabzug        :       1.00 DM\r\n"), std::string::npos);
}

TEST(VatReturn, QuarterFromNovemberIsRefusedByABeepAlone) {
  TestMachine t;
  WriteVatFixture(t);
  t.console.Press({keys::Down, keys::Return});
  // One step further than October. A quarter from November would run into January, beyond the
  // twelve months of the files.
  t.console.Press(keys::Down, 10);
  t.console.Press(keys::Return);  // November
  EXPECT_TRUE(RunUntilKeysRunOut([&] { VatReturn(t); }));
  EXPECT_EQ(t.console.Beeps(), 1);
  // The month selection is back, with no message beside it.
  EXPECT_EQ(t.console.Line(7, 32, 30), "BITTE BUCHUNGSMONAT AUSWÄHLEN.");
  EXPECT_EQ(t.console.Line(7, 4, 20), " JANUAR             ");
  // The refusal for open months writes its second line at this place, as the next test shows.
  // Blanks here prove that the beep came without that message.
  EXPECT_EQ(t.console.Line(8, 32, 14), B(14));
  EXPECT_TRUE(t.printed.runs.empty());
  EXPECT_TRUE(t.printer.Pending().empty());
}

TEST(VatReturn, PeriodWithAnOpenMonthIsRefusedAndTheMenuComesBack) {
  TestMachine t;
  WriteVatFixture(t, " 0");  // April open
  t.console.Press({keys::Down, keys::Return});
  t.console.Press({keys::Down, keys::Return});  // February: February, March, April
  // The message waits for a key, so the run ends with it on the screen.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { VatReturn(t); }));
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.console.Line(7, 32, 32), "Es sind noch nicht alle Monate  ");
  EXPECT_EQ(t.console.Line(8, 32, 14), "abgeschlossen.");
  EXPECT_EQ(t.console.Line(9, 32, 20), "Bitte Taste drücken.");
  EXPECT_EQ(t.console.At(8, 32).fg, 7);
  EXPECT_EQ(t.console.At(8, 32).bg, 0);

  // A second machine with the same keys and one more, since the first was stopped while waiting at
  // the message.
  TestMachine u;
  WriteVatFixture(u, " 0");
  u.console.Press({keys::Down, keys::Return});
  u.console.Press({keys::Down, keys::Return});
  u.console.Press("x");  // the message's key: back to the period menu
  EXPECT_TRUE(RunUntilKeysRunOut([&] { VatReturn(u); }));
  EXPECT_EQ(u.console.Line(7, 4, 20), " ANMELDUNG MONAT    ");
  // The text beside the menu has to be cleared when the menu returns, or the old message would
  // stand next to the new selection.
  EXPECT_EQ(u.console.Line(7, 32, 14), B(14));
  EXPECT_TRUE(u.printed.runs.empty());

  // March alone is closed: a monthly return of it is printed.
  TestMachine v;
  // April is open here as well, but a monthly return checks its own month alone. Return takes the
  // first period entry, two steps down reach March, and its 200 DM appear without the figures of
  // February.
  WriteVatFixture(v, " 0");
  v.console.Press(keys::Return);
  v.console.Press(keys::Down, 2);
  v.console.Press({keys::Return, "j"});
  VatReturn(v);
  ASSERT_EQ(v.printed.runs.size(), 1u);
  EXPECT_NE(v.printed.runs[0].bytes.find(Cp("         Umsätze mit 16.0 %    :     200.00 DM\r\n")), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------
// Account overview

TEST(AccountOverview, IncomeThenExpensesInFileOrderAnAccountOfNeitherTypeInBoth) {
  TestMachine t;
  BookingFixture f;
  // The amounts are chosen for easy net values: 115 / 1.15 = 100 and 10.70 / 1.07 = 10. At rate 0
  // net equals gross. SPENDEN has a type that is neither income nor expense and is expected in
  // both lists.
  f.accounts = {{"MIETEINNAHMEN", "EINNAHME", " 15", " 115", " 2"},
                {"BUEROBEDARF", "AUSGABE", " 7", " 10.7", " 3"},
                {"SPENDEN", "SONSTIGE", " 0", " 50", " 1"},
                {"ZINSEN", "EINNAHME", " 0", " 12.34", " 1"}};
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyBytes());
  const auto before = t.Snapshot();
  t.console.Press("j");
  EXPECT_EQ(AccountOverview(t), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  // The name is filled to 20 characters here, while the amounts are passed ready in ten.
  auto line = [](const char* name, const char* gross, const char* net) {
    return B(9) + Field(name, 20) + " - " + gross + " DM  -  " + net + " DM";
  };
  EXPECT_EQ(t.printed.runs[0].bytes,
            Lines({kRule, B(9) + "KIOSK AM MARKT      INH. E. MEIER       ZEITSCHRIFTEN       ",
                   B(9) + "MARKTPLATZ 3        3000 HANNOVER       ", kRule, "", "",
                   " E I N N A H M E N                 BRUTTO            NETTO", "",
                   line("MIETEINNAHMEN", "    115.00", "    100.00"), line("SPENDEN", "     50.00", "     50.00"),
                   line("ZINSEN", "     12.34", "     12.34"), "", "", "",
                   " A U S G A B E N                   BRUTTO            NETTO", "",
                   line("BUEROBEDARF", "     10.70", "     10.00"), line("SPENDEN", "     50.00", "     50.00")}) + RunFoot(t));
  EXPECT_EQ(t.Snapshot(), before);
}

// With no company data the address lines consist of blanks, not of nothing: 9 for the margin plus
// three fields of 20 make 69, and 9 plus two fields make 49.
const std::string kEmptyOverview = Lines({kRule, B(69), B(49), kRule, "", "",
                                          " E I N N A H M E N                 BRUTTO            NETTO", "", "", "",
                                          "", " A U S G A B E N                   BRUTTO            NETTO", ""});

TEST(AccountOverview, WithoutAccountsBothHeadingsAndAMissingFirmaDatPrintsBlanks) {
  TestMachine t;
  // FIRMA.DAT is not written by this test. The overview has to print all the same and use blanks
  // for the company's fields.
  BookingFixture().WriteTo(t);
  t.console.Press("j");
  AccountOverview(t);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  EXPECT_EQ(t.printed.runs[0].bytes, kEmptyOverview + RunFoot(t));
}

// ---------------------------------------------------------------------------------------------------
// Confirmation box, print menus and destinations

TEST(ConfirmPrintStart, TheBoxAndItsColours) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  // With no key queued the report stops at its first question, the box, and leaves it on the
  // screen for the checks.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { AccountOverview(t); }));
  // Corner, 36 strokes and corner give the 38 columns read from column 24 on. The right edge is
  // therefore column 61, where the lower corner is checked.
  std::string top = "┌";
  for (int i = 0; i < 36; ++i) top += "─";
  EXPECT_EQ(t.console.Line(10, 24, 38), top + "┐");
  EXPECT_EQ(t.console.Line(15, 24, 1), "└");
  EXPECT_EQ(t.console.Line(15, 61, 1), "┘");
  EXPECT_EQ(t.console.Line(11, 30, 22), "   A C H T U N G ! ! !");
  EXPECT_EQ(t.console.At(11, 34).fg, 4);
  EXPECT_TRUE(t.console.At(11, 34).blink);
  EXPECT_EQ(t.console.At(11, 34).bg, 7);
  EXPECT_EQ(t.console.Line(12, 26, 34), "Bitte schalten Sie den Drucker ein");
  EXPECT_EQ(t.console.Line(13, 26, 32), "und sorgen Sie für genug Papier!");
  EXPECT_EQ(t.console.At(12, 26).fg, 3);
  EXPECT_EQ(t.console.At(12, 26).bg, 0);
  EXPECT_EQ(t.console.Line(14, 26, 31), "Druck beginnen   (J)a  (N)ein ?");
  EXPECT_EQ(t.console.At(14, 26).fg, 4);
  EXPECT_EQ(t.console.At(14, 26).bg, 7);
  // The text starts in column 26, so column 44 is the J in "(J)a": the letters to press blink
  // within the question.
  EXPECT_TRUE(t.console.At(14, 44).blink);
}

TEST(ConfirmPrintStart, OnlyNAndAnEscapeCancelAndCancellingLeavesTheWorkAreaBlank) {
  // The question has no wrong keys: anything outside the four cancelling ones, even an arrow key
  // or "x", starts the print.
  struct Case {
    std::string key;
    bool prints;
  } cases[] = {{"J", true}, {"j", true}, {keys::Return, true}, {keys::Escape, false}, {keys::F10, false},
               {keys::Down, true}, {"x", true}, {"n", false}, {"N", false}};
  for (const Case& c : cases) {
    TestMachine t;
    BookingFixture().WriteTo(t);
    t.console.Press(c.key);
    EXPECT_EQ(AccountOverview(t), Next::MainMenu);
    EXPECT_EQ(t.printed.runs.size(), c.prints ? 1u : 0u) << c.key;
    // The box stood in this area. Rows 6 to 21 must be blank after a print as well as after a
    // cancel, because the next menu draws there.
    for (int row = 6; row <= 21; ++row) EXPECT_EQ(t.console.Line(row, 3, 76), B(76)) << c.key << " row " << row;
    EXPECT_EQ(t.console.At(12, 40).bg, 1);
  }
}

TEST(ConfirmPrintStart, AKeyTypedBeforeTheBoxDoesNotAnswerIt) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  // KONTENÜBERSICHT chosen with an "n" typed ahead; the box waits for a fresh key.
  t.console.Burst({keys::Down, keys::Down, keys::Down, keys::Down, keys::Return, "n"});
  // If the "n" typed ahead had answered the box, the print would have been cancelled and no run
  // recorded. One run shows that it was dropped and this later "j" counted.
  t.console.Press("j");
  EXPECT_EQ(PrintMenu(t), Next::MainMenu);
  EXPECT_EQ(t.printed.runs.size(), 1u);
}

// The print menu and the yearly menu it leads to, as the main program's loop runs them.
Next PrintMenuThroughItsSubmenu(Machine& m) {
  // PrintMenu runs some entries itself, such as the one for bookings, but for the two yearly menus
  // it only returns which one comes next. Dispatch then opens it, and any other result is handed
  // on unchanged.
  const Next next = PrintMenu(m);
  return next == Next::YearChartPrintMenu || next == Next::YearTablePrintMenu ? Dispatch(m, next) : next;
}

TEST(PrintMenus, ItemsAndZurueckLeadToTheMainMenu) {
  TestMachine t;
  // No key is queued, so the menu stays on the screen as first drawn.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { PrintMenu(t); }));
  const char* items[] = {" BUCHUNGEN          ", " GRAFIKEN           ", " STATISTIKEN        ",
                         " VORSTEUERANMELDUNG ", " KONTENÜBERSICHT    ", " ÄNDERUNGSPROTOKOLL ",
                         " DRUCKE ANSEHEN     ", " ZURÜCK ZUM MENUE   "};
  // The eight entries stand one below the other from row 7 to row 14.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.console.Line(7 + i, 4, 20), items[i]);

  // "ZURÜCK ZUM MENUE" of the print menu and of each submenu (reached by its item of the print menu).
  struct Case {
    int printItem;  // 0: the print menu's own back item
    int backItem;
    const char* firstItem;
  } cases[] = {{0, 8, " BUCHUNGEN          "}, {1, 4, " MONAT KOMPLETT     "},
               {2, 4, " EINNAHMEN IM JAHR  "}, {3, 4, " EINNAHMEN IM JAHR  "}};
  for (const Case& c : cases) {
    TestMachine u;
    // Entry n is n - 1 steps below the first. For 0 there is no submenu to enter, and the print
    // menu itself was checked above.
    if (c.printItem > 0) {
      u.console.Press(keys::Down, c.printItem - 1);
      u.console.Press(keys::Return);
      // Up wraps to the last entry, but without Return the submenu stays open. Its first entry in
      // row 7 shows that the right one was reached.
      u.console.Press(keys::Up);
      EXPECT_TRUE(RunUntilKeysRunOut([&] { PrintMenuThroughItsSubmenu(u); }));
      EXPECT_EQ(u.console.Line(7, 4, 20), c.firstItem);
    }
    TestMachine v;
    if (c.printItem > 0) {
      v.console.Press(keys::Down, c.printItem - 1);
      v.console.Press(keys::Return);
    }
    // The same way back for each menu: up from the first entry to the last, then Return. The
    // expected result is the main menu, also from a submenu, and not the print menu in between.
    v.console.Press(keys::Up);
    v.console.Press(keys::Return);
    EXPECT_EQ(PrintMenuThroughItsSubmenu(v), Next::MainMenu) << c.printItem;
    for (int row = 6; row <= 21; ++row) EXPECT_EQ(v.console.Line(row, 3, 76), B(76)) << c.printItem;
    EXPECT_TRUE(v.printed.runs.empty());
  }
}

TEST(PrintDestination, AFailingDestinationIsShownAndNothingCountsAsPrinted) {
  struct Case {
    const char* what;
    std::string setting;
    bool druckIsAFile;
    std::string reason;
  } cases[] = {{"command fails", "| false", false, "Druckbefehl endete mit Fehler 1: false"},
               {"command missing", "| kein-solcher-druckbefehl-da", false, "Druckbefehl nicht gefunden: kein-solcher"},
               {"DRUCK is a file", "", true, "Druckordner: kein Ordner - "}};
  for (const Case& c : cases) {
    TestMachine t;
    BookingFixture().WriteTo(t);
    // A plain file named DRUCK takes the place of the folder the default destination would write
    // to.
    if (c.druckIsAFile) t.WriteFile("DRUCK", "schon eine Datei");
    Settings settings;
    // An empty setting is left unset, so that the default destination is used.
    if (!c.setting.empty()) settings.Set("drucker", c.setting);
    auto destination = MakePrintDestination(settings, t.data);
    Printer printer(*destination);
    // The test machine records its prints and cannot fail. This one shares its console and data
    // but has a printer on the real destination, which must outlive the printer that refers to it.
    Machine m{t.console, printer, t.data, t.system, settings};
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { AccountOverview(m); })) << c.what;
    EXPECT_EQ(t.console.Line(10, 12, 20), "FEHLER BEIM DRUCKEN!") << c.what;
    // Only as many columns as the expected text has are compared, because what follows depends on
    // the machine, such as a path. The texts are ASCII, so their size in bytes is also the number
    // of columns.
    EXPECT_EQ(t.console.Line(11, 12, static_cast<int>(c.reason.size())), c.reason) << c.what;
    EXPECT_EQ(t.console.Line(13, 12, 25), "Es wurde nichts gedruckt.") << c.what;
    EXPECT_EQ(t.console.Beeps(), 1) << c.what;
    if (c.druckIsAFile) {
      // The failed print must leave the file that stands in the way as it was, not replace it with
      // a folder.
      EXPECT_EQ(t.ReadFile("DRUCK"), "schon eine Datei");
    }
  }

  // After the key the main menu follows, with the work area blank.
  TestMachine t;
  BookingFixture().WriteTo(t);
  Settings settings;
  settings.Set("drucker", "| false");
  auto destination = MakePrintDestination(settings, t.data);
  Printer printer(*destination);
  Machine m{t.console, printer, t.data, t.system, settings};
  // "j" starts the print that fails, and "x" answers the error message.
  t.console.Press({"j", "x"});
  EXPECT_EQ(AccountOverview(m), Next::MainMenu);
  EXPECT_EQ(t.console.Line(10, 12, 20), B(20));
}

TEST(PrintDestination, AFileDestinationHoldsTheWholeRun) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  // Nothing is set for the printer here, so the run goes to a file in the folder DRUCK.
  auto destination = MakePrintDestination(t.settings, t.data);
  Printer printer(*destination);
  Machine m{t.console, printer, t.data, t.system, t.settings};
  t.console.Press({"j", "x"});  // the print, the key after the line that says where it went
  AccountOverview(m);
  // Both keys must have been used. A key left over would mean that the line naming the destination
  // did not wait.
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf("DRUCK"))) {
    ++files;
    EXPECT_NE(entry.path().filename().string().find("KONTENUEBERSICHT"), std::string::npos);
    // Opened in binary mode so that no platform changes the CRLF line ends before the comparison.
    std::ifstream in(entry.path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kEmptyOverview + RunFoot(t));
  }
  // One run gives one file. This also catches an empty folder, where the loop above would check
  // nothing.
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace talkas::test

/*
 * Tests the closing of a month from the choice of the month to the bytes of the result files.
 * Fixtures write the data files, helpers queue the keys, and the closing then runs either to its
 * end or to the wait where the keys run out, so that the screen of that moment can be checked.
 * Snapshots taken beforehand show that a refusal, a "no" or a failure changes nothing. Amounts are
 * kept as texts in fields of fixed width, so expected files are built from padded fields and
 * compared byte by byte. The last test carries the results on into the printed VAT return.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "closing/closing_program.h"
#include "closing/month_closing.h"
#include "main/bookings/booking_entry.h"
#include "main/reports/vat_return.h"
#include "platform/file_calls.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

// Amounts are texts as the files hold them, with a leading blank. Nothing is calculated here: the
// caller must pass gross, VAT and net that fit together.
FixtureBooking Income(std::string_view gross, std::string_view vat, std::string_view net,
                      std::string_view rate = " 15", std::string_view type = "EINNAHME") {
  FixtureBooking b;
  b.accountName = "WARENVERKAUF";
  b.accountType = std::string(type);
  b.rateText = std::string(rate);
  b.gross = std::string(gross);
  b.vat = std::string(vat);
  b.net = std::string(net);
  b.comment = "BAR";
  b.bookingNumber = " 1";
  b.rateCode = " 2";
  return b;
}

// Starts from an income booking and replaces what differs, so fields set in Income and not named
// here, such as the comment, are the same in both kinds.
FixtureBooking Expense(std::string_view gross, std::string_view vat, std::string_view net) {
  FixtureBooking b = Income(gross, vat, net, " 7", "AUSGABE");
  b.accountName = "BUEROBEDARF";
  b.accountRecord = " 3";
  b.rateCode = " 3";
  return b;
}

void WriteBookings(const TestMachine& t, std::string_view file, const std::vector<FixtureBooking>& bookings) {
  // The count in the header is taken from the list, so it agrees with the records that follow.
  std::string bytes = BookingHeaderBytes(" " + std::to_string(bookings.size()));
  for (const auto& b : bookings) bytes += BookingBytes(b);
  t.WriteFile(file, bytes);
}

// FIN.DAT record: the eight fields as number texts.
std::string VatReturnBytes(const std::vector<std::string>& fields) {
  std::string out;
  // Eight fields of 13 bytes make a record of 104 bytes, the step used for offsets into FIN.DAT
  // below.
  for (auto f : fields) out += Field(f, 13);
  return out;
}

// The widths differ by file: 16 bytes for a balance in BESTAND.DAT, 13 for a value in the yearly
// files.
std::string Balance(std::string_view text) { return Field(text, 16); }
std::string Series(std::string_view text) { return Field(text, 13); }

// A new start's files for 92 with an opening balance of 1000 in BESTAND.DAT and the Part's example in
// January: income 119 at 15 %, expense 50 at 7 %.
void WriteExample(const TestMachine& t) {
  BookingFixture f;
  // The cash after both bookings: 1000 + 119 - 50 = 1069.
  f.cash = " 1069";
  f.WriteTo(t);
  t.WriteFile("BESTAND.DAT", Balance(" 1000"));
  t.WriteFile("FIRMA.DAT", Field("MUSTER GMBH", 20) + Field("KASSE", 20) + Field("EINZELHANDEL", 20) +
                               Field("HAUPTSTR. 1", 20) + Field("12345 STADT", 20) + std::string(100, ' '));
  // The VAT is contained in the gross amount: 119 * 15 / 115 = 15.52 and 50 * 7 / 107 = 3.27.
  WriteBookings(t, "BUCHJAN.DAT", {Income(" 119", " 15.52", " 103.48"), Expense(" 50", " 3.27", " 46.73")});
}

// Month m from the closing's month list, then the confirmation.
void PressMonthAndYes(TestMachine& t, int month) {
  // The list opens on January, so month 1 needs no Down at all and month 12 needs eleven.
  t.console.Press(keys::Down, month - 1);
  t.console.Press({keys::Return, "j"});
}
// A whole closing: month, confirmation, the two screens of totals and the restart notice.
void PressWholeClosing(TestMachine& t, int month) {
  PressMonthAndYes(t, month);
  t.console.Press({"x", "x", "x"});
}

// Plays the same example three times, each run going further: to the first totals, to the VAT
// figures, and to the end. The files may differ from the snapshot only after the third.
TEST(MonthClosing, ExampleScreensAndResultFiles) {
  // The first screen: header, the totals of both boxes; nothing is written yet.
  TestMachine t;
  WriteExample(t);
  const auto before = t.Snapshot();
  PressMonthAndYes(t, 1);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
  EXPECT_EQ(t.console.Line(3, 5, 41), "MUSTER GMBH          KASSE               ");
  EXPECT_EQ(t.console.Line(3, 57, 20), " JANUAR             ");
  EXPECT_EQ(t.console.Line(4, 5, 32), "HAUPTSTR. 1          12345 STADT");
  EXPECT_EQ(t.console.Line(4, 58, 4), "1992");
  EXPECT_EQ(t.console.At(3, 5).bg, 5);
  EXPECT_EQ(t.console.Line(7, 28, 29), "M O N A T S A B S C H L U S S");
  EXPECT_EQ(t.console.Line(8, 31, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(t.console.Line(14, 5, 30), "Gesamtbetrag :       119.00 DM");
  EXPECT_EQ(t.console.Line(16, 5, 30), "Umsatzsteuer :        15.52 DM");
  EXPECT_EQ(t.console.Line(18, 5, 30), "Nettobetrag  :       103.48 DM");
  EXPECT_EQ(t.console.Line(14, 44, 30), "Gesamtbetrag :        50.00 DM");
  EXPECT_EQ(t.console.Line(16, 44, 30), "Vorsteuer    :         3.27 DM");
  EXPECT_EQ(t.console.Line(18, 44, 30), "Nettobetrag  :        46.73 DM");
  EXPECT_EQ(t.console.At(14, 25).fg, 2);
  EXPECT_EQ(t.console.At(14, 65).fg, 4);
  EXPECT_EQ(t.console.Beeps(), 1);
  // The confirmation has been given, yet nothing is stored while the totals are still on the
  // screen.
  EXPECT_EQ(t.Snapshot(), before);

  // The second screen: the VAT figures; still nothing written.
  TestMachine u;
  WriteExample(u);
  PressMonthAndYes(u, 1);
  u.console.Press("x");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(u); }));
  EXPECT_EQ(u.console.Line(7, 19, 41), "Umsätze ohne Vorsteuer   :  DM       0.00");
  EXPECT_EQ(u.console.Line(8, 19, 41), "Steuerpflichtige Umsätze :  DM     103.48");
  EXPECT_EQ(u.console.Line(9, 19, 41), "Summe der Umsätze        :  DM     103.48");
  EXPECT_EQ(u.console.Line(10, 19, 41), "Umsatzsteuer             :  DM      15.52");
  EXPECT_EQ(u.console.Line(12, 19, 41), "Vorsteuerabzug           :  DM       3.27");
  EXPECT_EQ(u.console.Line(14, 25, 23), "BITTE TASTE DRÜCKEN ...");
  EXPECT_EQ(u.console.Line(4, 58, 4), "1992");  // the header stays
  EXPECT_EQ(u.Snapshot(), before);

  // The whole closing writes the result files and ends with the month notice.
  TestMachine v;
  WriteExample(v);
  PressWholeClosing(v, 1);
  EXPECT_EQ(RunMonthClosing(v), ClosingNext::Exit);
  EXPECT_EQ(v.console.PendingKeys(), 0u);
  // The order is tax-free turnover, net at rate 1, net at rate 2, net at other rates, then the VAT
  // of these three classes, and last the input VAT. The expense therefore appears only in the
  // eighth field.
  EXPECT_EQ(v.ReadFile("FIN.DAT"), VatReturnBytes({" 0", " 103.48", " 0", " 0", " 15.52", " 0", " 0", " 3.27"}));
  EXPECT_EQ(v.ReadFile("JEIN92.DAT"), Series(" 119"));
  EXPECT_EQ(v.ReadFile("JAUS92.DAT"), Series(" 50"));
  // Record m holds the opening balance of month m, so the closing balance of January goes into
  // record 2 as the opening balance of February.
  EXPECT_EQ(v.ReadFile("BESTAND.DAT"), Balance(" 1000") + Balance(" 1069"));
  EXPECT_EQ(v.ReadFile("JKAS92.DAT"), Series(" 1069"));
  EXPECT_EQ(v.ReadFile("MONAT.DAT").substr(0, 25), ClosedMonthBytes(" 15", " 7", " 0"));
  // The first 25 bytes are January's record; the other eleven months must stay as they were.
  EXPECT_EQ(v.ReadFile("MONAT.DAT").substr(25), before.at("MONAT.DAT").substr(25));
  for (const char* unchanged : {"VERW.DAT", "BUCHJAN.DAT", "MWST.DAT", "FIRMA.DAT", "TEXTE.DAT"})
    EXPECT_EQ(v.ReadFile(unchanged), before.at(unchanged)) << unchanged;
}

// At the wait for the key each box shows the sums of all bookings of its kind, and a box no booking
// came to keeps its blank amount, in either direction.
TEST(MonthClosing, FirstScreenShowsEachBoxOnlyWithItsBookings) {
  struct Case {
    const char* name;
    std::vector<FixtureBooking> bookings;
    // Both texts are 13 characters wide, the full amount column, so a blank one proves that no
    // 0.00 was printed.
    const char* incomeGross;
    const char* expenseGross;
  };
  const std::vector<Case> cases = {
      {"expenses only", {Expense(" 50", " 3.27", " 46.73"), Expense(" 20", " 1.31", " 18.69")}, "             ",
       "       70.00 "},
      {"income only", {Income(" 119", " 15.52", " 103.48"), Income(" 1.5", " .2", " 1.3")}, "      120.50 ",
       "             "},
  };
  for (const Case& c : cases) {
    TestMachine t;
    WriteExample(t);
    WriteBookings(t, "BUCHJAN.DAT", c.bookings);
    PressMonthAndYes(t, 1);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
    EXPECT_EQ(t.console.Line(8, 31, 23), "Bitte Taste drücken ...") << c.name;
    // The label takes 15 characters and the amount 13; the "DM" after them is left out of the
    // comparison.
    EXPECT_EQ(t.console.Line(14, 5, 30).substr(0, 15 + 13), std::string("Gesamtbetrag : ") + c.incomeGross) << c.name;
    EXPECT_EQ(t.console.Line(14, 44, 30).substr(0, 15 + 13), std::string("Gesamtbetrag : ") + c.expenseGross) << c.name;
    // A point in the expected amount tells a filled box from a blank one, and so selects which VAT
    // and net lines to expect.
    if (std::string_view(c.incomeGross).find('.') == std::string_view::npos) {
      EXPECT_EQ(t.console.Line(16, 5, 30), "Umsatzsteuer :              DM") << c.name;
      EXPECT_EQ(t.console.Line(18, 5, 30), "Nettobetrag  :              DM") << c.name;
    } else {
      // The sums over both bookings: 15.52 + .2 = 15.72, and 103.48 + 1.3 = 104.78.
      EXPECT_EQ(t.console.Line(16, 5, 30), "Umsatzsteuer :        15.72 DM") << c.name;
      EXPECT_EQ(t.console.Line(18, 5, 30), "Nettobetrag  :       104.78 DM") << c.name;
    }
    if (std::string_view(c.expenseGross).find('.') == std::string_view::npos) {
      EXPECT_EQ(t.console.Line(16, 44, 30), "Vorsteuer    :              DM") << c.name;
      EXPECT_EQ(t.console.Line(18, 44, 30), "Nettobetrag  :              DM") << c.name;
    } else {
      // Likewise for the expenses: 3.27 + 1.31 = 4.58, and 46.73 + 18.69 = 65.42.
      EXPECT_EQ(t.console.Line(16, 44, 30), "Vorsteuer    :         4.58 DM") << c.name;
      EXPECT_EQ(t.console.Line(18, 44, 30), "Nettobetrag  :        65.42 DM") << c.name;
    }
    EXPECT_EQ(t.console.Beeps(), 1) << c.name;
  }
}

// Joins the two programs: the booking dialog writes the month's file and the closing reads it,
// with no hand-made booking bytes between them. The results must equal those of the example.
TEST(MonthClosing, ClosesWhatTheBookingDialogsWrote) {
  TestMachine t;
  BookingFixture f;
  f.cash = " 1000";
  f.accounts = {IncomeAccount15(), ExpenseAccount7()};
  f.WriteTo(t);
  t.WriteFile("BESTAND.DAT", Balance(" 1000"));
  t.console.Press(keys::Return);  // Januar
  // The amount is typed in pfennigs without a point: 11900 stands for 119.00.
  PressBookingKeys(t, {.amount = "11900"});
  t.console.Press({"j", "j"});  // Buchung O.K., Weitere Buchungen
  // One Down in the account list leads to the second account, the one for expenses.
  PressBookingKeys(t, {.accountDowns = 1, .amount = "5000"});
  t.console.Press({"j", "n"});
  ASSERT_EQ(EnterBooking(t), Next::BookingMenu);

  PressWholeClosing(t, 1);
  EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.ReadFile("FIN.DAT"), VatReturnBytes({" 0", " 103.48", " 0", " 0", " 15.52", " 0", " 0", " 3.27"}));
  EXPECT_EQ(t.ReadFile("BESTAND.DAT"), Balance(" 1000") + Balance(" 1069"));
  EXPECT_EQ(t.ReadFile("JKAS92.DAT"), Series(" 1069"));
  // The month is locked against bookings now.
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  EXPECT_EQ(t.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
}

// Which FIN.DAT fields an income booking of net 100 and VAT 10 lands in, by its rate text and the
// rates of rate numbers 1 and 2 in MWST.DAT.
TEST(MonthClosing, RateClasses) {
  // One booking and the record expected from it. The type and the two current rates are spelled
  // out in each row, although they have defaults, because fin stands behind them.
  struct Case {
    const char* name;
    std::string rateText;
    std::string type = "EINNAHME";
    std::string rate1 = " 15";
    std::string rate2 = " 7";
    std::vector<std::string> fin;
  };
  // Rates are compared as numbers, so "15", " 15" and "15.0" fall into the same class. A rate is
  // matched against today's rate 1 first and then rate 2; what matches neither goes to the fourth
  // and seventh fields. An old 15 after rate 1 has become 19 thus counts as another rate. A rate
  // of 0 is tax-free and has no VAT field.
  const Case cases[] = {
      {"Rate15", "15", "EINNAHME", " 15", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"Rate15WithBlank", " 15", "EINNAHME", " 15", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"Rate15WithPoint", "15.0", "EINNAHME", " 15", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"Rate7", " 7", "EINNAHME", " 15", " 7", {" 0", " 0", " 100", " 0", " 0", " 10", " 0", " 0"}},
      {"Rate16IsOther", " 16", "EINNAHME", " 15", " 7", {" 0", " 0", " 0", " 100", " 0", " 0", " 10", " 0"}},
      {"Rate0IsTaxFree", " 0", "EINNAHME", " 15", " 7", {" 100", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}},
      {"RateNumber1Set19", " 19", "EINNAHME", " 19", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"Old15AfterRate1Set19", " 15", "EINNAHME", " 19", " 7", {" 0", " 0", " 0", " 100", " 0", " 0", " 10", " 0"}},
      {"BothRatesEqualFirstTakes", " 15", "EINNAHME", " 15", " 15", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"RateNumber2ZeroMatchesNothing", " 7", "EINNAHME", " 15", " 0", {" 0", " 0", " 0", " 100", " 0", " 0", " 10", " 0"}},
      {"EmptyTypeIsIncome", " 15", "", " 15", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"OtherTypeIsIncome", " 15", "X", " 15", " 7", {" 0", " 100", " 0", " 0", " 10", " 0", " 0", " 0"}},
      {"ExpenseOnlyInputVat", " 15", "AUSGABE", " 15", " 7", {" 0", " 0", " 0", " 0", " 0", " 0", " 0", " 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    BookingFixture f;
    // The first entry is the rate of 0, so rate number 1 stands in the second entry and rate
    // number 2 in the third.
    f.rates = {{" 0", " 1"}, {c.rate1, " 2"}, {c.rate2, " 3"}};
    f.WriteTo(t);
    WriteBookings(t, "BUCHJAN.DAT", {Income(" 110", " 10", " 100", c.rateText, c.type)});
    PressWholeClosing(t, 1);
    EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
    EXPECT_EQ(t.ReadFile("FIN.DAT"), VatReturnBytes(c.fin));
    // Only the exact word counts as an expense; an empty or unknown type is added to the income.
    const bool expense = c.type == "AUSGABE";
    EXPECT_EQ(t.ReadFile("JEIN92.DAT"), Series(expense ? " 0" : " 110"));
    EXPECT_EQ(t.ReadFile("JAUS92.DAT"), Series(expense ? " 110" : " 0"));
  }
}

// The first run acknowledges the refusal and must land in the month list again; the second stops
// at the refusal to read its text.
TEST(MonthClosing, ClosedMonthIsRefusedAndNothingChanges) {
  TestMachine t;
  WriteExample(t);
  BookingFixture f;
  f.closedFlags[0] = "1";
  t.WriteFile("MONAT.DAT", f.MonthFile());
  const auto before = t.Snapshot();
  t.console.Press({keys::Return, "x"});  // January, then the refusal's key
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Line(7, 32, 30), "BITTE BUCHUNGSMONAT AUSWÄHLEN.");  // the month list again
  // The refusal's lines must be gone from the box once its key is pressed.
  EXPECT_EQ(t.console.Line(8, 32, 31), std::string(31, ' '));

  TestMachine u;
  WriteExample(u);
  // Here the file has a single record, which is enough to refuse January.
  u.WriteFile("MONAT.DAT", MonthBytes("1", " 0"));
  u.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(u); }));
  EXPECT_EQ(u.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
  EXPECT_EQ(u.console.Line(9, 32, 21), "WÄHLEN SIE BITTE NEU.");
}

TEST(MonthClosing, NoAtTheConfirmationWritesNothing) {
  for (const char* no : {"n", "N"}) {
    TestMachine t;
    WriteExample(t);
    const auto before = t.Snapshot();
    // The "x" is for the notice after the "no". Without it the run would still be waiting and
    // could not return.
    t.console.Press({keys::Return, no, "x"});
    EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
    EXPECT_EQ(t.Snapshot(), before);
  }
  // The warning box before the answer.
  TestMachine t;
  WriteExample(t);
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
  EXPECT_EQ(t.console.Line(11, 30, 22), "   A C H T U N G ! ! !");
  // Column 33 is the A of the warning, after three blanks.
  EXPECT_TRUE(t.console.At(11, 33).blink);
  EXPECT_EQ(t.console.Line(12, 26, 30), "Nach dem Monatsabschluß können");
  EXPECT_EQ(t.console.Line(13, 26, 34), "keine Daten mehr verändert werden!");
  EXPECT_EQ(t.console.Line(14, 26, 31), "Sind Sie sicher  (J)a  (N)ein ?");
  EXPECT_TRUE(t.console.At(14, 44).blink);
  // Only the letter to press blinks: column 43 is the bracket before the J.
  EXPECT_FALSE(t.console.At(14, 43).blink);
}

TEST(MonthClosing, MonthsInAnyOrderDecemberAndAMissingBookingFile) {
  // March before February: record 3 everywhere, records 1 and 2 of the new files blank; March's
  // opening balance was never written, so its closing balance is its income minus its expenses.
  TestMachine t;
  BookingFixture f;
  f.WriteTo(t);
  t.WriteFile("BESTAND.DAT", Balance(" 1000"));
  WriteBookings(t, "BUCHMAE.DAT", {Income(" 119", " 15.52", " 103.48"), Expense(" 50", " 3.27", " 46.73")});
  PressWholeClosing(t, 3);
  EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  // Writing record 3 of a file that did not exist leaves records 1 and 2 as zero bytes and not as
  // blanks.
  const std::string blank104(104, '\0'), blank13(13, '\0'), blank16(16, '\0');
  EXPECT_EQ(t.ReadFile("FIN.DAT"),
            blank104 + blank104 + VatReturnBytes({" 0", " 103.48", " 0", " 0", " 15.52", " 0", " 0", " 3.27"}));
  EXPECT_EQ(t.ReadFile("JEIN92.DAT"), blank13 + blank13 + Series(" 119"));
  // Record 3, March's opening balance, is blank and counts as 0, so record 4 gets 0 + 119 - 50 =
  // 69. January's 1000 is not carried forward over the gap.
  EXPECT_EQ(t.ReadFile("BESTAND.DAT"), Balance(" 1000") + blank16 + blank16 + Balance(" 69"));
  EXPECT_EQ(t.ReadFile("JKAS92.DAT"), blank13 + blank13 + Series(" 69"));
  // March's record starts at byte (3 - 1) * 25 = 50.
  EXPECT_EQ(t.ReadFile("MONAT.DAT").substr(50, 25), ClosedMonthBytes(" 15", " 7", " 0"));

  // December without a booking file: zero figures, the opening balance carried into record 13.
  TestMachine u;
  f.WriteTo(u);
  std::string balances;
  // Twelve balances are there beforehand, so December's closing balance has to be appended as a
  // thirteenth record.
  for (int m = 1; m <= 12; ++m) balances += Balance(" 500.25");
  u.WriteFile("BESTAND.DAT", balances);
  PressWholeClosing(u, 12);
  EXPECT_EQ(RunMonthClosing(u), ClosingNext::Exit);
  EXPECT_EQ(u.ReadFile("BESTAND.DAT"), balances + Balance(" 500.25"));
  EXPECT_EQ(u.ReadFile("FIN.DAT").substr(11 * 104), VatReturnBytes({" 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}));
  EXPECT_EQ(u.ReadFile("JEIN92.DAT").substr(11 * 13), Series(" 0"));
  EXPECT_EQ(u.ReadFile("JKAS92.DAT").substr(11 * 13), Series(" 500.25"));
  EXPECT_TRUE(u.ReadFile("MONAT.DAT").substr(11 * 25).starts_with("1 "));
}

TEST(MonthClosing, AFileThatCannotBeReadOrWrittenKeepsTheMonthOpen) {
  // The booking file cannot be read: the closing says so before any total is shown.
  TestMachine t;
  WriteExample(t);
  std::filesystem::remove(t.data.PathOf("BUCHJAN.DAT"));
  // A directory under the file's name exists but cannot be read as a file. Unlike withdrawn
  // permissions, this also fails for a privileged user.
  std::filesystem::create_directory(t.data.PathOf("BUCHJAN.DAT"));
  const auto before = t.Snapshot();
  PressMonthAndYes(t, 1);
  t.console.Press({"x", "x"});  // the failure, then the restart notice
  EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.PendingKeys(), 0u);

  // One of the result files cannot be written: no file is changed and the failure is shown.
  TestMachine u;
  WriteExample(u);
  // Only one of the result files is blocked. The others could be written, so this shows that they
  // are stored together or not at all.
  std::filesystem::create_directory(u.data.PathOf("JKAS92.DAT"));
  const auto unchanged = u.Snapshot();
  PressMonthAndYes(u, 1);
  // These two keys pass the two screens of totals; the run then waits at the failure message.
  u.console.Press({"x", "x"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(u); }));
  EXPECT_EQ(u.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(u.Snapshot(), unchanged);
  EXPECT_FALSE(u.Exists("FIN.DAT"));
}

// The closing balance is the opening balance plus the month: every file it is made of is read before
// the month is asked for, and one that cannot be read stops the closing there.
TEST(MonthClosing, AFileItNeedsThatCannotBeReadIsSaidBeforeTheMonthIsAsked) {
  for (const char* file : {"BESTAND.DAT", "VERW.DAT", "FIRMA.DAT", "MWST.DAT"}) {
    SCOPED_TRACE(file);
    TestMachine t;
    WriteExample(t);
    std::filesystem::remove(t.data.PathOf(file));
    std::filesystem::create_directory(t.data.PathOf(file));
    // No key is queued, so the message must come before the first question.
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
    EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
    // The text before the file name has 25 characters.
    EXPECT_EQ(t.console.Line(11, 12, 25 + static_cast<int>(std::string(file).size())),
              std::string("Keine gewöhnliche Datei: ") + file);

    TestMachine u;
    WriteExample(u);
    std::filesystem::remove(u.data.PathOf(file));
    std::filesystem::create_directory(u.data.PathOf(file));
    const auto before = u.Snapshot();
    u.console.Press("x");  // the failure's key; no month, no confirmation after it
    // The closing goes back to its menu here, whereas a failure after the month was chosen ends
    // the program.
    EXPECT_EQ(RunMonthClosing(u), ClosingNext::Menu);
    EXPECT_EQ(u.console.PendingKeys(), 0u);
    EXPECT_EQ(u.Snapshot(), before);
  }
}

// BESTAND.DAT is a file, but its read fails: no closing balance is made from an opening balance of 0.
FileCalls gPlainCalls;
// The replaced calls below capture nothing and therefore share their state through globals. -1
// means that BESTAND.DAT is not open for reading.
int gBalancesFd = -1;

TEST(MonthClosing, AFailedReadOfTheOpeningBalancesStoresNoClosingBalance) {
  TestMachine t;
  WriteExample(t);
  const auto before = t.Snapshot();
  // The copy must be taken before anything is replaced: the replacements pass on to it, and going
  // through Calls() instead would make them call themselves without end.
  gPlainCalls = Calls();
  Calls().open = [](const char* path, int flags, mode_t mode) {
    const int fd = gPlainCalls.open(path, flags, mode);
    // O_ACCMODE separates the access mode from other flags in the same number. Only descriptors
    // opened for reading are remembered.
    if (std::string_view(path).ends_with("/BESTAND.DAT") && (flags & O_ACCMODE) == O_RDONLY) gBalancesFd = fd;
    return fd;
  };
  Calls().close = [](int fd) {
    // The system hands out closed descriptor numbers again. Without this reset, reads of another
    // file that gets the same number would fail as well.
    if (fd == gBalancesFd) gBalancesFd = -1;
    return gPlainCalls.close(fd);
  };
  Calls().pread = [](int fd, void* into, std::size_t count, off_t offset) -> ssize_t {
    // The check for fd >= 0 keeps an invalid descriptor of -1 from matching the mark for "not
    // open". Returning -1 with errno set is how pread reports a failure.
    if (fd >= 0 && fd == gBalancesFd) {
      errno = EIO;
      return -1;
    }
    return gPlainCalls.pread(fd, into, count, offset);
  };
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
  // The comparison ends after the colon; the reason that follows is not checked.
  EXPECT_EQ(t.console.Line(11, 12, 31), "Kann nicht lesen: BESTAND.DAT: ");
  t.console.Press("x");
  const ClosingNext next = RunMonthClosing(t);
  // Restored before the results are checked. Nothing between the replacement and this line may
  // leave the test early, as an ASSERT would, or later tests would run with the failing read.
  Calls() = gPlainCalls;
  EXPECT_EQ(next, ClosingNext::Menu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_EQ(t.Snapshot(), before);
}

// The century changes between 79 and 80: stored years from 80 on belong to the 1900s, those up to
// 79 to the 2000s. The stored text has a third character, a blank, that must not reach the result.
TEST(MonthClosing, FourDigitYears) {
  const std::pair<const char*, const char*> cases[] = {
      {"92 ", "1992"}, {"80 ", "1980"}, {"99 ", "1999"}, {"00 ", "2000"}, {"26 ", "2026"}, {"79 ", "2079"}};
  for (const auto& [stored, shown] : cases) {
    AdminRecord admin;
    admin.bookingYear = stored;
    EXPECT_EQ(admin.FourDigitYear(), shown) << stored;
  }
}


// Rate number 1 goes from 15 % to 16 % after February and March are closed; April holds bookings at
// both. Every amount of the returns stands beside the rate it was taxed at, the totals are the sums of
// the bookings; May, closed before the rates were kept, is labelled with today's rates.
TEST(MonthClosing, EachMonthKeepsTheRatesItsVatFiguresWereSortedBy) {
  TestMachine t;
  BookingFixture f;
  f.movements[1] = "0";  // a month reopened by a year closing: "0" and 12 blanks
  f.closedFlags[4] = " 1";
  f.WriteTo(t);
  // Four blank records put the one that follows at May, the fifth month.
  t.WriteFile("FIN.DAT", std::string(4 * 104, ' ') +
                             VatReturnBytes({" 0", " 50", " 0", " 0", " 8", " 0", " 0", " 0"}));
  for (const char* file : {"BUCHFEB.DAT", "BUCHMAE.DAT"})
    WriteBookings(t, file, {Income(" 1150", " 150", " 1000")});
  WriteBookings(t, "BUCHAPR.DAT", {Income(" 1160", " 160", " 1000", " 16"), Income(" 115", " 15", " 100")});
  for (int month : {2, 3}) {
    PressWholeClosing(t, month);
    EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  }
  // Has to happen between the closings: February and March are sorted by 15 %, April by 16 %.
  t.WriteFile("MWST.DAT", RateBytes(" 0", " 1") + RateBytes(" 16", " 2") + RateBytes(" 7", " 3"));
  PressWholeClosing(t, 4);
  EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  const std::string months = t.ReadFile("MONAT.DAT");
  // The closing fills in the flag and the two rates, 2 + 5 + 5 bytes; the last 13 keep what the
  // reopened month had there.
  EXPECT_EQ(months.substr(25, 25), Field("1", 2) + Field(" 15", 5) + Field(" 7", 5) + Field("0", 13));
  EXPECT_EQ(months.substr(50, 25), ClosedMonthBytes(" 15", " 7", " 0"));
  EXPECT_EQ(months.substr(75, 25), ClosedMonthBytes(" 16", " 7", " 0"));
  // May's record has no rates, and closing other months must not add any.
  EXPECT_EQ(months.substr(100, 25), MonthBytes(" 1", " 0"));

  struct Case {
    const char* name;
    bool quarter;
    int month;
    std::vector<std::string> figures;
  };
  // In the quarter, amounts at 15 % cannot stand beside 16 %, so they move to the other rates:
  // 1000 + 1000 + 100 = 2100, with VAT 150 + 150 + 15 = 315. February alone shows the same
  // bookings under its own 15 %.
  const Case cases[] = {
      {"quarter February to April", true, 2,
       {"Umsätze mit 16.0 %    :   1,000.00 DM", "Umsätze mit  7.0 %    :       0.00 DM",
        "Umsätze sonstiger Satz:   2,100.00 DM", "Umsatzsteuer 16.0 %   :     160.00 DM",
        "Umsatzsteuer  7.0 %   :       0.00 DM", "Umsatzsteuer sonst.   :     315.00 DM"}},
      {"February alone", false, 2,
       {"Umsätze mit 15.0 %    :   1,000.00 DM", "Umsätze sonstiger Satz:       0.00 DM",
        "Umsatzsteuer 15.0 %   :     150.00 DM", "Umsatzsteuer sonst.   :       0.00 DM"}},
      {"April alone", false, 4,
       {"Umsätze mit 16.0 %    :   1,000.00 DM", "Umsätze sonstiger Satz:     100.00 DM",
        "Umsatzsteuer 16.0 %   :     160.00 DM", "Umsatzsteuer sonst.   :      15.00 DM"}},
      {"May, closed before the rates were kept", false, 5,
       {"Umsätze mit 16.0 %    :      50.00 DM", "Umsatzsteuer 16.0 %   :       8.00 DM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The machine is shared by the cases, so earlier printouts are dropped to leave exactly one to
    // look at.
    t.printed.runs.clear();
    if (c.quarter) t.console.Press(keys::Down);
    t.console.Press(keys::Return);
    // For the quarter this picks its first month: February stands for February to April.
    t.console.Press(keys::Down, c.month - 1);
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(VatReturn(t), Next::MainMenu);
    ASSERT_EQ(t.printed.runs.size(), 1u);
    for (const std::string& figure : c.figures)
      EXPECT_NE(t.printed.runs[0].bytes.find(std::string(9, ' ') + Cp(figure) + "\r\n"), std::string::npos) << figure;
  }
}

}  // namespace
}  // namespace talkas::test

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "main/bookings/booking_change.h"
#include "support/booking_fixture.h"
#include "support/fault_injection.h"
#include "support/files_written.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// --- Books written byte by byte through the shared fixture; the wrappers fix what every case here shares.

// Last booking number 3 (booking 3 is in February), the year 92.
std::string Admin(std::string_view cash) { return AdminBytes(" 3", cash); }
std::string Account(std::string_view name, std::string_view type, std::string_view rate, std::string_view total,
                    std::string_view code) {
  return AccountBytes({std::string(name), std::string(type), std::string(rate), std::string(total),
                       std::string(code)});
}
std::string Month(std::string_view movement, std::string_view flag = " 0") { return MonthBytes(flag, movement); }
// January with the movement given, the other months open and unmoved.
std::string MonthFile(std::string_view january) {
  BookingFixture books;
  books.movements[0] = std::string(january);
  return books.MonthFile();
}

// Opening cash 400, booking 1 (income 115.00 on ERLOESE at 15 %), booking 2 (expense 10.00 on WAREN at
// 7 %) in January, booking 3 (expense 5.00 on PORTO) in February: cash 500, January moved +105.
const FixtureBooking kIncome{" JANUAR   ", " 12", "020192", "ERLOESE", " 2", "EINNAHME", " 15", " 115", " 15", " 100",
                      "BARVERKAUF", " 1", " 2"};
const FixtureBooking kExpense{" JANUAR   ", " 13", "050192", "WAREN", " 3", "AUSGABE", " 7", " 10", " .65", " 9.35",
                       "EINKAUF", " 2", " 3"};
const std::string kErloese = Account("ERLOESE", "EINNAHME", " 15", " 1115", " 2");
const std::string kWaren = Account("WAREN", "AUSGABE", " 7", " 200", " 3");
const std::string kPorto = Account("PORTO", "AUSGABE", " 0", " 5", " 1");

void WriteBooks(TestMachine& t, std::string_view cash = " 500") {
  t.WriteFile("VERW.DAT", Admin(cash));
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 3") + kErloese + kWaren + kPorto);
  t.WriteFile("MONAT.DAT", MonthFile(" 105"));
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(kIncome) + BookingBytes(kExpense));
  t.WriteFile("TEXTE.DAT", Field(" 2", 20) + Field("BARVERKAUF", 20));
}

std::string Record(const std::string& file, std::size_t length, std::size_t n) {
  return file.substr((n - 1) * length, length);
}

// --- Keys.

// January, "BUCHUNGSNUMMER", the number, and yes to "Buchung ändern".
void PickByNumber(TestMachine& t, std::string_view number, int month = 1) {
  ChooseMenuItem(t, month);
  ChooseMenuItem(t, 1);
  t.console.Type(number);
  t.console.Press({keys::Return, "j"});
}
enum Item { kReceiptNumber = 1, kReceiptDate, kAccount, kComment, kAmount, kFinish };
void Finish(TestMachine& t) {
  ChooseMenuItem(t, kFinish);
  t.console.Press("x");  // "Bitte Taste drücken ..."
}
void TypeConfirmed(TestMachine& t, std::string_view text) {
  t.console.Type(text);
  t.console.Press({keys::Return, "j"});
}

// Booking 1's receipt number changed to 99 and the change finished: VERW.DAT, KONTO.DAT and MONAT.DAT
// stay as they were before.
void ChangeTheReceiptNumberAlone(TestMachine& t, const std::map<std::string, std::string>& before) {
  PickByNumber(t, "1");
  ChooseMenuItem(t, kReceiptNumber);
  TypeConfirmed(t, "99");
  Finish(t);
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  for (const char* file : {"VERW.DAT", "KONTO.DAT", "MONAT.DAT"}) EXPECT_EQ(t.ReadFile(file), before.at(file)) << file;
}

TEST(ChangeBooking, FinishingWithoutChangesLeavesEveryByte) {
  struct Case {
    const char* name;
    void (*pick)(TestMachine&);
  };
  const Case cases[] = {
      {"by number", [](TestMachine& t) { PickByNumber(t, "2"); }},
      {"browsing", [](TestMachine& t) {
         ChooseMenuItem(t, 1);
         ChooseMenuItem(t, 2);
         t.console.Press({keys::Down, keys::Return});
       }},
      // Stored with a rate code its account no longer has and a date with points: both stay.
      {"rate code and date as stored", [](TestMachine& t) {
         FixtureBooking income = kIncome;
         income.rateCode = " 9";
         income.receiptDate = "2.1.92";
         t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(income) + BookingBytes(kExpense));
         PickByNumber(t, "1");
       }},
  };
  for (const auto& c : cases) {
    TestMachine t;
    WriteBooks(t);
    c.pick(t);  // keys, and its own books where it needs them
    const auto before = t.Snapshot();
    Finish(t);
    EXPECT_EQ(ChangeBooking(t), Next::MainMenu) << c.name;
    EXPECT_EQ(t.console.PendingKeys(), 0u) << c.name;
    EXPECT_EQ(t.Snapshot(), before) << c.name;
  }
}

TEST(ChangeBooking, AnInterruptedChangeWritesNothing) {
  TestMachine t;
  WriteBooks(t);
  const auto before = t.Snapshot();
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "100");
  ChooseMenuItem(t, kAccount);
  t.console.Press({keys::Down, keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));  // waits in the change menu
  EXPECT_EQ(t.console.Line(12, 4, 20), " ÄNDERUNG BEENDEN   ");
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(ChangeBooking, DateThenAccountShowsTheDateAndMovesBothAccountsAndTwiceTheCash) {
  TestMachine t;
  WriteBooks(t);
  PickByNumber(t, "1");
  ChooseMenuItem(t, kReceiptDate);
  TypeConfirmed(t, "150192");
  ChooseMenuItem(t, kAccount);
  t.console.Press({keys::Down, keys::Return});  // WAREN, an expense account
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  // The redrawn booking box carries the new date and the new account.
  EXPECT_EQ(t.console.Line(9, 42, 20), "BELEGDATUM  : 150192");
  EXPECT_EQ(t.console.Line(11, 42, 34), "KONTO       : WAREN               ");
  EXPECT_EQ(t.console.Line(13, 42, 22), "KONTENART   : AUSGABE ");

  TestMachine u;
  WriteBooks(u);
  PickByNumber(u, "1");
  ChooseMenuItem(u, kReceiptDate);
  TypeConfirmed(u, "150192");
  ChooseMenuItem(u, kAccount);
  u.console.Press({keys::Down, keys::Return});
  Finish(u);
  EXPECT_EQ(ChangeBooking(u), Next::MainMenu);
  // 500 - 115 (income taken back) - 115 (booked as expense): twice the amount.
  EXPECT_EQ(u.ReadFile("VERW.DAT"), Admin(" 270"));
  EXPECT_EQ(u.ReadFile("KONTO.DAT"),
            AccountHeaderBytes(" 3") + Account("ERLOESE", "EINNAHME", " 15", " 1000", " 2") +
                Account("WAREN", "AUSGABE", " 7", " 315", " 3") + kPorto);
  EXPECT_EQ(Record(u.ReadFile("MONAT.DAT"), 25, 1), Month("-125"));
  // 115.00 at 7 %: net 115 / 107 * 100 = 107.476.. -> 107.48, VAT 7.52.
  FixtureBooking changed{" JANUAR   ", " 12", "150192", "WAREN", " 3", "AUSGABE", " 7", " 115", " 7.52", " 107.48",
                  "BARVERKAUF", " 1", " 3"};
  EXPECT_EQ(u.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 2") + BookingBytes(changed) + BookingBytes(kExpense));
  EXPECT_EQ(u.console.Line(7, 4, 20), std::string(20, ' '));  // cleared: the main menu follows
}

TEST(ChangeBooking, AShorterDateOrCommentLeavesNothingOfTheOldOneInTheBox) {
  // The box shows what will be stored: a new value shorter than the old one blanks the whole field.
  struct Case {
    const char* name;
    Item item;
    std::vector<std::string> keys;
    int row;
    std::string shown;
  };
  const Case cases[] = {
      {"date 020192 to 0101", kReceiptDate, {"0", "1", "0", "1", keys::Return, "j"}, 9, "0101    "},
      {"comment BARVERKAUF to AB", kComment, {keys::Return, "a", "b", keys::Return, "j"}, 17, "AB" + std::string(18, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteBooks(t);
    PickByNumber(t, "1");
    ChooseMenuItem(t, c.item);
    for (const auto& key : c.keys) t.console.Press(key);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
    EXPECT_EQ(t.console.Line(c.row, 56, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    for (int col = 56; col < 56 + static_cast<int>(c.shown.size()); ++col) {
      EXPECT_EQ(t.console.At(c.row, col).fg, 7) << col;
      EXPECT_EQ(t.console.At(c.row, col).bg, 0) << col;
    }

    TestMachine u;
    WriteBooks(u);
    PickByNumber(u, "1");
    ChooseMenuItem(u, c.item);
    for (const auto& key : c.keys) u.console.Press(key);
    Finish(u);
    EXPECT_EQ(ChangeBooking(u), Next::MainMenu);
    const std::string stored = Record(u.ReadFile("BUCHJAN.DAT"), 129, 2);
    EXPECT_EQ(c.item == kReceiptDate ? stored.substr(16, 8) : stored.substr(100, 20), c.shown);
  }
}

TEST(ChangeBooking, AChangeThatMovesNoTotalKeepsTheTotalsExactly) {
  // Taking the amount out and putting it back must leave all three totals as they were, to the byte.
  TestMachine t;
  t.WriteFile("VERW.DAT", Admin(" .3"));
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 1") + Account("ERLOESE", "EINNAHME", " 15", " .3", " 2"));
  t.WriteFile("MONAT.DAT", MonthFile(" .3"));
  FixtureBooking income = kIncome;
  income.gross = " 115.1";
  income.vat = " 15.01";
  income.net = " 100.09";
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(income));
  const auto before = t.Snapshot();
  ChangeTheReceiptNumberAlone(t, before);
  income.receiptNumber = " 99";
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 1") + BookingBytes(income));
}

TEST(ChangeBooking, ARecordTheChangeDoesNotMoveKeepsItsStoredText) {
  // Totals stored without the blank of a number text (as a new start's "0" is): a change of the receipt
  // number gives VERW.DAT, the account and the month back as they were read, not as they would be
  // written anew.
  TestMachine t;
  WriteBooks(t, "500");
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 3") + Account("ERLOESE", "EINNAHME", " 15", "1115", " 2") + kWaren + kPorto);
  t.WriteFile("MONAT.DAT", MonthFile("105"));
  const auto before = t.Snapshot();
  ChangeTheReceiptNumberAlone(t, before);
}

TEST(ChangeBooking, FinalBoxShowsTheBookingAndTheNewCashBalance) {
  TestMachine t;
  WriteBooks(t);
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "20000");  // 200.00
  ChooseMenuItem(t, kFinish);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(7, 5, 26), "BUCHUNGSMONAT :  JANUAR   ");
  EXPECT_EQ(t.console.Line(9, 5, 26), "BUCHUNGSTAG   : 12-22-2026");
  EXPECT_EQ(t.console.Line(11, 5, 28), "BUCHUNGSNUMMER:            1");
  EXPECT_EQ(t.console.Line(13, 5, 31), "KASSENSTAND   :       585.00 DM");
  EXPECT_EQ(t.console.Line(18, 5, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(t.ReadFile("VERW.DAT"), Admin(" 585"));  // written before the key
}

TEST(ChangeBooking, RefusedAmountIsAskedAgainOnTheClearedWorkArea) {
  // Booking 2 is an expense of 10.00; after taking it back the cash is 510.
  TestMachine t;
  WriteBooks(t);
  PickByNumber(t, "2");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "51001");  // 510.01: one Pfennig too much
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(17, 5, 32), "Kassenbestand darf nicht negativ");
  EXPECT_EQ(t.console.Line(18, 5, 31), "werden. Buchung daher ungültig!");
  EXPECT_EQ(t.console.Line(19, 5, 23), "Bitte Taste drücken ...");

  TestMachine u;
  WriteBooks(u);
  PickByNumber(u, "2");
  ChooseMenuItem(u, kAmount);
  TypeConfirmed(u, "51001");
  u.console.Press("x");      // the refusal
  TypeConfirmed(u, "51000");  // 510.00 leaves exactly 0
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.console.Line(7, 4, 20), " BELEGNUMMER        ");  // back in the change menu
  EXPECT_EQ(u.console.Line(19, 56, 15), "      510.00 DM");
  EXPECT_EQ(u.console.Line(11, 42, 14), std::string(14, ' '));  // the booking box stays hidden
  EXPECT_EQ(u.console.At(11, 42).bg, 1);

  TestMachine w;
  WriteBooks(w);
  PickByNumber(w, "2");
  ChooseMenuItem(w, kAmount);
  TypeConfirmed(w, "51001");
  w.console.Press("x");
  TypeConfirmed(w, "51000");
  Finish(w);
  EXPECT_EQ(ChangeBooking(w), Next::MainMenu);
  EXPECT_EQ(w.ReadFile("VERW.DAT"), Admin(" 0"));
  EXPECT_EQ(Record(w.ReadFile("KONTO.DAT"), 49, 3), Account("WAREN", "AUSGABE", " 7", " 700", " 3"));
  EXPECT_EQ(Record(w.ReadFile("MONAT.DAT"), 25, 1), Month("-395"));
  // 510.00 at 7 %: net 476.635.. -> 476.64, VAT 33.36.
  FixtureBooking changed = kExpense;
  changed.gross = " 510";
  changed.vat = " 33.36";
  changed.net = " 476.64";
  EXPECT_EQ(Record(w.ReadFile("BUCHJAN.DAT"), 129, 3), BookingBytes(changed));
}

TEST(ChangeBooking, AmountOnAnExpenseThatNoAmountCanPassLeadsBackToTheChangeMenu) {
  // Cash 50: taking back the income of 115 leaves -65; on an expense account every amount is refused.
  TestMachine t;
  WriteBooks(t, " 50");
  const auto before = t.Snapshot();
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAccount);
  t.console.Press({keys::Down, keys::Return});  // WAREN, an expense account
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "0");
  t.console.Press("x");                         // the refusal
  ChooseMenuItem(t, kAccount);
  t.console.Press(keys::Return);                // ERLOESE again
  Finish(t);
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  EXPECT_EQ(t.Snapshot(), before);  // the amount stayed 115: nothing changed
}

TEST(ChangeBooking, FinishRefusesACashBalanceBelowZeroAndWritesNothing) {
  // Cash 200: income 115 moved to an expense account would leave 200 - 230 = -30.
  TestMachine t;
  WriteBooks(t, " 200");
  const auto before = t.Snapshot();
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAccount);
  t.console.Press({keys::Down, keys::Return});
  ChooseMenuItem(t, kFinish);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(17, 5, 32), "Kassenbestand darf nicht negativ");
  EXPECT_EQ(t.Snapshot(), before);

  // After the key the change menu is back; the account back to ERLOESE finishes with nothing written.
  TestMachine u;
  WriteBooks(u, " 200");
  PickByNumber(u, "1");
  ChooseMenuItem(u, kAccount);
  u.console.Press({keys::Down, keys::Return});
  ChooseMenuItem(u, kFinish);
  u.console.Press("x");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.console.Line(7, 4, 20), " BELEGNUMMER        ");
  EXPECT_EQ(u.console.Line(17, 5, 32), std::string(32, ' '));

  TestMachine w;
  WriteBooks(w, " 200");
  PickByNumber(w, "1");
  ChooseMenuItem(w, kAccount);
  w.console.Press({keys::Down, keys::Return});
  ChooseMenuItem(w, kFinish);
  w.console.Press("x");
  ChooseMenuItem(w, kAccount);
  w.console.Press(keys::Return);  // ERLOESE again
  Finish(w);
  EXPECT_EQ(ChangeBooking(w), Next::MainMenu);
  EXPECT_EQ(w.Snapshot(), before);
}

TEST(ChangeBooking, LookupThatFindsNothingBeepsAndChangesNothing) {
  struct Case {
    const char* name;
    std::string typed;
    int month;
    std::string januaryHeader;
  };
  const Case cases[] = {
      {"unknown number", "9", 1, " 2"},
      {"number with a fraction", "1.5", 1, " 2"},
      {"month without a booking file", "1", 3, " 2"},
      // Records 4 and 5 are beyond the end: their zero bytes would read as booking number 0.
      {"header claiming more bookings than the file holds", "", 1, " 4"},
  };
  for (const auto& c : cases) {
    TestMachine t;
    WriteBooks(t);
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(c.januaryHeader) + BookingBytes(kIncome) + BookingBytes(kExpense));
    const auto before = t.Snapshot();
    auto script = [&](TestMachine& m) {
      ChooseMenuItem(m, c.month);
      ChooseMenuItem(m, 1);
      m.console.Type(c.typed);
      m.console.Press(keys::Return);
    };
    script(t);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); })) << c.name;
    EXPECT_EQ(t.console.Beeps(), 1) << c.name;
    EXPECT_EQ(t.console.Line(10, 5, 30), "Buchungsnummer nicht gefunden.") << c.name;
    EXPECT_EQ(t.console.Line(11, 5, 23), "Bitte Taste drücken ...") << c.name;

    TestMachine u;
    WriteBooks(u);
    u.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(c.januaryHeader) + BookingBytes(kIncome) + BookingBytes(kExpense));
    script(u);
    u.console.Press("x");
    EXPECT_EQ(ChangeBooking(u), Next::MainMenu) << c.name;
    EXPECT_EQ(u.console.Line(10, 5, 30), std::string(30, ' ')) << c.name;
    EXPECT_EQ(u.Snapshot(), before) << c.name;
  }
}

TEST(ChangeBooking, DecliningTheQuestionChangesNothing) {
  TestMachine t;
  WriteBooks(t);
  const auto before = t.Snapshot();
  auto script = [](TestMachine& m) {
    ChooseMenuItem(m, 1);
    ChooseMenuItem(m, 1);
    m.console.Type("1");
    m.console.Press(keys::Return);
  };
  script(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(10, 5, 28), "Buchung ändern  (J)a  (N)ein");
  EXPECT_EQ(t.console.Line(7, 42, 20), "BELEGNUMMER :  12   ");

  TestMachine u;
  WriteBooks(u);
  script(u);
  u.console.Press("n");
  EXPECT_EQ(ChangeBooking(u), Next::MainMenu);
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(ChangeBooking, BrowsingStopsAtBothEndsAndIgnoresOtherKeys) {
  TestMachine t;
  WriteBooks(t);
  ChooseMenuItem(t, 1);
  ChooseMenuItem(t, 2);
  t.console.Press({keys::Up, "x", keys::Left, keys::Tab});  // on the first: a tone, the rest nothing
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.console.Line(7, 5, 24), "BITTE BUCHUNG AUSWÄHLEN.");
  EXPECT_EQ(t.console.Line(9, 5, 32), "Bitte mit Pfeiltasten ↑ ↓ suchen");
  EXPECT_EQ(t.console.Line(7, 56, 4), " 12 ");
  EXPECT_EQ(t.console.Line(19, 42, 29), "BETRAG      :       115.00 DM");

  TestMachine u;
  WriteBooks(u);
  ChooseMenuItem(u, 1);
  ChooseMenuItem(u, 2);
  u.console.Press({keys::Down, keys::Down, keys::Down});  // second booking, then two tones
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.console.Beeps(), 2);
  EXPECT_EQ(u.console.Line(7, 56, 4), " 13 ");
  EXPECT_EQ(u.console.Line(11, 56, 20), "WAREN               ");

  // A header that claims four bookings: browsing still ends at the last record the file holds.
  TestMachine v;
  WriteBooks(v);
  v.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 4") + BookingBytes(kIncome) + BookingBytes(kExpense));
  ChooseMenuItem(v, 1);
  ChooseMenuItem(v, 2);
  v.console.Press({keys::Down, keys::Down});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(v); }));
  EXPECT_EQ(v.console.Beeps(), 1);
  EXPECT_EQ(v.console.Line(11, 56, 20), "WAREN               ");

  // Return takes the booking at once: no question, the change menu follows.
  TestMachine w;
  WriteBooks(w);
  ChooseMenuItem(w, 1);
  ChooseMenuItem(w, 2);
  w.console.Press({keys::Down, keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(w); }));
  EXPECT_EQ(w.console.Line(7, 4, 20), " BELEGNUMMER        ");
  EXPECT_EQ(w.console.At(14, 30).bg, 1);
  EXPECT_EQ(w.console.Text(10, 25, 14), std::string(14, ' '));  // the browsing box is gone
}

TEST(ChangeBooking, BrowsingAMonthWithoutBookingsSaysSoAndChangesNothing) {
  for (const bool fileExists : {false, true}) {
    TestMachine t;
    WriteBooks(t);
    if (fileExists) t.WriteFile("BUCHMAE.DAT", BookingHeaderBytes(" 0"));
    const auto before = t.Snapshot();
    ChooseMenuItem(t, 3);
    ChooseMenuItem(t, 2);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
    EXPECT_EQ(t.console.Line(7, 5, 32), "Keine Buchungen in diesem Monat.");
    EXPECT_EQ(t.console.Line(9, 5, 23), "Bitte Taste drücken ...");
    EXPECT_EQ(t.console.Line(7, 40, 1), " ");  // no booking box

    TestMachine u;
    WriteBooks(u);
    if (fileExists) u.WriteFile("BUCHMAE.DAT", BookingHeaderBytes(" 0"));
    ChooseMenuItem(u, 3);
    ChooseMenuItem(u, 2);
    u.console.Press("x");
    EXPECT_EQ(ChangeBooking(u), Next::MainMenu);
    EXPECT_EQ(u.console.At(7, 5).bg, 1);
    EXPECT_EQ(u.Snapshot(), before);
  }
}

TEST(ChangeBooking, ReversalAndWriteBackPreferTheStoredAccountRecord) {
  // Two accounts named ERLOESE (records 2 and 4). The amount of booking 1 goes from 115 to 100.
  struct Case {
    const char* name;
    std::string storedRecord;
    std::string record2Total, record4Total, bookingRecord;
  };
  const Case cases[] = {
      {"stored record carries the name", " 2", " 1100", " 50", " 2"},
      {"stored record has another name: the last with the name", " 3", " 1115", " 35", " 4"},
  };
  for (const auto& c : cases) {
    TestMachine t;
    WriteBooks(t);
    t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 3") + kErloese + kWaren +
                                 Account("ERLOESE", "EINNAHME", " 15", " 50", " 2"));
    FixtureBooking income = kIncome;
    income.accountRecord = c.storedRecord;
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(income) + BookingBytes(kExpense));
    PickByNumber(t, "1");
    ChooseMenuItem(t, kAmount);
    TypeConfirmed(t, "10000");
    Finish(t);
    EXPECT_EQ(ChangeBooking(t), Next::MainMenu) << c.name;
    const std::string konto = t.ReadFile("KONTO.DAT");
    EXPECT_EQ(Record(konto, 49, 2), Account("ERLOESE", "EINNAHME", " 15", c.record2Total, " 2")) << c.name;
    EXPECT_EQ(Record(konto, 49, 3), kWaren) << c.name;
    EXPECT_EQ(Record(konto, 49, 4), Account("ERLOESE", "EINNAHME", " 15", c.record4Total, " 2")) << c.name;
    EXPECT_EQ(Record(t.ReadFile("BUCHJAN.DAT"), 129, 2).substr(44, 4), Field(c.bookingRecord, 4)) << c.name;
    EXPECT_EQ(t.ReadFile("VERW.DAT"), Admin(" 485")) << c.name;
  }
}

TEST(ChangeBooking, AccountNameNoLongerInTheChartLeavesTheAccountTotalsAlone) {
  TestMachine t;
  WriteBooks(t);
  FixtureBooking income = kIncome;
  income.accountName = "ALTKONTO";
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(income) + BookingBytes(kExpense));
  const std::string konto = t.ReadFile("KONTO.DAT");
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "10000");
  Finish(t);
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), konto);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), Admin(" 485"));
  EXPECT_EQ(Record(t.ReadFile("MONAT.DAT"), 25, 1), Month(" 90"));
  FixtureBooking changed = income;
  changed.gross = " 100";
  changed.vat = " 13.04";  // 100 / 115 * 100 = 86.956.. -> 86.96
  changed.net = " 86.96";
  EXPECT_EQ(Record(t.ReadFile("BUCHJAN.DAT"), 129, 2), BookingBytes(changed));
}

TEST(ChangeBooking, AccountItemWithoutAnyAccountEndsInTheBookingMenuWithNothingWritten) {
  // An amount already changed must not reach the files either.
  auto script = [](TestMachine& m) {
    PickByNumber(m, "1");
    ChooseMenuItem(m, kAmount);
    TypeConfirmed(m, "10000");
    ChooseMenuItem(m, kAccount);
  };
  TestMachine t;
  WriteBooks(t);
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 0"));
  script(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(12, 24, 27), "Noch keine Konten angelegt.");

  TestMachine u;
  WriteBooks(u);
  u.WriteFile("KONTO.DAT", AccountHeaderBytes(" 0"));
  const auto before = u.Snapshot();
  script(u);
  u.console.Press("x");  // the list's own message
  EXPECT_EQ(ChangeBooking(u), Next::BookingMenu);
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  for (int row = 6; row <= 21; ++row) EXPECT_EQ(u.console.Text(row, 3, 76), std::string(76, ' ')) << row;
  EXPECT_EQ(u.Snapshot(), before);
}

// An account total that the changed amount would take beyond its thirteen places: "ÄNDERUNG BEENDEN"
// refuses it with the limit named and writes nothing, though the cash balance would fit.
TEST(ChangeBooking, AnAccountTotalBeyondItsFieldIsRefused) {
  TestMachine t;
  t.WriteFile("VERW.DAT", Admin(" 900000"));
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 1") + Account("WAREN", "AUSGABE", " 0", " 999999999.99", " 1"));
  t.WriteFile("MONAT.DAT", MonthFile("-123456.7"));
  const FixtureBooking expense{" JANUAR   ", " 13", "050192", "WAREN", " 2", "AUSGABE", " 0", " 123456.7", " 0",
                               " 123456.7", "EINKAUF", " 1", " 1"};
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(expense));
  const auto before = t.Snapshot();
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "12345671");  // one Pfennig more
  ChooseMenuItem(t, kFinish);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(17, 5, 32), "Summe über 999,999,999.99 DM:   ");
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(ChangeBooking, CashNearTheLimitIsTakenFromTheReversalNotFromItsCutText) {
  // Cash 900,000 and an expense of 123,456.70: without the booking the cash is 1,023,456.70, beyond
  // the 999,999.99 of VERW.DAT's ten places.
  auto write = [](TestMachine& m) {
    m.WriteFile("VERW.DAT", Admin(" 900000"));
    m.WriteFile("KONTO.DAT", AccountHeaderBytes(" 1") + Account("WAREN", "AUSGABE", " 0", " 123476.7", " 1"));
    m.WriteFile("MONAT.DAT", MonthFile("-123456.7"));
    const FixtureBooking expense{" JANUAR   ", " 13", "050192", "WAREN", " 2", "AUSGABE", " 0", " 123456.7", " 0",
                          " 123456.7", "EINKAUF", " 1", " 1"};
    m.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(expense));
  };

  // 123,400.00 instead: the cash becomes 900,056.70.
  TestMachine t;
  write(t);
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "12340000");
  Finish(t);
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), Admin(" 900056.7"));
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 1") + Account("WAREN", "AUSGABE", " 0", " 123420", " 1"));
  EXPECT_EQ(Record(t.ReadFile("MONAT.DAT"), 25, 1), Month("-123400"));
  const FixtureBooking changed{" JANUAR   ", " 13", "050192", "WAREN", " 2", "AUSGABE", " 0", " 123400", " 0",
                        " 123400", "EINKAUF", " 1", " 1"};
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 1") + BookingBytes(changed));

  // 100.00 instead: 1,023,356.70 does not fit either, so "ÄNDERUNG BEENDEN" refuses it.
  TestMachine u;
  write(u);
  const auto before = u.Snapshot();
  PickByNumber(u, "1");
  ChooseMenuItem(u, kAmount);
  TypeConfirmed(u, "10000");
  ChooseMenuItem(u, kFinish);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.console.Line(17, 5, 31), "Kassenstand über 999,999.99 DM:");
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(ChangeBooking, FilesAreWrittenInTheirOrderEvenWhenOnlyTheWriteBackFindsAnAccount) {
  struct Case {
    const char* name;
    std::string storedAccount;
    void (*change)(TestMachine&);
  };
  const Case cases[] = {
      {"amount", "ERLOESE", [](TestMachine& t) {
         ChooseMenuItem(t, kAmount);
         TypeConfirmed(t, "10000");
       }},
      // The reversal finds no ALTKONTO and writes no account; the write-back books onto ERLOESE.
      {"account no longer in the chart, then chosen anew", "ALTKONTO", [](TestMachine& t) {
         ChooseMenuItem(t, kAccount);
         t.console.Press(keys::Return);
       }},
  };
  for (const auto& c : cases) {
    TestMachine t;
    WriteBooks(t);
    FixtureBooking income = kIncome;
    income.accountName = c.storedAccount;
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(income) + BookingBytes(kExpense));
    PickByNumber(t, "1");
    c.change(t);
    Finish(t);
    const auto written = DataFilesWrittenDuring(t.Dir(), [&] { EXPECT_EQ(ChangeBooking(t), Next::MainMenu); });
    EXPECT_EQ(written, (std::vector<std::string>{"VERW.DAT", "KONTO.DAT", "MONAT.DAT", "BUCHJAN.DAT"})) << c.name;
  }
  // The second case in bytes: the cash and the month keep theirs, ERLOESE gets the booking.
  TestMachine t;
  WriteBooks(t);
  const auto before = t.Snapshot();
  FixtureBooking income = kIncome;
  income.accountName = "ALTKONTO";
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(income) + BookingBytes(kExpense));
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAccount);
  t.console.Press(keys::Return);
  Finish(t);
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), before.at("VERW.DAT"));
  EXPECT_EQ(t.ReadFile("MONAT.DAT"), before.at("MONAT.DAT"));
  EXPECT_EQ(Record(t.ReadFile("KONTO.DAT"), 49, 2), Account("ERLOESE", "EINNAHME", " 15", " 1230", " 2"));
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 2") + BookingBytes(kIncome) + BookingBytes(kExpense));
}

TEST(ChangeBooking, ClosedMonthIsRefused) {
  TestMachine t;
  WriteBooks(t);
  t.WriteFile("MONAT.DAT", Month(" 105", " 1") + MonthFile(" 0").substr(25));
  ChooseMenuItem(t, 1);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
}

TEST(ChangeBooking, AnUnreadableVerwDatIsRefusedBeforeTheBookingIsAskedFor) {
  // VERW.DAT is a folder: the change goes on from its cash, so it is refused before the search, with
  // the file named, instead of reading a cash of 0 and failing only at the write.
  TestMachine t;
  WriteBooks(t);
  std::filesystem::remove(t.data.PathOf("VERW.DAT"));
  std::filesystem::create_directory(t.data.PathOf("VERW.DAT"));
  const auto before = t.Snapshot();
  ChooseMenuItem(t, 1);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
  EXPECT_EQ(t.console.Line(11, 12, 33), "Keine gewöhnliche Datei: VERW.DAT");

  TestMachine u;
  WriteBooks(u);
  std::filesystem::remove(u.data.PathOf("VERW.DAT"));
  std::filesystem::create_directory(u.data.PathOf("VERW.DAT"));
  ChooseMenuItem(u, 1);
  u.console.Press("x");  // the failure's key; nothing is asked after it
  EXPECT_EQ(ChangeBooking(u), Next::MainMenu);
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(ChangeBooking, FailedWriteIsShownAndTheMainMenuFollows) {
  // The write of VERW.DAT, the first of the batch, fails with a full disk.
  const auto failVerw = [](const FileCall& call) { return call.IsWrite() && call.file == "VERW.DAT"; };
  TestMachine t;
  WriteBooks(t);
  const auto before = t.Snapshot();
  PickByNumber(t, "1");
  ChooseMenuItem(t, kAmount);
  TypeConfirmed(t, "20000");
  ChooseMenuItem(t, kFinish);
  t.console.Press("x");
  {
    FaultInjection full(t.Dir(), FaultInjection::FailWhere(failVerw, ENOSPC));
    EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  }
  EXPECT_EQ(t.console.PendingKeys(), 0u);  // one key for the failure, none for "Bitte Taste drücken"
  EXPECT_EQ(t.console.Line(10, 12, 32), std::string(32, ' '));
  EXPECT_EQ(t.Snapshot(), before);

  TestMachine u;
  WriteBooks(u);
  PickByNumber(u, "1");
  ChooseMenuItem(u, kAmount);
  TypeConfirmed(u, "20000");
  ChooseMenuItem(u, kFinish);
  FaultInjection full(u.Dir(), FaultInjection::FailWhere(failVerw, ENOSPC));
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
}

// --- The final records of a change, computed without the files: the records each kind of change
// stores, and those it gives back as read.

std::string Amount(Money m) {
  const std::int64_t p = m.InPfennig() < 0 ? -m.InPfennig() : m.InPfennig();
  const std::string cents = std::to_string(100 + p % 100).substr(1);
  return (m.InPfennig() < 0 ? "-" : "") + std::to_string(p / 100) + "." + cents;
}

// One line per record in the order they are put.
std::string Described(const ChangedRecords& r, int month) {
  std::string out = r.admin ? "VERW " + Amount(r.admin->cashBalance) : std::string("VERW as read");
  for (const auto& w : r.accounts) {
    out += " | KONTO " + std::to_string(w.recordNumber) + " ";
    out += w.account ? w.account->name + " " + w.account->type + " " + Amount(w.account->total) : std::string("as read");
  }
  out += " | MONAT " + std::to_string(month) + " " + (r.status ? Amount(r.status->movement) : std::string("as read"));
  out += " | BUCHUNG " + r.booking.accountName + " " + std::to_string(r.booking.accountRecord) + " " +
         r.booking.rateCode + " " + Amount(r.booking.gross);
  return out;
}

TEST(ChangedRecords, EachKindOfChangeStoresWhatItMovesAndGivesBackTheRest) {
  // Cash 500; ERLOESE (record 2, income) 1115, WAREN (3, expense) 200, ZINSEN (4, income) 50 with rate
  // code 5; January moved +105, February -5.
  BooksBeforeChange books;
  books.admin.admin = AdminRecord{3, Money::Dm(500), "92"};
  books.accounts.accounts = {AccountRecord{"ERLOESE", "EINNAHME", " 15", Money::Dm(1115), " 2"},
                             AccountRecord{"WAREN", "AUSGABE", " 7", Money::Dm(200), " 3"},
                             AccountRecord{"ZINSEN", "EINNAHME", " 15", Money::Dm(50), " 5"}};
  books.months.months[0].movement = Money::Dm(105);
  books.months.months[1].movement = Money::Dm(-5);
  auto booking = [](int month, int accountRecord, const AccountRecord& account, Money gross) {
    BookingValues v;
    v.month = BookingMonthOf(month);
    v.accountRecordNumber = accountRecord;
    v.account = account;
    v.account.total = Money();
    v.gross = gross;
    v.bookingNumber = 1;
    return v;
  };
  const AccountRecord& erloese = books.accounts.accounts[0];
  const AccountRecord& waren = books.accounts.accounts[1];
  const AccountRecord& zinsen = books.accounts.accounts[2];
  struct Case {
    const char* name;
    BookingValues original, current;
    std::string expected;
  };
  const BookingValues income = booking(1, 2, erloese, Money::Dm(115));
  BookingValues smaller = income, toZinsen = income, toWaren = income;
  smaller.gross = Money::Dm(100);
  toZinsen.accountRecordNumber = 4;
  toZinsen.account = zinsen;
  toWaren.accountRecordNumber = 3;
  toWaren.account = waren;
  const BookingValues february = booking(2, 3, waren, Money::Dm(5));
  BookingValues februaryMore = february;
  februaryMore.gross = Money::Dm(8);
  const Case cases[] = {
      {"same account, smaller amount", income, smaller,
       "VERW 485.00 | KONTO 2 ERLOESE EINNAHME 1100.00 | MONAT 1 90.00 | BUCHUNG ERLOESE 2  2 100.00"},
      // The cash and the month do not move; the rate code is the new account's.
      {"other account of the same type", income, toZinsen,
       "VERW as read | KONTO 2 ERLOESE EINNAHME 1000.00 | KONTO 4 ZINSEN EINNAHME 165.00 | MONAT 1 as read"
       " | BUCHUNG ZINSEN 4  5 115.00"},
      {"other month", february, februaryMore,
       "VERW 497.00 | KONTO 3 WAREN AUSGABE 203.00 | MONAT 2 -8.00 | BUCHUNG WAREN 3  3 8.00"},
      // Income taken out and the same amount spent: twice the amount off the cash and the month.
      {"to an account of the other type", income, toWaren,
       "VERW 270.00 | KONTO 2 ERLOESE EINNAHME 1000.00 | KONTO 3 WAREN AUSGABE 315.00 | MONAT 1 -125.00"
       " | BUCHUNG WAREN 3  3 115.00"},
  };
  for (const Case& c : cases) {
    BookingChange change = BeginChange(books, c.original, 2);
    change.current = c.current;
    const ChangedRecords records = ComputeChangedRecords(books, change);
    EXPECT_EQ(records.refusal, ChangeRefusal::None) << c.name;
    EXPECT_TRUE(records.changed) << c.name;
    EXPECT_EQ(Described(records, c.current.month.month), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace talkas::test

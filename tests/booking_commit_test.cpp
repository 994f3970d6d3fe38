#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/number_text.h"
#include "main/bookings/booking_commit.h"
#include "main/bookings/booking_entry.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"
#include "support/files_written.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The values of a booking as the entry steps leave them, for January, on the account in record 2.
BookingValues ValuesFor(const FixtureAccount& account, Money gross, Money cash = Money()) {
  BookingValues v;
  v.month = BookingMonthOf(1);
  v.admin.cashBalance = cash;
  v.admin.bookingYear = "92 ";
  v.bookingNumber = 1;
  v.accountRecordNumber = 2;
  v.account = AccountRecord::Decode(AccountBytes(account));
  v.receiptNumber = ReceiptNumber::Whole(4);
  v.receiptDate = "020192";
  v.comment = "X";
  v.gross = gross;
  return v;
}

// Bytes 62 to 100 of a booking record: gross, VAT and net amount.
std::string AmountFields(std::string_view record) { return std::string(record.substr(61, 39)); }
std::string Record(const std::string& file, int n) { return file.substr(static_cast<std::size_t>(n - 1) * 129, 129); }

TEST(VatSplit, StoredNumberTexts) {
  struct Case {
    std::int64_t grossPfennig;
    const char* rate;
    const char* grossText;
    const char* vatText;
    const char* netText;
  };
  const Case cases[] = {
      {11500, " 15", " 115", " 15", " 100"},
      {1000, " 7", " 10", " .65", " 9.35"},
      {100, " 15", " 1", " .13", " .87"},
      {1234, " 0", " 12.34", " 0", " 12.34"},
      {2, " 0", " .02", " 0", " .02"},  // rate 0: the net is the gross
      {107, " 7", " 1.07", " .07", " 1"},
      {1070, " 7", " 10.7", " .7", " 10"},
      {9999, " 15", " 99.99", " 13.04", " 86.95"},
      {12345678, " 15", " 123456.78", " 16103.06", " 107353.72"},  // every Pfennig kept
      {99999999, " 16", " 999999.99", " 137931.03", " 862068.96"},   // the largest cash there is
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.grossText) + " at" + tc.rate);
    TestMachine t;
    BookingFixture f;
    FixtureAccount account = IncomeAccount15();
    account.rateText = tc.rate;
    f.accounts = {account};
    f.WriteTo(t);
    t.console.Press({"j", "n"});
    EXPECT_EQ(CommitBooking(t, ValuesFor(account, Money::Pfennig(tc.grossPfennig))), AfterBooking::BookingMenu);
    EXPECT_EQ(AmountFields(Record(t.ReadFile("BUCHJAN.DAT"), 2)),
              Field(tc.grossText, 13) + Field(tc.vatText, 13) + Field(tc.netText, 13));
  }
}

TEST(VatSplit, Values) {
  EXPECT_EQ(SplitVat(Money::Dm(115), ParseRateText(" 15  ")).net, Money::Dm(100));
  EXPECT_EQ(SplitVat(Money::Dm(115), ParseRateText(" 15  ")).vat, Money::Dm(15));
  EXPECT_EQ(SplitVat(Money::Dm(10), ParseRateText(" 7   ")).vat, Money::Pfennig(65));
  EXPECT_EQ(SplitVat(Money::Dm(10), ParseRateText(" 7   ")).net, Money::Pfennig(935));
  EXPECT_EQ(SplitVat(Money::Dm(1), ParseRateText(" 15")).vat, Money::Pfennig(13));
  EXPECT_EQ(SplitVat(Money::Dm(1), ParseRateText(" 15")).net, Money::Pfennig(87));
  EXPECT_EQ(SplitVat(Money::Pfennig(750), ParseRateText("")).net, Money::Pfennig(750));  // an empty rate text reads as 0
  EXPECT_EQ(SplitVat(Money::Pfennig(750), ParseRateText("")).vat, Money());
}

TEST(BookingCommit, FourFilesByteForByteAndTheNextBookingContinues) {
  TestMachine t;
  BookingFixture f;
  f.cash = " 20";
  f.year = "91 ";
  f.accounts = {IncomeAccount15(" 50"), ExpenseAccount7(" 10")};
  f.WriteTo(t);
  const std::string texte = t.ReadFile("TEXTE.DAT");
  const std::string mwst = t.ReadFile("MWST.DAT");

  t.console.Press(keys::Return);  // Januar
  PressBookingKeys(t, {.accountDowns = 0, .receipt = "007", .date = "1.1.92", .newComment = "kasse",
                       .amount = "11500"});
  t.console.Press("j");  // Buchung O.K.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  // The stored booking's number and the new balance are on the screen with the question.
  EXPECT_EQ(t.console.Line(11, 5, 28), "BUCHUNGSNUMMER:            1");
  EXPECT_EQ(t.console.Line(13, 5, 31), "KASSENSTAND   :       135.00 DM");
  EXPECT_EQ(t.console.Line(17, 5, 27), "Weitere Buchungen im selben");
  EXPECT_EQ(t.console.Line(18, 5, 27), "Monat?  (J)a  (N)ein       ");
  EXPECT_TRUE(t.console.At(18, 14).blink);

  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 1", " 135", "91 "));
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 2") +
                                         AccountBytes({"WARENVERKAUF", "EINNAHME", " 15", " 165", " 2"}) +
                                         AccountBytes(ExpenseAccount7(" 10")));
  std::string monat = f.MonthFile();
  monat.replace(0, 25, MonthBytes(" 0", " 115"));
  EXPECT_EQ(t.ReadFile("MONAT.DAT"), monat);
  const FixtureBooking first{" JANUAR   ", " 7",    "1.1.92", "WARENVERKAUF", " 2", "EINNAHME", " 15",
                             " 115",       " 15",   " 100",   "KASSE",        " 1", " 2"};
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 1") + BookingBytes(first));
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), texte);
  EXPECT_EQ(t.ReadFile("MWST.DAT"), mwst);

  // Yes to "Weitere Buchungen": the next booking of January gets number 2, on the expense account.
  TestMachine u;
  f.WriteTo(u);
  u.console.Press(keys::Return);
  PressBookingKeys(u, {.receipt = "007", .date = "1.1.92", .newComment = "kasse", .amount = "11500"});
  u.console.Press({"j", "j"});
  PressBookingKeys(u, {.accountDowns = 1, .receipt = "999999", .date = "020192", .textDowns = 1, .amount = "1000"});
  u.console.Press({"j", "n"});
  EXPECT_EQ(EnterBooking(u), Next::BookingMenu);
  const FixtureBooking second{" JANUAR   ", "999999", "020192", "BUEROBEDARF", " 3", "AUSGABE", " 7",
                              " 10",        " .65",   " 9.35",  "----------",  " 2", " 3"};
  EXPECT_EQ(u.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 2") + BookingBytes(first) + BookingBytes(second));
  EXPECT_EQ(u.ReadFile("VERW.DAT"), AdminBytes(" 2", " 125", "91 "));
  monat.replace(0, 25, MonthBytes(" 0", " 105"));
  EXPECT_EQ(u.ReadFile("MONAT.DAT"), monat);
  EXPECT_EQ(u.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 2") +
                                         AccountBytes({"WARENVERKAUF", "EINNAHME", " 15", " 165", " 2"}) +
                                         AccountBytes({"BUEROBEDARF", "AUSGABE", " 7", " 20", " 3"}));
  EXPECT_EQ(u.console.Line(12, 3, 76), std::string(76, ' '));
}

TEST(BookingCommit, FieldsReadFromNowhereAreStoredBlank) {
  // Without MONAT.DAT the month's record reads as zero bytes: its closed flag and reserved field go back
  // blank. An account holding zero bytes in its rate text and code (one created without MWST.DAT by an
  // earlier version) gives a booking with blank rate fields, and its own record gets them blank too.
  TestMachine t;
  BookingFixture().WriteTo(t);
  std::filesystem::remove(t.data.PathOf("MONAT.DAT"));
  const std::string zeroRates =
      Field("BANK", 20) + Field("EINNAHME", 8) + std::string(5, '\0') + Field(" 5", 13) + std::string(3, '\0');
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 1") + zeroRates);
  t.console.Press(keys::Return);  // Januar
  PressBookingKeys(t, {.amount = "10000"});
  t.console.Press({"j", "n"});
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);

  EXPECT_EQ(t.ReadFile("MONAT.DAT"), MonthBytes("", " 100"));
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 1") + AccountBytes({"BANK", "EINNAHME", "", " 105", ""}));
  const std::string month = t.ReadFile("BUCHJAN.DAT");
  ASSERT_EQ(month.size(), 2u * 129u);
  const std::string booking = Record(month, 2);
  EXPECT_EQ(booking, BookingBytes({" JANUAR   ", " 1", "010192", "BANK", " 2", "EINNAHME", "", " 100", " 0",
                                   " 100", "BAR", " 1", ""}));
  EXPECT_EQ(booking.substr(56, 5), "     ");  // bytes 57-61, the rate text
  EXPECT_EQ(booking.substr(126, 3), "   ");   // bytes 127-129, the rate code
}

TEST(BookingCommit, OnlyTheCountersOfVerwDatAreWritten) {
  TestMachine t;
  BookingFixture f;
  f.accounts = {IncomeAccount15()};
  f.WriteTo(t);
  std::string verw = AdminBytes(" 41", " 7.5", "");
  verw.replace(16, 3, std::string("9\0\x01", 3));  // whatever the year bytes hold stays
  t.WriteFile("VERW.DAT", verw);
  BookingValues v = ValuesFor(IncomeAccount15(), Money::Pfennig(250), Money::Pfennig(750));
  v.bookingNumber = 42;
  t.console.Press({"j", "n"});
  CommitBooking(t, v);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), Field(" 42", 6) + Field(" 10", 10) + std::string("9\0\x01", 3));
}

TEST(BookingCommit, DamagedCountInTheMonthFileNeverOverwritesAStoredBooking) {
  // Two bookings stored; the header claims -1, 1E+30 or 2.5 bookings: the new one goes after them.
  for (const char* damaged : {"-1", "1E+30", " 2.5"}) {
    SCOPED_TRACE(damaged);
    TestMachine t;
    BookingFixture f;
    f.accounts = {IncomeAccount15()};
    f.WriteTo(t);
    const std::string stored = std::string(129, 'a') + std::string(129, 'b');
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(damaged) + stored);
    t.console.Press({"j", "n"});
    CommitBooking(t, ValuesFor(IncomeAccount15(), Money::Dm(1)));
    const std::string file = t.ReadFile("BUCHJAN.DAT");
    ASSERT_EQ(file.size(), 4u * 129u);
    EXPECT_EQ(file.substr(0, 6), Field(" 3", 6));
    EXPECT_EQ(file.substr(129, 258), stored);
  }
}

TEST(CashRule, ExpensesDownToZeroAndIncomeWithoutCheck) {
  struct Case {
    const char* cash;
    bool expense;
    const char* typed;
    const char* newCash;  // nullptr: refused
  };
  const Case cases[] = {
      {" 100", true, "10000", " 0"},
      {" 100", true, "10001", nullptr},
      {" 0", false, "5000", " 50"},
      {" 0", true, "0", " 0"},  // a booking of 0.00 DM is accepted
      {" 0", true, "1", nullptr},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.cash) + (tc.expense ? " - " : " + ") + tc.typed);
    TestMachine t;
    BookingFixture f;
    f.cash = tc.cash;
    f.accounts = {IncomeAccount15(), ExpenseAccount7()};
    f.WriteTo(t);
    const auto before = t.Snapshot();
    t.console.Press(keys::Return);
    PressBookingKeys(t, {.accountDowns = tc.expense ? 1 : 0, .amount = tc.typed});
    t.console.Press("j");
    if (tc.newCash) {
      t.console.Press("n");
      EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
      EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 1", tc.newCash));
      continue;
    }
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
    EXPECT_EQ(t.console.Line(17, 5, 32), "Kassenbestand darf nicht negativ");
    EXPECT_EQ(t.console.Line(18, 5, 31), "werden. Buchung daher ungültig!");
    EXPECT_EQ(t.console.Line(19, 5, 23), "Bitte Taste drücken ...");
    EXPECT_EQ(t.console.At(17, 5).fg, 4);
    EXPECT_EQ(t.console.At(17, 5).bg, 7);
    EXPECT_EQ(t.Snapshot(), before);

    TestMachine u;
    f.WriteTo(u);
    u.console.Press(keys::Return);
    PressBookingKeys(u, {.accountDowns = 1, .amount = tc.typed});
    u.console.Press({"j", "x"});
    EXPECT_EQ(EnterBooking(u), Next::BookingMenu);
    EXPECT_EQ(u.Snapshot(), before);
    EXPECT_EQ(u.console.Line(17, 3, 76), std::string(76, ' '));
  }
}

TEST(BookingCommit, NoAtBuchungOkWritesNothing) {
  TestMachine t;
  BookingFixture f;
  f.accounts = {IncomeAccount15()};
  f.WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);
  PressBookingKeys(t, {});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  EXPECT_EQ(t.console.Line(18, 5, 26), "Buchung O.K.  (J)a  (N)ein");
  EXPECT_TRUE(t.console.At(18, 20).blink);

  TestMachine u;
  f.WriteTo(u);
  u.console.Press(keys::Return);
  PressBookingKeys(u, {});
  u.console.Press("n");
  EXPECT_EQ(EnterBooking(u), Next::BookingMenu);
  EXPECT_EQ(u.Snapshot(), before);
  EXPECT_EQ(u.console.Line(11, 3, 76), std::string(76, ' '));
  EXPECT_EQ(u.console.At(11, 10).bg, 1);
}

TEST(BookingCommit, BalanceTooLongForVerwDatIsRefused) {
  TestMachine t;
  BookingFixture f;
  f.cash = " 999999.99";
  f.accounts = {IncomeAccount15()};
  f.WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);
  PressBookingKeys(t, {.amount = "1"});  // one Pfennig beyond the ten places of VERW.DAT
  t.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  EXPECT_EQ(t.console.Line(17, 5, 32), "Kassenstand über 999,999.99 DM: ");
  EXPECT_EQ(t.console.Line(18, 5, 32), "Buchung daher ungültig!         ");
  EXPECT_EQ(t.console.Line(19, 5, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(BookingCommit, FailedWriteIsShownAndNotReportedAsDone) {
  TestMachine t;
  BookingFixture f;
  f.accounts = {IncomeAccount15()};
  f.WriteTo(t);
  std::filesystem::remove(t.data.PathOf("VERW.DAT"));
  std::filesystem::create_directory(t.data.PathOf("VERW.DAT"));
  const std::string konto = t.ReadFile("KONTO.DAT");
  t.console.Press("j");
  t.console.Checkpoint([&] {
    ExpectText(t.console, 10, 12, "FEHLER BEIM SCHREIBEN DER DATEN!");
    EXPECT_EQ(t.ReadFile("KONTO.DAT"), konto);
    EXPECT_FALSE(t.Exists("BUCHJAN.DAT"));
  });
  t.console.Press("x");  // no "Weitere Buchungen" question follows the failure
  EXPECT_EQ(CommitBooking(t, ValuesFor(IncomeAccount15(), Money::Dm(5))), AfterBooking::BookingMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

TEST(BookingCommit, TheFourFilesAreWrittenOneAfterTheOtherInTheirOrder) {
  struct Case {
    int month;
    FixtureAccount account;
    const char* bookingFile;
  };
  for (const auto& c : {Case{1, IncomeAccount15(), "BUCHJAN.DAT"}, Case{3, ExpenseAccount7(), "BUCHMAE.DAT"}}) {
    TestMachine t;
    BookingFixture f;
    f.cash = " 500";
    f.accounts = {c.account};
    f.WriteTo(t);
    BookingValues values = ValuesFor(c.account, Money::Dm(5), Money::Dm(500));
    values.month = BookingMonthOf(c.month);
    t.console.Press({"j", "n"});
    const auto written = DataFilesWrittenDuring(t.Dir(), [&] { CommitBooking(t, values); });
    EXPECT_EQ(written, (std::vector<std::string>{"VERW.DAT", "KONTO.DAT", "MONAT.DAT", c.bookingFile}))
        << c.bookingFile;
  }
}

TEST(AmountEntry, PfennigAndItsEcho) {
  struct Case {
    const char* typed;
    Money gross;
    const char* shown;
  };
  const Case cases[] = {
      {"12345", Money::Pfennig(12345), "      123.45 DM"},
      {"1.5", Money::Pfennig(2), "        0.02 DM"},  // a typed point: rounded to a whole Pfennig
      {"1.4", Money::Pfennig(1), "        0.01 DM"},
      {"", Money(), "        0.00 DM"},
      {"123456789", Money::Pfennig(123456789), "1,234,567.89 DM"},  // nine digits, every Pfennig kept
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.typed);
    TestMachine t;
    BookingValues values;
    t.console.Type(tc.typed);
    t.console.Press({keys::Return, "j"});
    EnterAmount(t, values);
    EXPECT_EQ(values.gross, tc.gross);
    if (tc.shown) {
      EXPECT_EQ(t.console.Line(19, 56, 15), tc.shown);
    }
  }

  TestMachine t;
  BookingValues values;
  t.console.Type("250");
  t.console.Press({keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterAmount(t, values); }));
  EXPECT_EQ(t.console.Line(17, 5, 18), "Betrag eingeben ->");
  EXPECT_EQ(t.console.Line(18, 5, 15), "        2.50 DM");
  EXPECT_EQ(t.console.Line(19, 5, 26), "Eingabe O.K.  (J)a  (N)ein");

  TestMachine u;
  u.console.Type("250");
  u.console.Press({keys::Return, "n"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterAmount(u, values); }));
  EXPECT_EQ(u.console.Line(18, 5, 18), ">         <       ");
  EXPECT_EQ(u.console.Line(19, 5, 26), std::string(26, ' '));
  EXPECT_EQ(values.gross, Money());
}

}  // namespace
}  // namespace talkas::test

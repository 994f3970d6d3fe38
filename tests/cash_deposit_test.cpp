#include <gtest/gtest.h>

#include "main/bookings/booking_steps.h"
#include "support/booking_fixture.h"
#include "support/files_written.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

class CashDeposit : public ::testing::Test {
 protected:
  void SetUp() override {
    BookingFixture f;
    f.lastBookingNumber = " 17";
    f.cash = " 100";
    f.movements[0] = " 80";
    f.accounts = {IncomeAccount15(" 80")};
    f.WriteTo(t);
    t.WriteFile("BUCHJAN.DAT",
                BookingHeaderBytes(" 1") + BookingBytes({" JANUAR   ", " 1", "010192", "WARENVERKAUF", " 2",
                                                         "EINNAHME", " 15", " 80", " 10.43", " 69.57", "X", " 17",
                                                         " 2"}));
    before = t.Snapshot();
  }

  // Every file but VERW.DAT is as it was; VERW.DAT holds the new balance between the bytes as read.
  void ExpectOnlyTheBalance(std::string_view newCash) {
    auto after = t.Books();
    EXPECT_EQ(after["VERW.DAT"], Field(" 17", 6) + Field(newCash, 10) + "92 ");
    after.erase("VERW.DAT");
    auto expected = before;
    expected.erase("VERW.DAT");
    expected.erase("PROTOKOLL.LOG");  // the cases run one after the other on the same books
    EXPECT_EQ(after, expected);
  }

  TestMachine t;
  std::map<std::string, std::string> before;
};

TEST_F(CashDeposit, RaisesTheBalanceOnly) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {"250", " 102.5", "Neuer Kassenstand:       102.50 DM"},
      {"12.5", " 100.13", "Neuer Kassenstand:       100.13 DM"},  // a typed point: rounded to a whole Pfennig
      {"", " 100", "Neuer Kassenstand:       100.00 DM"},       // 0 writes the balance back unchanged
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.typed);
    SetUp();
    t.console.Type(tc.typed);
    t.console.Press(keys::Return);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
    EXPECT_EQ(t.console.Line(12, 27, 34), tc.shown);
    EXPECT_EQ(t.console.Line(14, 27, 26), "Eingabe O.K.  (J)a  (N)ein");
    EXPECT_TRUE(t.console.At(14, 42).blink);
    EXPECT_EQ(t.Snapshot(), before);  // nothing before the answer

    SetUp();
    t.console.Type(tc.typed);
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(DepositCash(t), Next::MainMenu);
    ExpectOnlyTheBalance(tc.stored);
    EXPECT_EQ(t.console.Line(10, 25, 49), std::string(49, ' '));
    EXPECT_EQ(t.console.At(10, 30).bg, 1);
  }
}

TEST(CashDepositAsRead, TheLastBookingNumberAndTheYearGoBackAsTheirText) {
  // "0" of a new start stays "0", not the number text " 0"; without VERW.DAT both read as empty texts
  // and go back blank.
  struct Case {
    const char* name;
    std::string stored;  // VERW.DAT before; empty for no file
    std::string after;
  };
  const Case cases[] = {
      {"after a new start", Field("0", 6) + Field(" 1", 10) + "92 ", Field("0", 6) + Field(" 3.5", 10) + "92 "},
      {"no VERW.DAT", "", Field("", 6) + Field(" 2.5", 10) + Field("", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    if (!c.stored.empty()) t.WriteFile("VERW.DAT", c.stored);
    t.console.Type("250");
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(DepositCash(t), Next::MainMenu);
    EXPECT_EQ(t.ReadFile("VERW.DAT"), c.after);
  }
}

TEST_F(CashDeposit, WritesVerwDatAlone) {
  t.console.Type("250");
  t.console.Press({keys::Return, "j"});
  const auto written = DataFilesWrittenDuring(t.Dir(), [&] { EXPECT_EQ(DepositCash(t), Next::MainMenu); });
  EXPECT_EQ(written, std::vector<std::string>{"VERW.DAT"});
}

TEST_F(CashDeposit, Layout) {
  EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
  EXPECT_EQ(t.console.Line(6, 25, 39), "┌─────────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(16, 25, 39), "└─────────────────────────────────────┘");
  EXPECT_EQ(t.console.Line(7, 27, 34), "Alter Kassenstand:       100.00 DM");
  EXPECT_EQ(t.console.Line(9, 27, 27), "Bitte geben Sie den Kassen-");
  EXPECT_EQ(t.console.Line(10, 27, 28), "zugang an:      >          <");
  EXPECT_EQ(t.console.CursorRow(), 10);
  EXPECT_EQ(t.console.CursorColumn(), 44);
}

TEST_F(CashDeposit, DeclinedAsksAgainFromAFreshBox) {
  t.console.Type("500");
  t.console.Press({keys::Return, "N"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
  EXPECT_EQ(t.console.Line(7, 27, 34), "Alter Kassenstand:       100.00 DM");
  EXPECT_EQ(t.console.Line(10, 27, 28), "zugang an:      >          <");
  EXPECT_EQ(t.console.Line(12, 27, 34), std::string(34, ' '));
  EXPECT_EQ(t.console.Line(14, 27, 26), std::string(26, ' '));
  EXPECT_EQ(t.Snapshot(), before);

  SetUp();
  t.console.Type("500");
  t.console.Press({keys::Return, "n"});
  t.console.Type("250");
  t.console.Press({keys::Return, "j"});
  DepositCash(t);
  ExpectOnlyTheBalance(" 102.5");
}

TEST_F(CashDeposit, BalanceTooLongForVerwDatIsAskedAgain) {
  t.WriteFile("VERW.DAT", AdminBytes(" 17", " 999999"));
  t.console.Type("100");  // 1,000,000.00 DM: one Pfennig beyond the ten places
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
  EXPECT_EQ(t.console.Line(14, 27, 31), "Kassenstand über 999,999.99 DM.");
  EXPECT_EQ(t.console.Line(15, 27, 23), "Bitte Taste drücken ...");

  SetUp();
  t.WriteFile("VERW.DAT", AdminBytes(" 17", " 999999"));
  t.console.Type("100");
  t.console.Press({keys::Return, "x"});
  t.console.Type("99");
  t.console.Press({keys::Return, "j"});
  DepositCash(t);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 17", " 999999.99"));
}

TEST_F(CashDeposit, BalanceAsReadTooLongEndsTheDialogInsteadOfAskingForEver) {
  // Nine digits without the leading blank: 123,456,789 DM is beyond 999,999.99 even with 0 added.
  t.WriteFile("VERW.DAT", Field(" 17", 6) + "123456789 " + "92 ");
  before = t.Snapshot();
  t.console.Press({keys::Return, "x"});  // 0 DM, the key after the message
  EXPECT_EQ(DepositCash(t), Next::MainMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Line(14, 25, 49), std::string(49, ' '));
  EXPECT_EQ(t.console.At(14, 30).bg, 1);
}

}  // namespace
}  // namespace talkas::test

// Esc and F10 leave every dialog before its final question for the dialog's menu with nothing written,
// and count as "n" at a question; F1 shows the keys of the place and puts the screen back as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "closing/closing_program.h"
#include "main/accounts/account_menu.h"
#include "main/admin/new_start.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/cash_count.h"
#include "main/bookings/cash_deposit.h"
#include "main/main_program.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"
#include "support/writing_places.h"

namespace talkas::test {
namespace {

using Keys = std::vector<std::string>;

Keys Typed(std::string_view text, Keys after = {keys::Return, "j"}) {
  Keys out;
  for (char ch : text) out.emplace_back(1, ch);
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

// The keys of the first `count` steps, one after the other.
Keys FirstSteps(const std::vector<Keys>& steps, std::size_t count) {
  Keys out;
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), steps[i].begin(), steps[i].end());
  return out;
}

void PressAll(TestMachine& t, const Keys& keys) {
  for (const auto& key : keys) t.console.Press(key);
}

void ExpectWorkAreaCleared(const TestMachine& t, const std::string& what) {
  for (int row = 6; row <= 21; ++row) {
    EXPECT_EQ(t.console.Line(row, 3, 76), std::string(76, ' ')) << what << ", row " << row;
    EXPECT_EQ(t.console.At(row, 40).bg, 1) << what << ", row " << row;
  }
}

const std::string kEscapes[] = {keys::Escape, keys::F10};

void WriteBookingBooks(TestMachine& t) {
  BookingFixture f;
  f.cash = " 500";
  f.accounts = {IncomeAccount15(" 50"), ExpenseAccount7(" 10")};
  f.texts = {"----------", "BARVERKAUF"};
  f.WriteTo(t);
}

struct EscapeCase {
  std::string name;
  Keys keys;  // the escape comes after them
};

struct EscapingDialog {
  Next (*run)(Machine&);
  Next menu;  // where every escape leaves for
  void (*books)(TestMachine&) = WriteBookingBooks;
  bool neverBeeps = false;  // no escape is refused as a wrong entry
};

// Esc and F10 after the keys of each case: the dialog leaves for its menu, with nothing written, every
// key taken and the work area cleared.
void ExpectEveryEscapeLeaves(const EscapingDialog& dialog, const std::vector<EscapeCase>& cases) {
  for (const std::string& escape : kEscapes) {
    for (const EscapeCase& c : cases) {
      TestMachine t;
      dialog.books(t);
      const auto before = t.Snapshot();
      PressAll(t, c.keys);
      t.console.Press(escape);
      EXPECT_EQ(dialog.run(t), dialog.menu) << c.name;
      EXPECT_EQ(t.Snapshot(), before) << c.name;
      EXPECT_EQ(t.console.PendingKeys(), 0u) << c.name;
      if (dialog.neverBeeps) {
        EXPECT_EQ(t.console.Beeps(), 0) << c.name;
      }
      ExpectWorkAreaCleared(t, c.name);
    }
  }
}

// The same after each number of the dialog's steps, none and all of them included.
void ExpectEveryStepLeavesFor(Next menu, Next (*dialog)(Machine&), const std::vector<Keys>& steps) {
  std::vector<EscapeCase> cases;
  for (std::size_t done = 0; done <= steps.size(); ++done)
    cases.push_back({"escape after " + std::to_string(done) + " steps", FirstSteps(steps, done)});
  ExpectEveryEscapeLeaves({dialog, menu}, cases);
}

// --- Booking entry: the month, the account, receipt number and date, the comment from the list or
// typed, the amount; the keys of each step, answered "j" where it asks.
const std::vector<Keys> kEntrySteps = {
    {keys::Return},                 // JANUAR
    {keys::Return},                 // the first account
    Typed("7"),                     // BELEGNUMMER
    Typed("010192"),                // BELEGDATUM
    {keys::Return},                 // NEUEINGABE
    Typed("kasse"),                 // the comment
    Typed("11500"),                 // BETRAG
};

// After all the steps the escape answers "Buchung O.K.".
TEST(EscapeInBookingEntry, EveryStepLeavesForTheBookingMenuWithNothingWritten) {
  ExpectEveryStepLeavesFor(Next::BookingMenu, EnterBooking, kEntrySteps);
}

TEST(EscapeInBookingEntry, EscInTheMiddleOfATypedFieldKeepsNothingOfIt) {
  // Typed but not ended with Return: the field's text is not taken for the next step either.
  TestMachine t;
  WriteBookingBooks(t);
  const auto before = t.Snapshot();
  PressAll(t, FirstSteps(kEntrySteps, 2));
  PressAll(t, {"1", "2", keys::Escape});
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(EscapeInBookingEntry, AtAnInputQuestionEscIsNoAndTheFieldIsAskedAgain) {
  TestMachine t;
  WriteBookingBooks(t);
  const auto before = t.Snapshot();
  PressAll(t, FirstSteps(kEntrySteps, 2));
  PressAll(t, {"7", keys::Return, keys::Escape});  // "Eingabe O.K." answered with Esc
  PressAll(t, Typed("8"));                        // the receipt number once more
  t.console.Checkpoint([&] {
    ExpectText(t.console, 7, 56, " 8 ");          // the second number was taken
    ExpectText(t.console, 17, 5, "Belegdatum");   // and the next step asks
  });
  t.console.Press(keys::Escape);
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.PendingCheckpoints(), 0);
}

TEST(EscapeInBookingEntry, AtTheLastQuestionEscIsNoToAnotherBooking) {
  TestMachine t;
  WriteBookingBooks(t);
  PressAll(t, FirstSteps(kEntrySteps, kEntrySteps.size()));
  PressAll(t, {"j", keys::Escape});  // "Buchung O.K.", then "Weitere Buchungen im selben Monat?"
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_NE(t.ReadFile("BUCHJAN.DAT").find("KASSE"), std::string::npos);  // the booking is stored
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

// --- Changing a booking.

void WriteBookedJanuary(TestMachine& t) {
  BookingFixture f;
  f.cash = " 615";
  f.lastBookingNumber = " 1";
  f.accounts = {IncomeAccount15(" 115"), ExpenseAccount7(" 0")};
  f.WriteTo(t);
  FixtureBooking booking{" JANUAR   ", " 12", "020192", "ERLOESE", " 2", "EINNAHME", " 15", " 115", " 15", " 100",
                         "BARVERKAUF", " 1", " 2"};
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(booking));
}

TEST(EscapeInBookingChange, BeforeTheChangeMenuEveryStepLeavesForTheBookingMenu) {
  ExpectEveryEscapeLeaves({ChangeBooking, Next::BookingMenu, WriteBookedJanuary},
                          {
                              {"month menu", {}},
                              {"search menu", {keys::Return}},
                              {"booking number", {keys::Return, keys::Return, "1"}},
                              {"browsing", {keys::Return, keys::Down, keys::Return}},
                          });
}

TEST(EscapeInBookingChange, AtBuchungAendernEscIsNo) {
  TestMachine t;
  WriteBookedJanuary(t);
  const auto before = t.Snapshot();
  PressAll(t, {keys::Return, keys::Return, "1", keys::Return, keys::Escape});
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);  // as "n" does
  EXPECT_EQ(t.Snapshot(), before);
}

// Up to the change menu of booking 1.
const Keys kToChangeMenu = {keys::Return, keys::Return, "1", keys::Return, "j"};

TEST(EscapeInBookingChange, EscInAStepKeepsItsValueAndReturnsToTheChangeMenu) {
  struct Case {
    std::string name;
    int item;
    Keys keys;  // after choosing the item; the escape follows
  };
  const Case cases[] = {
      {"receipt number", 1, {"9", "9"}},
      {"receipt date", 2, {"3"}},
      {"account list", 3, {keys::Down}},
      {"comment list", 4, {keys::Down}},
      {"amount", 5, {"5"}},
  };
  for (const Case& c : cases) {
    TestMachine t;
    WriteBookedJanuary(t);
    const auto before = t.Snapshot();
    PressAll(t, kToChangeMenu);
    t.console.Press(keys::Down, c.item - 1);
    t.console.Press(keys::Return);
    PressAll(t, c.keys);
    t.console.Press(keys::Escape);
    t.console.Checkpoint([&] {
      ExpectText(t.console, 12, 3, "│ ÄNDERUNG BEENDEN   │");
      ExpectText(t.console, 7, 4, " BELEGNUMMER        ");
      EXPECT_EQ(t.console.At(7, 4).bg, 7) << c.name;  // the menu opens on its first item again
      ExpectText(t.console, 7, 56, " 12 ");
      ExpectText(t.console, 9, 56, "020192");
      ExpectText(t.console, 11, 56, "ERLOESE");
      ExpectText(t.console, 17, 56, "BARVERKAUF");
      ExpectText(t.console, 19, 56, "      115.00 DM");
    });
    t.console.Press(keys::Escape);  // and the change menu is left as well
    EXPECT_EQ(ChangeBooking(t), Next::BookingMenu) << c.name;
    EXPECT_EQ(t.Snapshot(), before) << c.name;
    EXPECT_EQ(t.console.PendingCheckpoints(), 0) << c.name;
  }
}

TEST(EscapeInBookingChange, EscInTheChangeMenuDropsWhatWasChanged) {
  TestMachine t;
  WriteBookedJanuary(t);
  const auto before = t.Snapshot();
  PressAll(t, kToChangeMenu);
  t.console.Press(keys::Return);  // BELEGNUMMER
  PressAll(t, Typed("99"));
  t.console.Press(keys::Down, 4);
  t.console.Press(keys::Return);  // BETRAG
  PressAll(t, Typed("20000"));
  t.console.Checkpoint([&] { ExpectText(t.console, 7, 56, " 99 "); });
  t.console.Press(keys::F10);
  EXPECT_EQ(ChangeBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
  ExpectWorkAreaCleared(t, "change menu");
}

// --- KASSE NEUTRAL.

TEST(EscapeInCashDeposit, EveryStepLeavesForTheBookingMenuWithNothingWritten) {
  const std::vector<Keys> steps = {
      {keys::Return},     // JANUAR
      {keys::Return},     // EINZAHLUNG
      Typed("7"),         // BELEGNUMMER
      Typed("030192"),    // BELEGDATUM
      {keys::Return},     // NEUEINGABE
      Typed("bank"),      // the comment
      {"2", "0"},         // the amount, not ended
  };
  ExpectEveryStepLeavesFor(Next::BookingMenu, DepositCash, steps);
}

TEST(EscapeInCashDeposit, AtTheFinalQuestionEscIsNoAndTheAmountIsAskedAgain) {
  TestMachine t;
  WriteBookingBooks(t);
  const auto before = t.Snapshot();
  PressNeutralKeys(t, {.confirm = false});
  t.console.Press(keys::Escape);  // "Eingabe O.K." of the amount: no
  t.console.Checkpoint([&] { ExpectText(t.console, 10, 27, "zugang an:      >          <"); });
  t.console.Press(keys::Escape);  // and out of the amount field
  EXPECT_EQ(DepositCash(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.PendingCheckpoints(), 0);
}

// --- KONTEN ANLEGEN.

TEST(EscapeInAccountCreation, EveryStepLeavesForTheAccountMenuWithNothingWritten) {
  const std::vector<Keys> steps = {
      Typed("miete"),   // NAME DES KONTOS
      {keys::Return},   // EINNAHME
      {keys::Return},   // the first rate
      {"1", "0"},       // ANFANGSBESTAND, not ended
  };
  ExpectEveryStepLeavesFor(Next::AccountMenu, CreateAccount, steps);
}

TEST(EscapeInAccountCreation, AtEingabenOkEscIsNo) {
  TestMachine t;
  WriteBookingBooks(t);
  const auto before = t.Snapshot();
  PressAll(t, Typed("miete"));
  PressAll(t, {keys::Return, keys::Return});
  PressAll(t, Typed("1000"));
  t.console.Press(keys::Escape);  // "EINGABEN O.K. ?"
  EXPECT_EQ(CreateAccount(t), Next::MainMenu);  // where "n" goes
  EXPECT_EQ(t.Snapshot(), before);
}

// --- NEUSTART.

TEST(EscapeInNewStart, PasswordAndValuesLeaveForTheAdministrationMenuWithNothingWritten) {
  // Not one of them refused as a wrong password: no beep.
  ExpectEveryEscapeLeaves(
      {RunNewStart, Next::AdminMenu, WriteBookingBooks, true},
      {
          {"first key of the password", {}},
          {"within the password", {"K", "O", "B"}},
          {"opening balance", Typed("KOBALT", {"1", "0"})},
          {"booking year", Typed("KOBALT", {"1", "0", "0", keys::Return, "j", "9"})},
          {"balance asked again after Esc at its question", Typed("KOBALT", {"1", keys::Return, keys::Escape})},
      });
}

TEST(EscapeInNewStart, InTheCompanyDataAfterwardsTheNewBooksStayAndNothingOfTheFieldIsKept) {
  TestMachine t;
  WriteBookingBooks(t);
  PressAll(t, Typed("KOBALT", {"1", "0", "0", keys::Return, "j", "9", "3", keys::Return, "j"}));
  PressAll(t, {"j"});                         // "Möchten Sie tatsächlich ändern?"
  PressAll(t, Typed("firma"));                // NAME1
  PressAll(t, {"z", "w", "e", keys::Escape});  // NAME2, left
  EXPECT_EQ(RunNewStart(t), Next::AdminMenu);
  EXPECT_FALSE(t.Exists("FIRMA.DAT"));
  EXPECT_FALSE(t.Exists("KONTO.DAT"));
  EXPECT_EQ(t.ReadFile("VERW.DAT").substr(6, 10), Field(" 1", 10));  // the new books' opening balance
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

// --- KASSENSTURZ and the month closing.

TEST(EscapeInCashCount, APieceCountLeftWritesNotEvenTheChangeLog) {
  for (const std::string& escape : kEscapes) {
    TestMachine t;
    WriteBookingBooks(t);
    const auto before = t.Snapshot();
    PressAll(t, Typed("3", {keys::Return, "2", escape}));  // the first count taken, the second left
    EXPECT_EQ(CountCash(t), Next::BookingMenu);
    EXPECT_EQ(t.Snapshot(), before);
    EXPECT_TRUE(t.printed.runs.empty());
    ExpectWorkAreaCleared(t, "cash count");
  }
}

TEST(EscapeInMonthClosing, TheMonthMenuLeadsBackAndTheWarningIsNo) {
  for (const std::string& escape : kEscapes) {
    TestMachine t;
    WriteBookingBooks(t);
    const auto before = t.Snapshot();
    t.console.Press(escape);  // the month menu
    EXPECT_EQ(RunMonthClosing(t), ClosingNext::Menu);
    EXPECT_EQ(t.Snapshot(), before);

    TestMachine u;
    WriteBookingBooks(u);
    u.console.Press({keys::Return, escape, "x"});  // January, "Sind Sie sicher", the restart notice
    EXPECT_EQ(RunMonthClosing(u), ClosingNext::Exit);
    EXPECT_EQ(u.Snapshot(), before);
    EXPECT_EQ(u.console.PendingKeys(), 0u);
  }
}

// --- F1.

using Cells = std::vector<Cell>;

Cells AllCells(const HeadlessConsole& c) {
  Cells cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) cells.push_back(c.At(row, column));
  return cells;
}

struct CursorState {
  int row, column;
  bool visible;
  int foreground, background;
  bool operator==(const CursorState&) const = default;
};

CursorState CursorOf(const HeadlessConsole& c) {
  return {c.CursorRow(), c.CursorColumn(), c.CursorVisible(), c.Foreground(), c.Background()};
}

// F1 at the wait the keys before lead to: the help box with `line` in it, then after any key every
// cell, colour and the cursor as before.
void ExpectHelpAndScreenBack(TestMachine& t, std::string_view line, const std::function<void()>& run) {
  Cells before;
  CursorState cursor{};
  t.console.Checkpoint([&] {
    before = AllCells(t.console);
    cursor = CursorOf(t.console);
  });
  t.console.Press(keys::F1);
  t.console.Checkpoint([&] {
    const std::string screen = t.console.Picture();
    EXPECT_NE(screen.find("TASTEN"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string(line)), std::string::npos) << screen;
    EXPECT_FALSE(t.console.CursorVisible());
  });
  t.console.Press("x");  // closes the box; nothing else
  t.console.Checkpoint([&] {
    EXPECT_TRUE(AllCells(t.console) == before) << t.console.Picture();
    EXPECT_EQ(CursorOf(t.console), cursor);
  });
  EXPECT_TRUE(RunUntilKeysRunOut(run));
  EXPECT_EQ(t.console.PendingCheckpoints(), 0);
}

TEST(KeyHelp, InTheMainMenu) {
  TestMachine t;
  t.console.Press({"x", "x"});  // the title screens
  ExpectHelpAndScreenBack(t, "Esc, F10    tun hier nichts", [&] { RunMainProgram(t); });
  EXPECT_EQ(t.console.At(7, 4).bg, 7);  // still on its first item: the closing key chose nothing
}

TEST(KeyHelp, InAField) {
  TestMachine t;
  WriteBookingBooks(t);
  PressAll(t, FirstSteps(kEntrySteps, 2));
  PressAll(t, {"4", "2"});
  ExpectHelpAndScreenBack(t, "Ins         Einfügen ein/aus", [&] { EnterBooking(t); });
  EXPECT_EQ(t.console.Line(18, 6, 6), "42    ");  // the field goes on where it was
}

TEST(KeyHelp, InAList) {
  TestMachine t;
  WriteBookingBooks(t);
  PressAll(t, {keys::Return, keys::Down});
  ExpectHelpAndScreenBack(t, "Buchstaben  springen zum Namen", [&] { EnterBooking(t); });
}

TEST(KeyHelp, AtAQuestionTheAnswerIsTheKeyAfterTheBox) {
  TestMachine t;
  WriteBookingBooks(t);
  PressAll(t, FirstSteps(kEntrySteps, 2));
  PressAll(t, {"7", keys::Return});
  ExpectHelpAndScreenBack(t, "Esc, F10    nein", [&] { EnterBooking(t); });
  EXPECT_EQ(t.console.Line(17, 5, 10), "Belegnumme");  // the "x" that closed the box answered nothing
}

}  // namespace
}  // namespace talkas::test

/*
 * Plays scripted keyboard input into the booking steps and compares what they leave on the screen,
 * in BookingValues and in the data files. Keys, typed text and checkpoints are queued on a
 * TestMachine before the step is called, because the step consumes them while it runs. A step that
 * gets its answers returns and its result is checked; one still asking runs inside
 * RunUntilKeysRunOut, which yields true once the queue is empty and leaves the screen as it stood.
 * Where files matter, a BookingFixture writes them first, and a Snapshot taken beforehand shows
 * whether the run changed them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "main/accounts/account_list.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/booking_menu.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The two refusals differ in what is wrong: a day or month outside its general range (32, 13, 00)
// only beeps and asks again, while a day from 1 to 31 that its month lacks also brings up a
// message.
enum class DateOutcome { Passes, Message, BeepOnly };

// The input is read in pairs of characters: day, month, year. "310492" has a possible day 31 and
// month 4, but April ends at 30, so the message appears; "011392" already fails on month 13 and
// only beeps.
TEST(ReceiptDate, CalendarCheck) {
  struct Case {
    const char* typed;
    DateOutcome outcome;
  };
  const Case cases[] = {
      {"310492", DateOutcome::Message},   // 31 April
      {"300292", DateOutcome::Message},   // 1992 is a leap year: 29 is the limit
      {"290292", DateOutcome::Passes},
      {"290293", DateOutcome::Message},
      {"290200", DateOutcome::Passes},    // 1900 counts as a leap year
      {"310192", DateOutcome::Passes},
      {"300492", DateOutcome::Passes},
      {"320192", DateOutcome::BeepOnly},
      {"011392", DateOutcome::BeepOnly},
      {"000192", DateOutcome::BeepOnly},
      {"010092", DateOutcome::BeepOnly},
      {"", DateOutcome::BeepOnly},
      {"0101", DateOutcome::Passes},      // no year: 1 January 1900
      {"1.1.92", DateOutcome::Passes},    // day "1.", month "1."
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.typed);
    // A fresh machine for each case keeps beeps, leftover keys and screen contents from carrying
    // over into the next one.
    TestMachine t;
    BookingValues values;
    t.console.Type(tc.typed);
    t.console.Press(keys::Return);
    if (tc.outcome == DateOutcome::Passes) {
      // A date that passes is still put to a yes/no question, so the step returns only after this
      // "j".
      t.console.Press("j");
      EnterReceiptDate(t, values);
      // The date is kept exactly as typed, dots and missing year included. Only the display pads
      // it to six places, so "0101" is shown with two blanks behind it.
      EXPECT_EQ(values.receiptDate, tc.typed);
      EXPECT_EQ(t.console.Line(9, 56, 6), Field(tc.typed, 6));
      EXPECT_EQ(t.console.Beeps(), 0);
      EXPECT_EQ(t.console.Line(18, 4, 33), std::string(33, ' '));  // the input box is cleared
      EXPECT_EQ(t.console.At(18, 10).bg, 0);
      continue;
    }
    // No key is queued after Return here, so a refused date leaves the step waiting, either at its
    // message or at the empty field, and that screen can be examined.
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterReceiptDate(t, values); }));
    EXPECT_EQ(t.console.Beeps(), 1);
    // A refused input must not reach the values, or a later step could book with an invalid date.
    EXPECT_TRUE(values.receiptDate.empty());
    if (tc.outcome == DateOutcome::Message) {
      EXPECT_EQ(t.console.Line(19, 4, 19), " Ungültiges Datum! ");
      EXPECT_EQ(t.console.At(19, 5).fg, 4);
      EXPECT_EQ(t.console.At(19, 5).bg, 7);
    } else {
      // Asked again at once: the field is empty and no message stands under it.
      EXPECT_EQ(t.console.Line(18, 5, 8), ">      <");
      EXPECT_EQ(t.console.Line(19, 4, 19), std::string(19, ' '));
      EXPECT_EQ(t.console.Line(17, 5, 23), "Belegdatum  (TTMMJJ) ->");
    }
  }
}

// Three rounds in one call: 31 April is refused and "x" only dismisses the message, 15 March is
// valid but declined with "n", and 16 March is accepted. Were "x" taken as input, or the old text
// left in the field, the later dates would not come out clean.
TEST(ReceiptDate, MessageThenKeyAsksAgainAndNoRepeatsTheInput) {
  TestMachine t;
  BookingValues values;
  t.console.Type("310492");
  t.console.Press({keys::Return, "x"});  // message, key
  t.console.Type("150392");
  t.console.Press({keys::Return, "n"});  // declined
  t.console.Type("160392");
  t.console.Press({keys::Return, "j"});
  EnterReceiptDate(t, values);
  EXPECT_EQ(values.receiptDate, "160392");
}

// Characters other than digits are dropped and the remaining digits read as one whole number, held
// in hundredths. "1.5" thus becomes 15, stored as 1500, and "9E+9" becomes 99, stored as 9900, not
// an exponent. With no digit at all, as in "ABC", the result is 0.
TEST(ReceiptNumber, DigitsOnlyAndKeptAsTyped) {
  struct Case {
    const char* typed;
    std::int64_t hundredths;
    const char* shown;  // at 7, 56: WriteNumber, its number text and a blank
  };
  const Case cases[] = {
      {"007", 700, " 7 "},   {"ABC", 0, " 0 "},   {"K-001", 100, " 1 "}, {"12B", 1200, " 12 "},
      {"999999", 99999900, " 999999 "},      {"1.5", 1500, " 15 "}, {"9E+9", 9900, " 99 "},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.typed);
    TestMachine t;
    BookingValues values;
    t.console.Type(tc.typed);
    t.console.Press({keys::Return, "j"});
    EnterReceiptNumber(t, values);
    EXPECT_EQ(values.receiptNumber.hundredths, tc.hundredths);
    // The byte length can serve as the column count because the expected texts are plain ASCII;
    // with umlauts in UTF-8 it would come out too large.
    EXPECT_EQ(t.console.Line(7, 56, static_cast<int>(std::string(tc.shown).size())), tc.shown);
  }
}

// A capital "N" declines as well. The step then stands at an empty field with the question's row
// blanked, so nothing of the declined "12" is left over.
TEST(ReceiptNumber, NoClearsTheQuestionAndAsksAgain) {
  TestMachine t;
  BookingValues values;
  t.console.Type("12");
  t.console.Press({keys::Return, "N"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterReceiptNumber(t, values); }));
  EXPECT_EQ(t.console.Line(18, 5, 8), ">      <");
  EXPECT_EQ(t.console.Line(19, 5, 26), std::string(26, ' '));
  EXPECT_EQ(t.console.Line(17, 5, 20), "Belegnummer (max. 6)");
}

// Three accounts, which the list returns as records 2, 3 and 4 of KONTO.DAT, since record 1 is the
// header. GoogleTest builds a new fixture object for each TEST_F, so a test may alter the file
// without affecting the others.
class AccountList : public ::testing::Test {
 protected:
  void SetUp() override {
    BookingFixture f;
    f.accounts = {IncomeAccount15(), ExpenseAccount7(), {"PORTO", "AUSGABE", " 0", " 0", " 1"}};
    f.WriteTo(t);
  }
  TestMachine t;
};

TEST_F(AccountList, LayoutAndColoursByType) {
  // The checks must be queued between the keys: SelectAccount clears the list before it returns,
  // so its screen can only be seen while it runs. This one sees the first account, the next one
  // the account reached with Down.
  t.console.Checkpoint([&] {
    ExpectText(t.console, 7, 22, "┌─────────────────────────────────┐");
    ExpectText(t.console, 19, 22, "└─────────────────────────────────┘");
    ExpectText(t.console, 8, 24, "BITTE KONTO AUSWÄHLEN.");
    ExpectText(t.console, 10, 24, "Bitte mit Pfeiltasten ↑ ↓ suchen");
    ExpectText(t.console, 18, 24, "Suchen mit 'return' beenden.");
    EXPECT_EQ(t.console.At(10, 24).fg, 4);
    EXPECT_EQ(t.console.At(10, 24).bg, 7);
    ExpectText(t.console, 12, 24, "Name:  WARENVERKAUF        ");
    ExpectText(t.console, 14, 24, "Art :  EINNAHME");
    ExpectText(t.console, 16, 24, "MwSt.:  15  ");
    // Income: green on black.
    EXPECT_EQ(t.console.At(12, 31).fg, 2);
    EXPECT_EQ(t.console.At(12, 31).bg, 0);
    EXPECT_EQ(t.console.At(16, 35).fg, 2);
  });
  t.console.Press(keys::Down);
  t.console.Checkpoint([&] {
    ExpectText(t.console, 12, 31, "BUEROBEDARF         ");
    ExpectText(t.console, 14, 31, "AUSGABE ");
    // Expense: red on light grey, over the full stored widths.
    EXPECT_EQ(t.console.At(12, 31).fg, 4);
    EXPECT_EQ(t.console.At(12, 31).bg, 7);
    // Columns 50, 38 and 35 are the last cells of the name (20 places), the type (8) and the rate
    // (5), all starting at column 31. They prove that the colour also covers the trailing blanks.
    EXPECT_EQ(t.console.At(12, 50).bg, 7);
    EXPECT_EQ(t.console.At(14, 38).bg, 7);
    EXPECT_EQ(t.console.At(16, 35).bg, 7);
  });
  t.console.Press(keys::Return);
  const AccountChoice chosen = SelectAccount(t);
  ASSERT_EQ(chosen.end, StepEnd::Done);
  // One Down from the first account, record 2, gives record 3.
  EXPECT_EQ(chosen.recordNumber, 3);
}

// Up on the first account beeps, two Downs reach the third, and two more beep, which makes three.
// "@" and Tab are ignored without a beep, and the list does not wrap round.
TEST_F(AccountList, UpOnTheFirstAndDownOnTheLastBeepAndStay) {
  t.console.Press({keys::Up, "@", keys::Down, keys::Down, keys::Down, keys::Down, keys::Tab, keys::Return});
  const AccountChoice chosen = SelectAccount(t);
  ASSERT_EQ(chosen.end, StepEnd::Done);
  EXPECT_EQ(t.console.Beeps(), 3);
  EXPECT_EQ(chosen.recordNumber, 4);
  // The chosen account comes back in its stored widths, blanks included: 20 places for the name, 8
  // for the type, 5 for the rate and 3 for its code.
  EXPECT_EQ(chosen.account.name, Field("PORTO", 20));
  EXPECT_EQ(chosen.account.type, "AUSGABE ");
  EXPECT_EQ(chosen.account.rateText, " 0   ");
  EXPECT_EQ(chosen.account.rateCode, " 1 ");
  // The list is gone: the work area is blue again.
  EXPECT_EQ(t.console.Line(12, 22, 35), std::string(35, ' '));
  EXPECT_EQ(t.console.At(12, 30).bg, 1);

  // With a single account the first is also the last, so both arrows beep and record 2 stays
  // chosen.
  TestMachine u;
  BookingFixture f;
  f.accounts = {IncomeAccount15()};
  f.WriteTo(u);
  u.console.Press({keys::Down, keys::Up, keys::Return});
  const AccountChoice only = SelectAccount(u);
  ASSERT_EQ(only.end, StepEnd::Done);
  EXPECT_EQ(u.console.Beeps(), 2);
  EXPECT_EQ(only.recordNumber, 2);
}

TEST_F(AccountList, HeaderClaimingMoreAccountsThanTheFileHoldsStopsAtTheEnd) {
  std::string file = t.ReadFile("KONTO.DAT");
  // Overwrites the count in the header with one of the same length, so the records behind it do
  // not move. The header now claims 9 accounts while the file holds 3: of five Downs two move and
  // three beep, ending on record 4.
  file.replace(0, 4, " 9  ");
  t.WriteFile("KONTO.DAT", file);
  t.console.Press(keys::Down, 5);
  t.console.Press(keys::Return);
  const AccountChoice chosen = SelectAccount(t);
  ASSERT_EQ(chosen.end, StepEnd::Done);
  EXPECT_EQ(chosen.recordNumber, 4);
  EXPECT_EQ(t.console.Beeps(), 3);
}

// When an account has to be chosen, an empty list is a failure: the message waits for a key, then
// the step ends with Failed and record number 0, and wipes the message from the screen.
TEST(AccountListEmpty, ChoosingSaysSoAndReturnsFalse) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Checkpoint([&] {
    ExpectText(t.console, 12, 24, "Noch keine Konten angelegt.");
    ExpectText(t.console, 14, 24, "Bitte Taste drücken ...");
    EXPECT_EQ(t.console.At(12, 24).fg, 4);
    EXPECT_EQ(t.console.At(12, 24).bg, 7);
  });
  t.console.Press(keys::Return);
  const AccountChoice chosen = SelectAccount(t);
  EXPECT_EQ(chosen.end, StepEnd::Failed);
  EXPECT_EQ(chosen.recordNumber, 0);
  ExpectText(t.console, 12, 24, std::string(27, ' '));
  EXPECT_EQ(t.Snapshot(), before);  // KONTO.DAT is not created
}

// In View use a missing file is no failure. The list shows one blank record with number 2, on
// which both arrows beep, and looking at it must not create the file.
TEST(AccountListEmpty, ViewShowsOneEmptyRecord) {
  TestMachine t;
  t.console.Press({keys::Down, keys::Up, keys::Return});
  const AccountChoice chosen = SelectAccount(t, AccountListUse::View);
  EXPECT_EQ(chosen.end, StepEnd::Done);
  EXPECT_EQ(t.console.Beeps(), 2);
  EXPECT_EQ(chosen.recordNumber, 2);
  EXPECT_FALSE(t.Exists("KONTO.DAT"));

  TestMachine u;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { SelectAccount(u, AccountListUse::View); }));
  EXPECT_EQ(u.console.Line(8, 24, 22), "BITTE KONTO AUSWÄHLEN.");
  EXPECT_EQ(u.console.Line(12, 24, 27), "Name:                      ");
  EXPECT_EQ(u.console.At(12, 31).bg, 7);  // neither "E": shown as an expense
}

// The list holds NEUEINGABE followed by the texts of the file. A chosen text keeps its padding to
// 20 places, while a newly typed one is stored unpadded and in capitals.
TEST(Comment, ChosenFromTheListKeepsItsBlanksAndNewOnesAreCapitals) {
  BookingFixture f;
  f.texts = {"----------", "WARENEINKAUF", Cp("BÜROMATERIAL")};
  {
    TestMachine t;
    f.WriteTo(t);
    BookingValues values;
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterComment(t, values); }));
    EXPECT_EQ(t.console.Line(17, 5, 32), "Bitte mit Pfeiltasten ↑ ↓ suchen");
    EXPECT_EQ(t.console.Line(18, 5, 23), "NEUEINGABE             ");
    EXPECT_EQ(t.console.Line(19, 5, 28), "Suchen mit 'return' beenden.");
    EXPECT_EQ(t.console.At(18, 5).fg, 7);
    EXPECT_EQ(t.console.At(18, 5).bg, 0);
  }
  {
    TestMachine t;
    f.WriteTo(t);
    BookingValues values;
    // Up on NEUEINGABE and Down past the last text beep.
    t.console.Press({keys::Up, keys::Down, keys::Down, keys::Down, keys::Down, keys::Return});
    EnterComment(t, values);
    EXPECT_EQ(t.console.Beeps(), 2);
    EXPECT_EQ(values.comment, Field(Cp("BÜROMATERIAL"), 20));
    EXPECT_EQ(t.console.Line(17, 56, 20), "BÜROMATERIAL        ");
    EXPECT_EQ(t.console.Line(18, 4, 33), std::string(33, ' '));
  }
  {
    TestMachine t;
    f.WriteTo(t);
    BookingValues values;
    t.console.Press(keys::Return);
    t.console.Type("erst");
    t.console.Press({keys::Return, "n"});         // back to the list, on NEUEINGABE
    t.console.Press(keys::Return);
    t.console.Type("straße ölmühle");
    t.console.Press({keys::Return, keys::Return});  // any key but n is yes
    EnterComment(t, values);
    // Small umlauts become capitals but "ß" stays as it is. The value is compared through Cp
    // because it is held in the program's character set, whereas the console hands its lines back
    // as UTF-8.
    EXPECT_EQ(values.comment, Cp("STRAßE ÖLMÜHLE"));
    EXPECT_EQ(t.console.Line(17, 56, 14), "STRAßE ÖLMÜHLE");
    EXPECT_EQ(t.ReadFile("TEXTE.DAT"), f.TextFile());  // the new text is not added
  }
}

TEST(Comment, NewCommentPrompt) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  BookingValues values;
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterComment(t, values); }));
  // The trailing blanks matter: the list's prompt in this row is 32 columns wide and this one only
  // 25, so the rest must be overwritten. The field below takes 20 characters, the width of a
  // comment.
  EXPECT_EQ(t.console.Line(17, 5, 32), "Bitte Kommentar eingeben:       ");
  EXPECT_EQ(t.console.Line(18, 5, 29), ">                    <       ");
  EXPECT_EQ(t.console.Line(19, 5, 29), std::string(29, ' '));
  EXPECT_EQ(t.console.At(18, 5).bg, 7);
}

// Whatever the count says, only texts really present may be offered. With NEUEINGABE alone, Down
// and Up both beep and Return leads straight to typing a new comment.
TEST(Comment, MissingOrEmptyTextFileOffersNeueingabeAlone) {
  for (const char* header : {"", " 0", "-3", "7"}) {  // missing, count 0, negative, more than the file holds
    SCOPED_TRACE(header);
    TestMachine t;
    if (*header) t.WriteFile("TEXTE.DAT", Field(header, 20));
    BookingValues values;
    t.console.Press({keys::Down, keys::Up, keys::Return});
    t.console.Type("x");
    t.console.Press({keys::Return, "j"});
    EnterComment(t, values);
    EXPECT_EQ(t.console.Beeps(), 2);
    EXPECT_EQ(values.comment, "X");
  }
}

// Three boxes make up the form: the booking's general data at the upper left, its fields at the
// right, and at the lower left a box over columns 3 to 37. The inside of that one, rows 17 to 19
// and columns 4 to 36, is where the date, number and comment steps ask their questions.
TEST(BookingScreen, Layout) {
  TestMachine t;
  BookingValues values;
  values.month.monthName = " FEBRUAR  ";
  values.bookingNumber = 12;
  // 123450 Pfennig are 1234.50 DM, shown with a comma between the thousands and a point before the
  // Pfennig.
  values.admin.cashBalance = Money::Pfennig(123450);
  values.account = {Field("WARENVERKAUF", 20), "EINNAHME", " 15  ", Money(), " 2 "};
  DrawBookingScreen(t, values);
  EXPECT_EQ(t.console.Line(6, 3, 35), "┌─────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(14, 3, 1), "└");
  EXPECT_EQ(t.console.Line(6, 40, 1), "┌");
  EXPECT_EQ(t.console.Line(20, 78, 1), "┘");
  EXPECT_EQ(t.console.Line(7, 5, 26), "BUCHUNGSMONAT :  FEBRUAR  ");
  EXPECT_EQ(t.console.Line(9, 5, 26), "BUCHUNGSTAG   : 12-22-2026");
  EXPECT_EQ(t.console.Line(11, 5, 28), "BUCHUNGSNUMMER:           12");
  EXPECT_EQ(t.console.Line(13, 5, 31), "KASSENSTAND   :     1,234.50 DM");
  EXPECT_EQ(t.console.Line(7, 42, 14), "BELEGNUMMER : ");
  EXPECT_EQ(t.console.Line(9, 42, 14), "BELEGDATUM  : ");
  EXPECT_EQ(t.console.Line(11, 42, 34), "KONTO       : WARENVERKAUF        ");
  EXPECT_EQ(t.console.Line(13, 42, 22), "KONTENART   : EINNAHME");
  EXPECT_EQ(t.console.Line(15, 42, 19), "MWST-SATZ   :  15  ");
  EXPECT_EQ(t.console.Line(17, 42, 14), "KOMMENTAR   : ");
  EXPECT_EQ(t.console.Line(19, 42, 14), "BETRAG      : ");
  EXPECT_EQ(t.console.Line(16, 3, 35), "┌─────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(20, 3, 35), "└─────────────────────────────────┘");
  EXPECT_EQ(t.console.At(7, 5).fg, 7);
  EXPECT_EQ(t.console.At(7, 5).bg, 0);
}

// Unlike the account list, this menu wraps round: Up on the first item lands on the last, ZURÜCK,
// and Return takes it.
TEST(BookingMenu, ItemsAndTheWayBack) {
  TestMachine t;
  t.console.Press({keys::Up, keys::Return});
  EXPECT_EQ(RunBookingMenu(t), Next::MainMenu);
  EXPECT_EQ(t.console.Line(7, 4, 20), std::string(20, ' '));  // ZURÜCK: the work area is cleared
  EXPECT_EQ(t.console.At(7, 4).bg, 1);

  TestMachine u;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunBookingMenu(u); }));
  const char* items[] = {" BUCHUNG EINGEBEN   ", " BUCHUNG ÄNDERN     ", " BUCHUNG ANSCHAUEN  ",
                         " BUCHUNGSLISTE      ", " KASSE NEUTRAL      ", " KASSENSTURZ        ",
                         " ZURÜCK ZUM MENUE   "};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(u.console.Line(7 + i, 4, 20), items[i]);
}

// The month is asked for before the accounts are looked at, hence two Returns: one for January,
// one to dismiss the message that there are no accounts.
TEST(BookingEntry, NoAccountsBackToTheSubmenuWithNothingWritten) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);  // Januar
  t.console.Press(keys::Return);  // the key after the message
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Line(12, 22, 35), std::string(35, ' '));
}

TEST(BookingEntry, AnUnreadableVerwDatIsSaidBeforeTheFirstField) {
  // The books say booking 42 and 400.00 DM; with VERW.DAT a folder nothing of a number 1 or a cash of
  // 0.00 DM is shown, and no field is asked for.
  TestMachine t;
  BookingFixture f;
  f.lastBookingNumber = " 42";
  f.cash = " 400";
  f.accounts = {IncomeAccount15(" 400")};
  f.WriteTo(t);
  std::filesystem::remove(t.data.PathOf("VERW.DAT"));
  std::filesystem::create_directory(t.data.PathOf("VERW.DAT"));
  // Taken after the file has been swapped for a folder, so the later comparison covers only what
  // EnterBooking itself does.
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);  // Januar
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
  EXPECT_EQ(t.console.Line(11, 12, 33), "Keine gewöhnliche Datei: VERW.DAT");
  EXPECT_EQ(t.console.Line(12, 12, 28), "Es wurde nichts gespeichert.");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.console.Line(row, 1, 80).find("BUCHUNGSNUMMER"), std::string::npos) << row;
    EXPECT_EQ(t.console.Line(row, 1, 80).find("KASSENSTAND"), std::string::npos) << row;
    EXPECT_EQ(t.console.Line(row, 1, 80).find("WARENVERKAUF"), std::string::npos) << row;  // no account list
  }

  // The run before ended in the middle of the message, so this call starts over at the month menu.
  // No keys pending afterwards proves that "x" was used up by the message and that no further
  // question was asked.
  t.console.Press({keys::Return, "x"});  // Januar on a fresh run, the failure's key: nothing written
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_EQ(t.Snapshot(), before);
}

// The month menu wraps round too: Up and Return choose its last item. This leads to the main menu,
// not to the booking submenu where a failed entry ends.
TEST(BookingEntry, ZurueckInTheMonthMenuLeavesForTheMainMenu) {
  TestMachine t;
  t.console.Press({keys::Up, keys::Return});
  EXPECT_EQ(EnterBooking(t), Next::MainMenu);
  EXPECT_TRUE(t.Snapshot().empty());
}

// The last number used is 999999, so the next would need seven digits. The refusal comes right
// after the month is chosen, before any field is asked for, and leaves the files as they were.
TEST(BookingEntry, TheMillionthBookingNumberIsRefused) {
  TestMachine t;
  BookingFixture f;
  f.lastBookingNumber = "999999";
  f.accounts = {IncomeAccount15()};
  f.WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EnterBooking(t); }));
  EXPECT_EQ(t.console.Line(8, 24, 31), "Buchungsnummer 999999 erreicht.");
  EXPECT_EQ(t.console.Line(9, 24, 30), "Keine weitere Buchung möglich!");

  t.console.Press(keys::Return);  // Januar again on a fresh run
  t.console.Press("x");
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
  EXPECT_EQ(t.Snapshot(), before);
}

}  // namespace
}  // namespace talkas::test

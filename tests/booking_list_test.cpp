// "BUCHUNGSLISTE": the table of a month's bookings, its running balance and foot, and the search.
#include <gtest/gtest.h>

#include <string>

#include "main/bookings/booking_list.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

FixtureBooking January(std::string receipt, std::string date, std::string account, std::string accountRecord,
                       std::string type, std::string rate, std::string gross, std::string vat, std::string net,
                       std::string comment, std::string number) {
  return {" JANUAR   ", receipt, date, account, accountRecord, type, rate, gross, vat, net, comment, number, " 2"};
}

// January from an opening balance of 400: an income, an expense, money into the till, an expense, money
// out of it. The neutral ones as the deposit writes them: account record 0, rate 0, the type in eight
// places.
void WriteJanuary(TestMachine& t, bool closed = false) {
  BookingFixture books;
  books.lastBookingNumber = " 5";
  books.cash = " 511.3";
  if (closed) books.closedFlags[0] = " 1";
  books.WriteTo(t);
  t.WriteFile("BESTAND.DAT", Field(" 400", 16) + Field(" 0", 16));
  t.WriteFile("BUCHJAN.DAT",
              BookingHeaderBytes(" 5") +
                  BookingBytes(January(" 12", "010192", Cp("ERLÖSE 15%"), " 2", "EINNAHME", " 15", " 115", " 15",
                                       " 100", "Verkauf bar", " 1")) +
                  BookingBytes(January(" 13", "020192", "WAREN 7%", " 3", "AUSGABE", " 7", " 10.7", " .7", " 10",
                                       Cp("Großmarkt"), " 2")) +
                  BookingBytes(January(" 0", "030192", "", " 0", "EINZAHLU", " 0", " 50", " 0", " 50",
                                       "Wechselgeld", " 3")) +
                  BookingBytes(January(" 14", "040192", Cp("BÜROBEDARF"), " 4", "AUSGABE", " 15", " 23", " 3",
                                       " 20", Cp("Papier für Büro"), " 4")) +
                  BookingBytes(January(" 0", "050192", "", " 0", "AUSZAHLU", " 0", " 20", " 0", " 20", "Bank",
                                       " 5")));
}

// Row of a booking on the screen: 7 for the first.
int RowOf(int index) { return 7 + index; }

TEST(BookingList, TheMonthAsATableWithRunningBalanceMarksAndFoot) {
  TestMachine t;
  WriteJanuary(t);
  const auto before = t.Snapshot();
  t.console.Press(keys::Return);  // JANUAR
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(t); }));

  // Number, receipt, date, account, comment (both cut), the kind, gross, VAT and the cash after it.
  const char* lines[] = {
      "   NR.  BELEG DATUM  KONTO        KOMMENTAR       BRUTTO      MWST   BESTAND",
      "     1     12 010192 ERLÖSE 15%   Verkauf bar +   115.00     15.00    515.00",
      "     2     13 020192 WAREN 7%     Großmarkt   -    10.70      0.70    504.30",
      "     3      0 030192              Wechselgeld E    50.00      0.00    554.30",
      "     4     14 040192 BÜROBEDARF   Papier für  -    23.00      3.00    531.30",
      "     5      0 050192              Bank        A    20.00      0.00    511.30",
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.console.Line(6 + i, 3, 76), lines[i]) << i;
  for (int row = 12; row <= 19; ++row) EXPECT_EQ(t.console.Line(row, 3, 76), std::string(76, ' '));
  // The neutral bookings stay out of income and expenses, but not out of the till.
  EXPECT_EQ(t.console.Line(20, 3, 76),
            "EINNAHMEN:        115.00  AUSGABEN:         33.70  ENDBESTAND:        511.30");

  struct Colours {
    int row, fg, bg;
  } colours[] = {{6, 0, 3}, {7, 0, 7}, {8, 3, 1}, {9, 14, 1}, {10, 3, 1}, {11, 14, 1}, {20, 0, 3}};
  for (const Colours& c : colours)
    for (int column : {3, 40, 78}) {
      EXPECT_EQ(t.console.At(c.row, column).fg, c.fg) << c.row << "," << column;
      EXPECT_EQ(t.console.At(c.row, column).bg, c.bg) << c.row << "," << column;
    }
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(BookingList, SearchFindsWordsUmlautsAndNumbers) {
  TestMachine t;
  WriteJanuary(t);
  MonthTable table;
  ASSERT_FALSE(LoadMonthTable(t.data, 1, table));
  struct Case {
    const char* search;  // UTF-8
    std::size_t from;
    int found;           // index, -1 for none
  } cases[] = {
      {"großmarkt", 0, 1},        // the comment, small letters
      {"büro", 0, 3},             // a small umlaut finds the capital one of the account
      {"FÜR B", 0, 3},            // capitals find small letters, anywhere in the comment
      {"erl", 3, 0},              // round past the end to the first booking
      {"er", 0, 3},               // the next one after the shown booking, not the shown one
      {"er", 3, 0},
      {"bank", 4, 4},             // the shown booking itself comes last
      {"10.70", 0, 1},            // the amount in DM
      {"10.7", 0, 1},
      {"115", 2, 0},              // an amount of whole DM
      {"13", 0, 1},               // the receipt number
      {"3", 0, 2},                // the booking number (not the VAT of booking 4)
      {"1,150", 0, -1},           // "," groups: 1150 DM, which no booking has
      {"15", 0, -1},              // the VAT of booking 1 is not the amount
      {"wechselgeldx", 0, -1},
      {"10.705", 0, -1},          // no number, and no text has it
  };
  for (const Case& c : cases) {
    const auto found = FindInMonth(table, Cp(c.search), c.from);
    EXPECT_EQ(found ? static_cast<int>(*found) : -1, c.found) << c.search << " from " << c.from;
  }
}

TEST(BookingList, SlashSearchesNGoesOnAndRoundNoMatchBeepsEscLeavesSearchThenList) {
  TestMachine t;
  WriteJanuary(t);
  t.console.Press(keys::Return);  // JANUAR
  t.console.Press("/");
  t.console.Type("er");
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(t); }));
  EXPECT_EQ(t.console.At(RowOf(3), 3).bg, 7);  // BÜROBEDARF, "Papier"
  EXPECT_EQ(t.console.At(RowOf(0), 3).bg, 1);
  ExpectText(t.console, 21, 3, "SUCHEN: er   n Weiter  Esc Ende der Suche");

  TestMachine u;
  WriteJanuary(u);
  u.console.Press(keys::Return);
  u.console.Press("/");
  u.console.Type("er");
  u.console.Press({keys::Return, "n"});  // round to the first
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(u); }));
  EXPECT_EQ(u.console.At(RowOf(0), 3).bg, 7);
  EXPECT_EQ(u.console.At(RowOf(3), 3).bg, 1);
  EXPECT_EQ(u.console.Beeps(), 0);

  // A search nothing finds beeps and keeps the booking; Esc ends the search, the next Esc the list.
  TestMachine v;
  WriteJanuary(v);
  v.console.Press({keys::Return, keys::Down});
  v.console.Press("/");
  v.console.Type("zzz");
  v.console.Press({keys::Return, "n"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(v); }));
  EXPECT_EQ(v.console.Beeps(), 2);
  EXPECT_EQ(v.console.At(RowOf(1), 3).bg, 7);

  TestMachine w;
  WriteJanuary(w);
  w.console.Press(keys::Return);
  w.console.Press("/");
  w.console.Type("bank");
  w.console.Press({keys::Return, keys::Escape});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(w); }));
  EXPECT_EQ(w.console.At(RowOf(4), 3).bg, 7);
  ExpectText(w.console, 21, 3, "↑↓ Bild↑↓ Pos1 Ende  / Suchen  Return Anzeigen  Esc Ende");

  TestMachine x;
  WriteJanuary(x);
  x.console.Press(keys::Return);
  x.console.Press("/");
  x.console.Type("bank");
  x.console.Press({keys::Return, keys::Escape, keys::Escape});
  EXPECT_EQ(BookingList(x), Next::BookingMenu);
  EXPECT_EQ(x.console.PendingKeys(), 0u);
  for (int row = 6; row <= 21; ++row) EXPECT_EQ(x.console.Line(row, 3, 76), std::string(76, ' '));
}

TEST(BookingList, ReturnShowsTheBookingAndOffersItsChangeOnlyInAnOpenMonth) {
  for (bool closed : {false, true}) {
    TestMachine t;
    WriteJanuary(t, closed);
    const auto before = t.Snapshot();
    t.console.Press({keys::Return, keys::End, keys::Up, keys::Return});  // booking 4
    EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(t); }));
    ExpectText(t.console, 7, 5, "BUCHUNGSNUMMER:            4");
    ExpectText(t.console, 11, 42, "KONTO       : BÜROBEDARF");
    ExpectText(t.console, 17, 42, "KOMMENTAR   : Papier für Büro");
    if (closed)
      ExpectText(t.console, 10, 5, "Bitte Taste drücken ...");
    else
      ExpectText(t.console, 10, 5, "Buchung ändern  (J)a  (N)ein");
    EXPECT_EQ(t.Snapshot(), before);

    // Declined (or the key pressed), the table is back with the booking still chosen.
    TestMachine u;
    WriteJanuary(u, closed);
    u.console.Press({keys::Return, keys::End, keys::Up, keys::Return, "n"});
    EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(u); }));
    EXPECT_EQ(u.console.At(RowOf(3), 3).bg, 7);
    EXPECT_EQ(u.console.Line(6, 3, 6), "   NR.");
    EXPECT_EQ(u.Snapshot(), before);
  }

  // Taken up in the open month, the change menu of "BUCHUNG ÄNDERN" follows.
  TestMachine v;
  WriteJanuary(v);
  v.console.Press({keys::Return, keys::Return, "j"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { BookingList(v); }));
  ExpectText(v.console, 7, 4, " BELEGNUMMER        ");
}

TEST(BookingList, NeutralBookingsByTheirTypeAndTheCashRuleForAnyOther) {
  struct Case {
    const char* type;
    BookingKind kind;
  } cases[] = {{"EINNAHME", BookingKind::Income},      {"AUSGABE ", BookingKind::Expense},
               {"EINZAHLU", BookingKind::Deposit},     {"AUSZAHLU", BookingKind::Withdrawal},
               {"EINZAHLUNG", BookingKind::Deposit},   {"AUSZAHLUNG", BookingKind::Withdrawal},
               {"        ", BookingKind::Income},      {"A", BookingKind::Expense}};
  for (const Case& c : cases) EXPECT_EQ(KindOfAccountType(c.type), c.kind) << c.type;
}

}  // namespace
}  // namespace talkas::test

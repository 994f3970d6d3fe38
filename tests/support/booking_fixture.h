// A data directory for the booking tests, written byte by byte: every field is given as the text the
// file holds (numbers as their number text, " 15" or "-85.3"), and the helpers only blank-fill each field
// to its width. Nothing here goes through the program's own codecs, so a test that compares file bytes
// with these helpers checks the codecs too.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/test_machine.h"

namespace talkas::test {

// The text cut or blank-filled to width.
std::string Field(std::string_view text, int width);

// VERW.DAT record 1: last booking number (6), cash balance (10), year (3).
std::string AdminBytes(std::string_view lastBookingNumber, std::string_view cash, std::string_view year = "92 ");
// One MONAT.DAT record: closed flag (2), reserved (10 blanks), month movement (13).
std::string MonthBytes(std::string_view closedFlag, std::string_view movement);
// The same with field 2 holding the two rates the month closing sorted by (5 characters each).
std::string ClosedMonthBytes(std::string_view rate1, std::string_view rate2, std::string_view movement);
// KONTO.DAT record 1: count (4), then 45 reserved bytes (zero bytes, as in a file the program started).
std::string AccountHeaderBytes(std::string_view count);

struct FixtureAccount {
  std::string name;              // 20
  std::string type;              // 8 "EINNAHME" / "AUSGABE"
  std::string rateText = " 15";  // 5
  std::string total = " 0";      // 13
  std::string rateCode = " 2";   // 3
};
std::string AccountBytes(const FixtureAccount& account);

// One MWST.DAT record: rate (5), code (3).
std::string RateBytes(std::string_view rate, std::string_view code);

// Record 1 of a month file: count (6), then 123 zero bytes (as in a file the program started).
std::string BookingHeaderBytes(std::string_view count);

struct FixtureBooking {
  std::string monthName = " JANUAR   ";  // 10
  std::string receiptNumber = " 0";      // 6
  std::string receiptDate;               // 8
  std::string accountName;               // 20
  std::string accountRecord = " 2";      // 4
  std::string accountType;               // 8
  std::string rateText;                  // 5
  std::string gross;                     // 13
  std::string vat;                       // 13
  std::string net;                       // 13
  std::string comment;                   // 20
  std::string bookingNumber;             // 6
  std::string rateCode;                  // 3
};
std::string BookingBytes(const FixtureBooking& booking);

// The files of a data directory after a new start, plus the accounts wanted.
struct BookingFixture {
  std::string lastBookingNumber = " 0";
  std::string cash = " 0";
  std::string year = "92 ";
  // Months 1..12: closed flag and month movement, as number texts.
  std::array<std::string, 12> closedFlags{" 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"};
  std::array<std::string, 12> movements{" 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"};
  // MWST.DAT records from 1 on: rate and code.
  std::vector<std::pair<std::string, std::string>> rates{{" 0", " 1"}, {" 15", " 2"}, {" 7", " 3"}};
  // TEXTE.DAT records from 2 on (text number 1, "----------", is the placeholder of the new start).
  std::vector<std::string> texts{"----------"};
  bool writeTexts = true;
  // KONTO.DAT is written only when there are accounts (the new start does not create it).
  std::vector<FixtureAccount> accounts;

  std::string AdminFile() const;
  std::string MonthFile() const;
  std::string RateFile() const;
  std::string TextFile() const;
  std::string AccountFile() const;
  void WriteTo(const TestMachine& t) const;
};

// Record 2 an income account at 15 % (code 2), record 3 an expense account at 7 % (code 3).
FixtureAccount IncomeAccount15(std::string_view total = " 0");
FixtureAccount ExpenseAccount7(std::string_view total = " 0");

// Two bookings of January on those accounts: booking 1 an income of 115.00 (receipt 12), booking 2 an
// expense of 10.00 (receipt 13).
extern const FixtureBooking kJanuaryIncome;
extern const FixtureBooking kJanuaryExpense;

// Opening cash 400 and the two January bookings, with the cash, the account totals and January's
// movement agreeing with them.
void WriteTwoJanuaryBookings(const TestMachine& t);
// The two January bookings with every month of 92 closed and the results the closings left, ready
// for the year closing.
void WriteClosedYearOfTwoBookings(const TestMachine& t);

// The change dialog's keys from the month menu on: booking 1 of January gets the amount 200.00 and the
// expense account, and the change is ended ("ÄNDERUNG BEENDEN").
void PressChangeOfTheFirstJanuaryBooking(TestMachine& t);

// The keys of one booking from the account list up to the confirmed amount ("Buchung O.K." is left to
// the test): the account by Down presses, the receipt number and date as typed, the comment either by
// Down presses in the text list (textDowns > 0) or typed anew, the amount in Pfennig.
struct BookingKeys {
  int accountDowns = 0;
  std::string receipt = "1";
  std::string date = "010192";
  int textDowns = 0;
  std::string newComment = "bar";
  std::string amount = "100";
};
void PressBookingKeys(TestMachine& t, const BookingKeys& keys);
// The keys of "KASSE NEUTRAL" from the month menu on: the month and the kind (1 EINZAHLUNG, 2
// AUSZAHLUNG) by their items, the receipt number and date as typed, a comment typed anew and the amount
// in Pfennig, confirmed.
struct NeutralKeys {
  int month = 1;
  int kind = 1;
  std::string receipt = "7";
  std::string date = "030192";
  std::string comment = "bank";
  std::string amount = "20000";
  bool confirm = true;  // false: the amount's Return without the "j" that confirms it
};
void PressNeutralKeys(TestMachine& t, const NeutralKeys& keys);
// The item-th entry of the menu on the screen (from 1): Down item - 1 times, then Return.
void ChooseMenuItem(TestMachine& t, int item);

// A row of the printed journal from its pieces, each already as wide as its column: receipt number
// (6), date (8), account (20), booking number (6), rate (2), sign, gross, VAT and net (10 each),
// comment (20).
std::string JournalRow(std::string receipt, std::string date, std::string account, std::string booking,
                       std::string rate, char sign, std::string gross, std::string vat, std::string net,
                       std::string comment);

}  // namespace talkas::test

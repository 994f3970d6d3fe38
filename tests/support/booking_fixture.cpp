/*
 * Builds the data files byte by byte for the tests and queues the keys for the dialogues. Field
 * brings each text to a fixed width, the record functions join such fields, and the BookingFixture
 * methods join records into whole files, which WriteTo stores on the test machine. Widths and
 * order are the file format, so they must match what the program reads. The key functions only
 * queue input and must run before the dialogue that consumes it.
 */
#include "support/booking_fixture.h"

namespace talkas::test {

// Pads with blanks on the right and cuts a longer text without notice: "WARENVERKAUF" at width 8
// becomes "WARENVER". The width must not be negative, as the cast would make it huge.
std::string Field(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string AdminBytes(std::string_view lastBookingNumber, std::string_view cash, std::string_view year) {
  return Field(lastBookingNumber, 6) + Field(cash, 10) + Field(year, 3);
}

// The 10 blanks hold the place of the two rates of 5 characters that ClosedMonthBytes fills, so
// both kinds of record are 25 bytes long.
std::string MonthBytes(std::string_view closedFlag, std::string_view movement) {
  return Field(closedFlag, 2) + std::string(10, ' ') + Field(movement, 13);
}

std::string ClosedMonthBytes(std::string_view rate1, std::string_view rate2, std::string_view movement) {
  return Field("1", 2) + Field(rate1, 5) + Field(rate2, 5) + Field(movement, 13);
}

// The header takes a whole record: 4 + 45 = 49 bytes, the sum of the widths in AccountBytes. A
// shorter one would shift the accounts behind it. The booking header follows the same rule with 6
// + 123 = 129.
std::string AccountHeaderBytes(std::string_view count) { return Field(count, 4) + std::string(45, '\0'); }

std::string AccountBytes(const FixtureAccount& a) {
  return Field(a.name, 20) + Field(a.type, 8) + Field(a.rateText, 5) + Field(a.total, 13) + Field(a.rateCode, 3);
}

std::string RateBytes(std::string_view rate, std::string_view code) { return Field(rate, 5) + Field(code, 3); }

std::string BookingHeaderBytes(std::string_view count) { return Field(count, 6) + std::string(123, '\0'); }

std::string BookingBytes(const FixtureBooking& b) {
  return Field(b.monthName, 10) + Field(b.receiptNumber, 6) + Field(b.receiptDate, 8) + Field(b.accountName, 20) +
         Field(b.accountRecord, 4) + Field(b.accountType, 8) + Field(b.rateText, 5) + Field(b.gross, 13) +
         Field(b.vat, 13) + Field(b.net, 13) + Field(b.comment, 20) + Field(b.bookingNumber, 6) +
         Field(b.rateCode, 3);
}

std::string BookingFixture::AdminFile() const { return AdminBytes(lastBookingNumber, cash, year); }

std::string BookingFixture::MonthFile() const {
  std::string out;
  for (std::size_t i = 0; i < 12; ++i) out += MonthBytes(closedFlags[i], movements[i]);
  return out;
}

std::string BookingFixture::RateFile() const {
  std::string out;
  for (const auto& [rate, code] : rates) out += RateBytes(rate, code);
  return out;
}

std::string BookingFixture::TextFile() const {
  // The new start writes its header without the leading blank; texts added later write the number text.
  const std::string last = std::to_string(texts.size() + 1);
  // The number counts the header as a record too: one text gives "2", two give " 3".
  std::string out = Field(texts.size() == 1 ? last : " " + last, 20);
  for (const auto& text : texts) out += Field(text, 20);
  return out;
}

std::string BookingFixture::AccountFile() const {
  // Unlike in the text file, the count leaves the header out. The first account is therefore
  // record 2, as accountRecord in kJanuaryIncome says.
  std::string out = AccountHeaderBytes(" " + std::to_string(accounts.size()));
  for (const auto& a : accounts) out += AccountBytes(a);
  return out;
}

void BookingFixture::WriteTo(const TestMachine& t) const {
  t.WriteFile("VERW.DAT", AdminFile());
  t.WriteFile("MONAT.DAT", MonthFile());
  t.WriteFile("MWST.DAT", RateFile());
  if (writeTexts) t.WriteFile("TEXTE.DAT", TextFile());
  if (!accounts.empty()) t.WriteFile("KONTO.DAT", AccountFile());
}

void PressBookingKeys(TestMachine& t, const BookingKeys& k) {
  t.console.Press(keys::Down, k.accountDowns);
  t.console.Press(keys::Return);
  t.console.Type(k.receipt);
  t.console.Press({keys::Return, "j"});
  t.console.Type(k.date);
  t.console.Press({keys::Return, "j"});
  // An existing text is just picked. With 0 steps the first entry is chosen, and a new text is
  // typed and confirmed.
  if (k.textDowns > 0) {
    t.console.Press(keys::Down, k.textDowns);
    t.console.Press(keys::Return);
  } else {
    t.console.Press(keys::Return);
    t.console.Type(k.newComment);
    t.console.Press({keys::Return, "j"});
  }
  t.console.Type(k.amount);
  t.console.Press({keys::Return, "j"});
}

void PressNeutralKeys(TestMachine& t, const NeutralKeys& k) {
  ChooseMenuItem(t, k.month);
  ChooseMenuItem(t, k.kind);
  t.console.Type(k.receipt);
  t.console.Press({keys::Return, "j"});
  t.console.Type(k.date);
  t.console.Press({keys::Return, "j"});
  t.console.Press(keys::Return);  // NEUEINGABE
  t.console.Type(k.comment);
  t.console.Press({keys::Return, "j"});
  t.console.Type(k.amount);
  t.console.Press(keys::Return);
  if (k.confirm) t.console.Press("j");
}

FixtureAccount IncomeAccount15(std::string_view total) {
  return {"WARENVERKAUF", "EINNAHME", " 15", std::string(total), " 2"};
}

FixtureAccount ExpenseAccount7(std::string_view total) {
  return {"BUEROBEDARF", "AUSGABE", " 7", std::string(total), " 3"};
}

const FixtureBooking kJanuaryIncome{" JANUAR   ", " 12", "020192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115",
                                    " 15",        " 100", "BARVERKAUF",   " 1", " 2"};
// Gross is net plus VAT: 9.35 + .65 = 10, the VAT being 10 * 7 / 107 rounded to .65.
const FixtureBooking kJanuaryExpense{" JANUAR   ", " 13", "050192", "BUEROBEDARF", " 3", "AUSGABE", " 7", " 10",
                                     " .65",       " 9.35", "EINKAUF",    " 2", " 3"};

void WriteTwoJanuaryBookings(const TestMachine& t) {
  // The figures depend on each other: income 115 less expense 10 is the movement 105, and cash 505
  // is that on top of 400. A changed booking needs new totals here too.
  BookingFixture f;
  f.lastBookingNumber = " 2";
  f.cash = " 505";
  f.movements[0] = " 105";
  f.texts = {"----------", "BARVERKAUF"};
  f.accounts = {IncomeAccount15(" 115"), ExpenseAccount7(" 10")};
  f.WriteTo(t);
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(kJanuaryIncome) + BookingBytes(kJanuaryExpense));
}

void WriteClosedYearOfTwoBookings(const TestMachine& t) {
  WriteTwoJanuaryBookings(t);
  // This fixture serves for the month file alone. Writing all of it would replace the cash and
  // booking number set up by the call above.
  BookingFixture f;
  f.closedFlags.fill("1");
  f.movements[0] = " 105";
  t.WriteFile("MONAT.DAT", f.MonthFile());
  t.WriteFile("BUCHDEZ.DAT", BookingHeaderBytes(" 0"));
  t.WriteFile("FIN.DAT", std::string(12 * 104, ' '));
  // Thirteen balances: 400 before January, then 505 for the twelve that follow, as January alone
  // moved cash.
  std::string balances = Field(" 400", 16);
  for (int m = 2; m <= 13; ++m) balances += Field(" 505", 16);
  t.WriteFile("BESTAND.DAT", balances);
  for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}) t.WriteFile(series, std::string(12 * 13, ' '));
}

// Items count from 1, and item 1 takes no Down at all. This relies on the highlight starting on
// the first item.
void ChooseMenuItem(TestMachine& t, int item) {
  t.console.Press(keys::Down, item - 1);
  t.console.Press(keys::Return);
}

void PressChangeOfTheFirstJanuaryBooking(TestMachine& t) {
  ChooseMenuItem(t, 1);  // January
  ChooseMenuItem(t, 1);  // BUCHUNGSNUMMER
  t.console.Type("1");
  t.console.Press({keys::Return, "j"});
  ChooseMenuItem(t, 5);  // BETRAG
  t.console.Type("20000");
  t.console.Press({keys::Return, "j"});
  ChooseMenuItem(t, 3);  // KONTO
  t.console.Press({keys::Down, keys::Return});
  ChooseMenuItem(t, 6);  // ÄNDERUNG BEENDEN
}

std::string JournalRow(std::string receipt, std::string date, std::string account, std::string booking,
                       std::string rate, char sign, std::string gross, std::string vat, std::string net,
                       std::string comment) {
  // Nothing is padded here, so callers pass texts that already have their column width.
  return "I " + receipt + " I " + date + " I " + account + " I  " + booking + "  I " + rate + " % I " + sign +
         "  " + gross + " DM I " + vat + " DM I " + net + " DM I " + comment + " I";
}

}  // namespace talkas::test

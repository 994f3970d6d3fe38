// The month closing's totals are exact at every size a month can reach: random months of bookings are
// written byte by byte, closed through the closing dialog, and every total it stores is compared with
// the sum worked out here from the booking records' own texts, with a parser and a formatter of this
// file (not the program's). The same for the journal's closing cash balance and a quarter's VAT return,
// and a month whose totals would not fit their fields is refused without writing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "closing/closing_program.h"
#include "datafiles/books_view.h"
#include "datafiles/money.h"
#include "datafiles/number_text.h"
#include "main/bookings/booking_commit.h"
#include "main/reports/monthly_journal.h"
#include "main/reports/vat_return.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

constexpr std::int64_t kLargest13 = 99'999'999'999;  // 999,999,999.99 DM in Pfennig, the 13 places

const char* const kMonthNames[12] = {" JANUAR", " FEBRUAR", " MAERZ",  " APRIL",   " MAI",      " JUNI",
                                     " JULI",   " AUGUST",  " SEPTEMBER", " OKTOBER", " NOVEMBER", " DEZEMBER"};
const char* const kFileMonths[12] = {"JAN", "FEB", "MAE", "APR", "MAI", "JUN",
                                     "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
std::string BookingFileOf(int month) { return std::string("BUCH") + kFileMonths[month - 1] + ".DAT"; }

// A number text as the files hold it ("-85.3", " .5", " 12"), blanks or zero bytes behind, read as
// whole Pfennig; anything else is a failure of the test's own data.
std::int64_t PfennigOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  bool anyDigit = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, anyDigit = true)
    value = value * 10 + (text[i] - '0');
  value *= 100;
  if (i < text.size() && text[i] == '.') {
    int scale = 10;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10, anyDigit = true)
      value += (text[i] - '0') * scale;
  }
  for (; i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\0') break;
  EXPECT_TRUE(anyDigit && i == text.size()) << "not a number text: [" << text << "]";
  return negative ? -value : value;
}

// The number text of an amount: blank or "-", the Marks (none for an amount below one Mark), and the
// Pfennig after a point without a trailing zero.
std::string NumberTextOf(std::int64_t pfennig) {
  const std::int64_t magnitude = std::llabs(pfennig);
  std::string out(1, pfennig < 0 ? '-' : ' ');
  const std::int64_t marks = magnitude / 100;
  const int cents = static_cast<int>(magnitude % 100);
  if (marks != 0 || cents == 0) out += std::to_string(marks);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
  return out;
}

// An amount in the printed "###,###.##" field: grouped, two decimals, right-aligned in ten places.
std::string PrintedAmount(std::int64_t pfennig) {
  const std::string marks = std::to_string(std::llabs(pfennig) / 100);
  std::string grouped;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (i > 0 && (marks.size() - i) % 3 == 0) grouped += ',';
    grouped += marks[i];
  }
  const int cents = static_cast<int>(std::llabs(pfennig) % 100);
  std::string out = (pfennig < 0 ? "-" : "") + grouped + '.' + static_cast<char>('0' + cents / 10) +
                    static_cast<char>('0' + cents % 10);
  EXPECT_LE(out.size(), 10u) << "the test's amount is too wide for the printed field";
  return std::string(10 - std::min<std::size_t>(out.size(), 10), ' ') + out;
}

// A random month: amounts from .01 to 10^maxDigits - 1 Pfennig (each number of digits equally often,
// so that small and large amounts both come), incomes and expenses at 0, 7, 15 and 16 %. The first
// bookings are the smallest and the largest amount of each kind. Net and VAT are split as the booking
// dialog does.
std::string RandomBookingFile(int month, int count, unsigned seed, int maxDigits) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> digitsOf(1, maxDigits);
  std::uniform_int_distribution<int> rateOf(0, 3);
  std::uniform_int_distribution<int> kindOf(0, 1);
  const int percents[4] = {0, 7, 15, 16};
  std::int64_t largest = 1;
  for (int d = 0; d < maxDigits; ++d) largest *= 10;
  --largest;

  std::string bytes = BookingHeaderBytes(" " + std::to_string(count));
  bytes.reserve(static_cast<std::size_t>(count + 1) * 129);
  for (int i = 0; i < count; ++i) {
    std::int64_t gross;
    bool income;
    int percent;
    if (i < 16) {  // the extremes of every kind and rate
      gross = i % 2 == 0 ? 1 : largest;
      income = (i / 2) % 2 == 0;
      percent = percents[i / 4];
    } else {
      const int digits = digitsOf(random);
      std::int64_t low = 1;
      for (int d = 1; d < digits; ++d) low *= 10;
      gross = std::uniform_int_distribution<std::int64_t>(low, low * 10 - 1)(random);
      income = kindOf(random) == 0;
      percent = percents[rateOf(random)];
    }
    const VatSplit split = SplitVat(Money::Pfennig(gross), VatRate::Percent(percent));
    FixtureBooking b;
    b.monthName = kMonthNames[month - 1];
    b.receiptNumber = " " + std::to_string(i % 100000);
    b.receiptDate = "010192";
    b.accountName = income ? "WARENVERKAUF" : "BUEROBEDARF";
    b.accountRecord = income ? " 2" : " 3";
    b.accountType = income ? "EINNAHME" : "AUSGABE";
    b.rateText = FormatNumberText(VatRate::Percent(percent));
    b.gross = FormatNumberText(Money::Pfennig(gross));
    b.vat = FormatNumberText(split.vat);
    b.net = FormatNumberText(split.net);
    b.comment = "BAR";
    b.bookingNumber = " " + std::to_string(i + 1);
    b.rateCode = " 2";
    bytes += BookingBytes(b);
  }
  return bytes;
}

// What the closing must store, summed here from the records' texts.
struct ExpectedTotals {
  // FIN.DAT in its order: tax free turnover, turnover at rate number 1, at rate number 2, at any other
  // rate, the VAT of those three, input VAT.
  std::array<std::int64_t, 8> fin{};
  std::int64_t incomeGross = 0;
  std::int64_t expenseGross = 0;
};

// The record layout: month name 10, receipt number 6, date 8, account 20, account record 4, type 8,
// rate 5, gross 13, VAT 13, net 13, comment 20, booking number 6, rate code 3.
ExpectedTotals SumRecords(std::string_view file, std::int64_t rate1Hundredths, std::int64_t rate2Hundredths) {
  ExpectedTotals e;
  for (std::size_t at = 129; at + 129 <= file.size(); at += 129) {
    const std::string_view r = file.substr(at, 129);
    const std::int64_t rate = PfennigOf(r.substr(56, 5));  // hundredths of a percent
    const std::int64_t gross = PfennigOf(r.substr(61, 13));
    const std::int64_t vat = PfennigOf(r.substr(74, 13));
    const std::int64_t net = PfennigOf(r.substr(87, 13));
    if (r[48] == 'A') {
      e.expenseGross += gross;
      e.fin[7] += vat;
    } else {
      e.incomeGross += gross;
      const int slot = rate == 0 ? 0 : rate == rate1Hundredths ? 1 : rate == rate2Hundredths ? 2 : 3;
      e.fin[slot] += net;
      if (slot > 0) e.fin[slot + 3] += vat;
    }
  }
  return e;
}

std::string FinRecordText(const std::array<std::int64_t, 8>& fin) {
  std::string out;
  for (std::int64_t amount : fin) out += Field(NumberTextOf(amount), 13);
  return out;
}

struct Month {
  const char* name;
  int month;
  int count;
  unsigned seed;
  int maxDigits;        // amounts below 10^maxDigits Pfennig
  const char* rate1;    // MWST.DAT record 2, rate number 1
  const char* rate2;    // MWST.DAT record 3, rate number 2
  const char* opening;  // BESTAND.DAT record of the month
};

void WriteBooks(const TestMachine& t, const Month& m) {
  BookingFixture f;
  f.rates = {{" 0", " 1"}, {m.rate1, " 2"}, {m.rate2, " 3"}, {" 16", " 4"}, {" 15", " 5"}};
  f.WriteTo(t);
}

// BESTAND.DAT with a different opening balance in every month, the month's own where it belongs.
std::string OpeningBalanceFile(const Month& m) {
  std::string out;
  for (int month = 1; month <= 12; ++month)
    out += Field(month == m.month ? std::string(m.opening) : " " + std::to_string(month * 111), 16);
  return out;
}

// The month from the closing's month list, "j", and a key for each of the two screens of totals and
// for the restart notice.
void PressWholeClosing(TestMachine& t, int month) {
  t.console.Press(keys::Down, month - 1);
  t.console.Press({keys::Return, "j", "x", "x", "x"});
}

// Closes the month through the dialog and expects every stored total to be the exact sum of the
// bookings' texts.
void CloseAndExpectExactTotals(TestMachine& t, const Month& m, const std::string& bookings) {
  const ExpectedTotals e = SumRecords(bookings, PfennigOf(m.rate1), PfennigOf(m.rate2));
  const std::int64_t closing = PfennigOf(m.opening) + e.incomeGross - e.expenseGross;
  // The month is meant to close: every figure lies within the 13 places of its field.
  for (std::int64_t figure : e.fin) ASSERT_LE(std::llabs(figure), kLargest13);
  ASSERT_LE(e.incomeGross, kLargest13);
  ASSERT_LE(e.expenseGross, kLargest13);
  ASSERT_LE(std::llabs(closing), kLargest13);

  const auto before = t.Snapshot();
  PressWholeClosing(t, m.month);
  ASSERT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.console.PendingKeys(), 0u);

  const std::size_t earlier = static_cast<std::size_t>(m.month - 1);
  EXPECT_EQ(t.ReadFile("FIN.DAT").substr(earlier * 104), FinRecordText(e.fin));
  EXPECT_EQ(t.ReadFile("JEIN92.DAT").substr(earlier * 13), Field(NumberTextOf(e.incomeGross), 13));
  EXPECT_EQ(t.ReadFile("JAUS92.DAT").substr(earlier * 13), Field(NumberTextOf(e.expenseGross), 13));
  EXPECT_EQ(t.ReadFile("JKAS92.DAT").substr(earlier * 13), Field(NumberTextOf(closing), 13));
  std::string balances = before.at("BESTAND.DAT");
  balances.resize(static_cast<std::size_t>(m.month) * 16);
  balances += Field(NumberTextOf(closing), 16);
  if (m.month < 12) balances += before.at("BESTAND.DAT").substr(static_cast<std::size_t>(m.month + 1) * 16);
  EXPECT_EQ(t.ReadFile("BESTAND.DAT"), balances);
  EXPECT_EQ(t.ReadFile("MONAT.DAT").substr(earlier * 25, 2), "1 ");
}

TEST(ExactSums, MonthClosingStoresTheExactSumsOfRandomMonths) {
  const Month months[] = {
      {"January, a few hundred bookings", 1, 300, 1992, 7, " 15", " 7", " 1000"},
      {"June, rates 16 and 7 named, a negative opening balance", 6, 2500, 6, 7, " 16", " 7", "-250.75"},
      {"October, only small amounts", 10, 800, 10, 3, " 7", " 15", " .01"},
      {"December, a full month", 12, 99999, 12, 7, " 15", " 16", " 12345.67"},
  };
  for (const Month& m : months) {
    SCOPED_TRACE(m.name);
    TestMachine t;
    WriteBooks(t, m);
    t.WriteFile("BESTAND.DAT", OpeningBalanceFile(m));
    const std::string bookings = RandomBookingFile(m.month, m.count, m.seed, m.maxDigits);
    t.WriteFile(BookingFileOf(m.month), bookings);
    CloseAndExpectExactTotals(t, m, bookings);
  }
}

TEST(ExactSums, JournalEndBalanceIsTheCashTheBookingsGive) {
  const Month march{"March", 3, 400, 303, 5, " 15", " 7", " 5000.5"};
  TestMachine t;
  WriteBooks(t, march);
  t.WriteFile("BESTAND.DAT", OpeningBalanceFile(march));
  const std::string bookings = RandomBookingFile(march.month, march.count, march.seed, march.maxDigits);
  t.WriteFile(BookingFileOf(march.month), bookings);
  const ExpectedTotals e = SumRecords(bookings, 1500, 700);
  const std::int64_t cash = PfennigOf(march.opening) + e.incomeGross - e.expenseGross;

  t.console.Press(keys::Down, 2);
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(MonthlyJournal(t, JournalMode::WholeMonth), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  const std::string balanceLine = "I KASSENANFANGSBESTAND: " + PrintedAmount(PfennigOf(march.opening)) +
                                  " DM          KASSENENDBESTAND: " + PrintedAmount(cash) + " DM I\r\n";
  const std::string& run = t.printed.runs[0].bytes;
  EXPECT_TRUE(run.ends_with(balanceLine + RunFoot(t))) << "expected the last line " << balanceLine << "in\n"
                                          << run.substr(run.size() - std::min<std::size_t>(300, run.size()));
}

TEST(ExactSums, QuarterVatReturnAddsTheThreeClosedMonths) {
  // April to June closed by the closing dialog one after the other on the same books.
  TestMachine t;
  const Month quarter[] = {
      {"April", 4, 300, 4, 5, " 16", " 7", " 100"},
      {"May", 5, 300, 5, 5, " 16", " 7", " 100"},
      {"June", 6, 300, 6, 5, " 16", " 7", " 100"},
  };
  WriteBooks(t, quarter[0]);
  t.WriteFile("BESTAND.DAT", OpeningBalanceFile(quarter[0]));
  for (const Month& m : quarter) {
    SCOPED_TRACE(m.name);
    const std::string bookings = RandomBookingFile(m.month, m.count, m.seed, m.maxDigits);
    t.WriteFile(BookingFileOf(m.month), bookings);
    // Each month opens with the cash the closing of the month before stored.
    Month opened = m;
    const std::string opening = t.ReadFile("BESTAND.DAT").substr(static_cast<std::size_t>(m.month - 1) * 16, 16);
    opened.opening = opening.c_str();
    CloseAndExpectExactTotals(t, opened, bookings);
  }

  // The figures of the return are the sums of FIN.DAT records 4 to 6, read back here.
  std::array<std::int64_t, 8> sum{};
  const std::string fin = t.ReadFile("FIN.DAT");
  ASSERT_EQ(fin.size(), 6u * 104);
  for (int month = 4; month <= 6; ++month)
    for (std::size_t field = 0; field < 8; ++field)
      sum[field] += PfennigOf(std::string_view(fin).substr(static_cast<std::size_t>(month - 1) * 104 + field * 13, 13));

  t.console.Press({keys::Down, keys::Return});  // ANMELDUNG 1/4 JAHR
  t.console.Press(keys::Down, 3);               // April
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(VatReturn(t), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  std::string figures;
  for (const std::string& line : {
           Cp("         Umsätze ohne Vorsteuer: ") + PrintedAmount(sum[0]) + " DM",
           Cp("         Umsätze mit 16.0 %    : ") + PrintedAmount(sum[1]) + " DM",
           Cp("         Umsätze mit  7.0 %    : ") + PrintedAmount(sum[2]) + " DM",
           Cp("         Umsätze sonstiger Satz: ") + PrintedAmount(sum[3]) + " DM",
           std::string(),
           "         Umsatzsteuer 16.0 %   : " + PrintedAmount(sum[4]) + " DM",
           "         Umsatzsteuer  7.0 %   : " + PrintedAmount(sum[5]) + " DM",
           "         Umsatzsteuer sonst.   : " + PrintedAmount(sum[6]) + " DM",
           std::string(),
           "         Vorsteuerabzug        : " + PrintedAmount(sum[7]) + " DM",
           std::string(),
           std::string(),
       })
    figures += line + "\r\n";
  EXPECT_TRUE(t.printed.runs[0].bytes.ends_with(figures + RunFoot(t))) << "expected the figures\n"
                                                          << figures << "at the end of\n"
                                                          << t.printed.runs[0].bytes;
}

// A total that does not fit the 13 places of its field keeps the month open: the limit is named and
// no file changes. Old files can hold amounts such as 99,999,999,999 DM.
TEST(ExactSums, MonthClosingRefusesTotalsBeyondTheirFields) {
  struct Booking {
    const char* type;
    const char* rate;
    const char* gross;
    const char* vat;
    const char* net;
  };
  struct Case {
    const char* name;
    std::vector<Booking> bookings;
    const char* opening;
  };
  const Case cases[] = {
      {"income beyond the limit in one old text",
       {{"EINNAHME", " 15", " 99999999999", " 13043478261", " 86956521738"}}, " 0"},
      {"two incomes beyond the limit together",
       {{"EINNAHME", " 0", " 999999999.99", " 0", " 999999999.99"}, {"EINNAHME", " 0", " .01", " 0", " .01"}}, " 0"},
      {"expenses beyond the limit together",
       {{"AUSGABE", " 7", " 999999999.99", " 65420560.75", " 934579439.24"},
        {"AUSGABE", " 7", " .01", " 0", " .01"},
        {"EINNAHME", " 0", " 999999999.99", " 0", " 999999999.99"}},
       " 0"},
      {"closing balance beyond the limit", {{"EINNAHME", " 0", " .01", " 0", " .01"}}, " 999999999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    BookingFixture f;
    f.WriteTo(t);
    t.WriteFile("BESTAND.DAT", Field(c.opening, 16));
    std::string bytes = BookingHeaderBytes(" " + std::to_string(c.bookings.size()));
    for (const Booking& b : c.bookings) {
      FixtureBooking record;
      record.accountName = "KONTO";
      record.accountType = b.type;
      record.rateText = b.rate;
      record.gross = b.gross;
      record.vat = b.vat;
      record.net = b.net;
      record.bookingNumber = " 1";
      record.rateCode = " 2";
      bytes += BookingBytes(record);
    }
    t.WriteFile("BUCHJAN.DAT", bytes);
    const auto before = t.Snapshot();  // every file, the change log included

    t.console.Press({keys::Return, "j", "x", "x"});  // January, yes, the two screens of totals
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMonthClosing(t); }));
    ExpectText(t.console, 11, 26, "Betrag über 999,999,999.99 DM:");
    ExpectText(t.console, 12, 26, "Abschluß nicht möglich.");
    EXPECT_EQ(t.Snapshot(), before);
  }
}

// A cash balance an older file holds beyond the ten places of VERW.DAT (here in exponent form, 12
// million DM) cannot be carried into the new year whole: the year closing stops before it asks for the
// year or archives anything, and nothing is written.
TEST(ExactSums, YearClosingRefusesACashBalanceBeyondItsField) {
  TestMachine t;
  BookingFixture f;
  f.cash = " 1.2E+07";
  f.closedFlags.fill(" 1");
  f.WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press({"j", "x", "x"});  // yes, the refusal, the restart notice
  EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_TRUE(t.system.scripts.empty());

  TestMachine u;
  f.WriteTo(u);
  u.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  ExpectText(u.console, 11, 26, "Betrag über 999,999.99 DM:");
  ExpectText(u.console, 12, 26, "Abschluß nicht möglich.");
}

// An account total or a month's movement beyond its thirteen places refuses the booking before
// anything is written, with the limit named; the cash balance alone would have fitted.
TEST(ExactSums, BookingRefusesATotalBeyondItsField) {
  struct Case {
    const char* name;
    const char* accountTotal;
    const char* movement;
  };
  for (const Case& c : {Case{"account total", " 999999999.99", " 0"}, Case{"month movement", " 0", " 999999999.99"}}) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    BookingFixture f;
    f.accounts = {IncomeAccount15(c.accountTotal)};
    f.movements[0] = c.movement;
    f.WriteTo(t);
    const auto before = t.Snapshot();
    BookingValues v;
    v.month = BookingMonthOf(1);
    v.admin = BooksView(t.data).Admin().Value();
    v.bookingNumber = 1;
    v.accountRecordNumber = 2;
    v.account = AccountRecord::Decode(AccountBytes(IncomeAccount15(c.accountTotal)));
    v.receiptDate = "020192";
    v.gross = Money::Pfennig(1);
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { CommitBooking(t, v); }));
    EXPECT_EQ(t.console.Line(17, 5, 32), "Summe über 999,999,999.99 DM:   ");
    EXPECT_EQ(t.console.Line(18, 5, 32), "Buchung daher ungültig!         ");
    EXPECT_EQ(t.Snapshot(), before);
  }
}

}  // namespace
}  // namespace talkas::test

/*
 * Checks how AddBookings sorts a month's bookings into its totals and adds them up. Small tables
 * of bookings, with sums worked out by hand, are added once as a whole and once booking by
 * booking; a larger month is written to a booking file, and ScanBookingAmounts hands it to
 * AddBookings in blocks. MonthTotals carries the running sums from call to call, so a month may
 * arrive in pieces. Both sides of a comparison go through PfennigOf, so that a failure prints the
 * figures with their names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "closing/month_closing.h"
#include "datafiles/readers.h"
#include "support/booking_fixture.h"

// The expected totals name only the figures a case moves; g++ 12 warns of every member a designated
// initializer leaves to its default, which is what these mean.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace talkas::test {
namespace {

using Named = std::vector<std::pair<const char*, std::int64_t>>;

// Both sides of a comparison must come through here: the names compare as pointers, and those
// match because both lists take them from the same literals. A figure added to MonthTotals goes
// unchecked until it gets an entry here.
Named PfennigOf(const MonthTotals& t) {
  return {{"incomeGross", t.incomeGross.InPfennig()},
          {"incomeVat", t.incomeVat.InPfennig()},
          {"incomeNet", t.incomeNet.InPfennig()},
          {"expenseGross", t.expenseGross.InPfennig()},
          {"inputVat", t.inputVat.InPfennig()},
          {"expenseNet", t.expenseNet.InPfennig()},
          {"taxFreeTurnover", t.taxFreeTurnover.InPfennig()},
          {"taxableTurnover", t.taxableTurnover.InPfennig()},
          {"turnover1", t.turnover1.InPfennig()},
          {"vat1", t.vat1.InPfennig()},
          {"turnover2", t.turnover2.InPfennig()},
          {"vat2", t.vat2.InPfennig()},
          {"turnoverOther", t.turnoverOther.InPfennig()},
          {"vatOther", t.vatOther.InPfennig()},
          {"deposits", t.deposits.InPfennig()},
          {"withdrawals", t.withdrawals.InPfennig()}};
}

constexpr Money Pf(std::int64_t pfennig) { return Money::Pfennig(pfennig); }

// typeFirst is the first letter of the account type, 'A' for AUSGABE and 'E' for EINNAHME. The
// three amounts are taken as given, so a row has to keep gross = vat + net itself, as in 11500 =
// 1500 + 10000.
BookingAmounts Row(char typeFirst, VatRate rate, std::int64_t gross, std::int64_t vat, std::int64_t net,
                   NeutralKind neutral = NeutralKind::None) {
  return {typeFirst, rate, Pf(gross), Pf(vat), Pf(net), neutral};
}

const VatRate k0 = VatRate();
const VatRate k7 = VatRate::Percent(7);
const VatRate k15 = VatRate::Percent(15);
const VatRate k16 = VatRate::Percent(16);
// The order gives the rate numbers: 15 % is number 1, 7 % is number 2. This has to stay below k15
// and k7, as the constants of one file are initialised from top to bottom.
const RateClasses k15And7{k15, k7};

// A few bookings of each kind with their sums worked out by hand; whether the month comes in one piece
// or one booking at a time, the sums are the same.
TEST(MonthTotals, EachKindOfBookingCountsWhereTheClosingShowsIt) {
  const struct {
    const char* what;
    RateClasses rates;
    std::vector<BookingAmounts> bookings;
    // Figures a case leaves out are compared as well, so an amount booked in a wrong place fails.
    // The withdrawals show it: 5000 + 1150 gives 6150, while the 150 of VAT in the second one must
    // turn up nowhere.
    MonthTotals expected;
  } cases[] = {
      {"an income at rate number 1",
       k15And7,
       {Row('E', k15, 11500, 1500, 10000)},
       {.incomeGross = Pf(11500), .incomeVat = Pf(1500), .incomeNet = Pf(10000), .taxableTurnover = Pf(10000),
        .turnover1 = Pf(10000), .vat1 = Pf(1500)}},
      {"an income at rate number 2",
       k15And7,
       {Row('E', k7, 10700, 700, 10000)},
       {.incomeGross = Pf(10700), .incomeVat = Pf(700), .incomeNet = Pf(10000), .taxableTurnover = Pf(10000),
        .turnover2 = Pf(10000), .vat2 = Pf(700)}},
      {"expenses count as expenses only, whatever their rate",
       k15And7,
       {Row('A', k7, 10700, 700, 10000), Row('A', k16, 11600, 1600, 10000), Row('A', k0, 2500, 0, 2500)},
       {.expenseGross = Pf(24800), .inputVat = Pf(2300), .expenseNet = Pf(22500)}},
      {"an income without tax",
       k15And7,
       {Row('E', k0, 5000, 0, 5000)},
       {.incomeGross = Pf(5000), .incomeNet = Pf(5000), .taxFreeTurnover = Pf(5000)}},
      {"rates matching neither class",
       k15And7,
       {Row('E', k16, 11600, 1600, 10000), Row('E', VatRate::Hundredths(750), 10750, 750, 10000)},
       {.incomeGross = Pf(22350), .incomeVat = Pf(2350), .incomeNet = Pf(20000), .taxableTurnover = Pf(20000),
        .turnoverOther = Pf(20000), .vatOther = Pf(2350)}},
      {"a deposit and a withdrawal move the cash only",
       k15And7,
       {Row('E', k0, 20000, 0, 20000, NeutralKind::In), Row('A', k0, 5000, 0, 5000, NeutralKind::Out),
        Row('A', k15, 1150, 150, 1000, NeutralKind::Out)},
       {.deposits = Pf(20000), .withdrawals = Pf(6150)}},
      {"any account type but AUSGABE is an income",
       k15And7,
       {Row('\0', k15, 11500, 1500, 10000), Row('X', k7, 10700, 700, 10000)},
       {.incomeGross = Pf(22200), .incomeVat = Pf(2200), .incomeNet = Pf(20000), .taxableTurnover = Pf(20000),
        .turnover1 = Pf(10000), .vat1 = Pf(1500), .turnover2 = Pf(10000), .vat2 = Pf(700)}},
      {"both rates equal: rate number 1 takes the bookings",
       {k7, k7},
       {Row('E', k7, 10700, 700, 10000)},
       {.incomeGross = Pf(10700), .incomeVat = Pf(700), .incomeNet = Pf(10000), .taxableTurnover = Pf(10000),
        .turnover1 = Pf(10000), .vat1 = Pf(700)}},
      {"rate number 1 is 0: its bookings are tax free",
       {k0, k7},
       {Row('E', k0, 5000, 0, 5000), Row('E', k7, 10700, 700, 10000)},
       {.incomeGross = Pf(15700), .incomeVat = Pf(700), .incomeNet = Pf(15000), .taxFreeTurnover = Pf(5000),
        .taxableTurnover = Pf(10000), .turnover2 = Pf(10000), .vat2 = Pf(700)}},
      {"a reversal and the largest amounts the field holds, beyond the field when added",
       k15And7,
       {Row('E', k15, 999999999999, 130434782609, 869565217390), Row('E', k15, 11500, 1500, 10000),
        Row('E', k15, -11500, -1500, -10000), Row('E', k15, 999999999999, 130434782609, 869565217390),
        Row('A', k7, -99999999999, -6542056075, -93457943924)},
       {.incomeGross = Pf(1999999999998), .incomeVat = Pf(260869565218), .incomeNet = Pf(1739130434780),
        .expenseGross = Pf(-99999999999), .inputVat = Pf(-6542056075), .expenseNet = Pf(-93457943924),
        .taxableTurnover = Pf(1739130434780), .turnover1 = Pf(1739130434780), .vat1 = Pf(260869565218)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MonthTotals whole;
    AddBookings(whole, c.bookings, c.rates);
    EXPECT_EQ(PfennigOf(whole), PfennigOf(c.expected));

    MonthTotals oneByOne;
    // The span looks at the one booking in place. The totals are not reset between the calls, so
    // this fails if a call replaces a sum instead of adding to it.
    for (const BookingAmounts& b : c.bookings) AddBookings(oneByOne, std::span(&b, 1), c.rates);
    EXPECT_EQ(PfennigOf(oneByOne), PfennigOf(c.expected));
  }
}

// The text of a whole number of Pfennig as the file holds it, written out here by hand.
std::string AmountText(std::int64_t pfennig) {
  // For amounts from zero up only: the remainder of a negative number would bring its own minus
  // sign. 5 becomes " 0.05" and 250 becomes " 2.50".
  const std::string cents = std::to_string(pfennig % 100);
  return " " + std::to_string(pfennig / 100) + "." + (cents.size() == 1 ? "0" : "") + cents;
}

// A month of several blocks of the closing's read (more than two of its 2048 bookings), added up
// block by block as the closing does: booking k is k Pfennig, tax free, an income when k is odd and an
// expense when even. A block lost, handed out twice or cut short changes the sums.
TEST(MonthTotals, AMonthOfSeveralBlocksAddsUpToTheSumsOfItsBookings) {
  TestMachine t;
  constexpr int kBookings = 5000;
  std::string bytes = BookingHeaderBytes(" " + std::to_string(kBookings));
  for (int k = 1; k <= kBookings; ++k) {
    FixtureBooking b;
    b.accountName = k % 2 ? "WARENVERKAUF" : "BUEROBEDARF";
    b.accountType = k % 2 ? "EINNAHME" : "AUSGABE";
    b.rateText = " 0";
    // Gross equals net and the VAT is 0, so an odd k counts in incomeGross, incomeNet and
    // taxFreeTurnover alike, an even k in expenseGross and expenseNet.
    b.gross = b.net = AmountText(k);
    b.vat = " 0";
    b.bookingNumber = " " + std::to_string(k);
    bytes += BookingBytes(b);
  }
  t.WriteFile("BUCHJAN.DAT", bytes);

  MonthTotals totals;
  int blocks = 0;
  // A false result means that the scan reported no error; the count of blocks and the sums then
  // show whether the lambda saw the whole file.
  EXPECT_FALSE(ScanBookingAmounts(t.data, "BUCHJAN.DAT", [&](std::span<const BookingAmounts> block) {
    ++blocks;
    AddBookings(totals, block, k15And7);
  }));
  // 5000 bookings make blocks of 2048, 2048 and 904. With a single block the joins between blocks
  // would go untested.
  EXPECT_GT(blocks, 2);
  // 1 + 3 + ... + 4999 = 2500 * 2500; 2 + 4 + ... + 5000 = 2500 * 2501.
  const MonthTotals expected{.incomeGross = Pf(6250000), .incomeNet = Pf(6250000), .expenseGross = Pf(6252500),
                             .expenseNet = Pf(6252500), .taxFreeTurnover = Pf(6250000)};
  EXPECT_EQ(PfennigOf(totals), PfennigOf(expected));
}

}  // namespace
}  // namespace talkas::test

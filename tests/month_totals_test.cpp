#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "closing/month_closing.h"

namespace talkas::test {
namespace {

// The month's sums as the closing defines them, one booking at a time with a branch for each kind:
// what the closing's adding up must give bit for bit.
MonthTotals AddedOneByOne(std::span<const BookingAmounts> bookings, const RateClasses& rates) {
  MonthTotals t;
  for (const BookingAmounts& b : bookings) {
    if (b.accountTypeFirst == 'A') {
      t.expenseGross += b.gross;
      t.inputVat += b.vat;
      t.expenseNet += b.net;
      continue;
    }
    t.incomeGross += b.gross;
    t.incomeVat += b.vat;
    t.incomeNet += b.net;
    if (b.rate.IsZero()) {
      t.taxFreeTurnover += b.net;
      continue;
    }
    t.taxableTurnover += b.net;
    if (b.rate == rates.first) {
      t.vat1 += b.vat;
      t.turnover1 += b.net;
    } else if (b.rate == rates.second) {
      t.vat2 += b.vat;
      t.turnover2 += b.net;
    } else {
      t.vatOther += b.vat;
      t.turnoverOther += b.net;
    }
  }
  return t;
}

std::vector<std::int64_t> PfennigOf(const MonthTotals& t) {
  std::vector<std::int64_t> pfennig;
  for (Money v : {t.incomeGross, t.incomeVat, t.incomeNet, t.expenseGross, t.inputVat, t.expenseNet,
                  t.taxFreeTurnover, t.taxableTurnover, t.turnover1, t.vat1, t.turnover2, t.vat2, t.turnoverOther,
                  t.vatOther})
    pfennig.push_back(v.InPfennig());
  return pfennig;
}

// Mixed months of every kind of booking, with amounts from a Pfennig to the largest that fit the
// field, negative ones among them: the sums exactly those of adding one booking after another,
// whether the month comes in one piece or in blocks of any size.
TEST(MonthTotals, AddingUpGivesTheSumsOfOneBookingAfterAnother) {
  const struct {
    const char* what;
    RateClasses rates;
  } cases[] = {
      {"two rates", {VatRate::Percent(15), VatRate::Percent(7)}},
      {"both rates equal: rate number 1 takes the bookings", {VatRate::Percent(7), VatRate::Percent(7)}},
      {"rate number 1 is 0: its bookings are tax free", {VatRate(), VatRate::Percent(7)}},
  };
  std::uint32_t seed = 99;
  auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  const char types[] = {'A', 'E', '\0', 'X'};
  const VatRate rates[] = {VatRate(), VatRate::Percent(15), VatRate::Percent(7), VatRate::Percent(16),
                           VatRate::Hundredths(750)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BookingAmounts> month(5000);
    for (BookingAmounts& b : month) {
      b.accountTypeFirst = types[next() % 4];
      b.rate = rates[next() % 5];
      const std::int64_t scale = next() % 5 == 0 ? 10'000'000 : next() % 2 == 0 ? 100 : 1;
      b.gross = Money::Pfennig((static_cast<std::int64_t>(next() % 2000000) - 200000) * scale);
      const VatSplit split = SplitVat(b.gross, b.rate);
      b.vat = split.vat;
      b.net = split.net;
    }
    const std::vector<std::int64_t> expected = PfennigOf(AddedOneByOne(month, c.rates));

    MonthTotals whole;
    AddBookings(whole, month, c.rates);
    EXPECT_EQ(PfennigOf(whole), expected);

    MonthTotals inBlocks;
    for (std::size_t at = 0; at < month.size();) {
      const std::size_t size = std::min<std::size_t>(month.size() - at, next() % 700);
      AddBookings(inBlocks, std::span(month).subspan(at, size), c.rates);
      at += size;
    }
    EXPECT_EQ(PfennigOf(inBlocks), expected);
  }
}

}  // namespace
}  // namespace talkas::test

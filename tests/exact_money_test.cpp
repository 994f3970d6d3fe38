// Exact amounts: the number text of the data files written and read without loss, typed Pfennig, the
// VAT split with commercial rounding, and the templates that round an exact value once. The expected
// texts and figures are worked out by hand from the file layout and the rounding rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/fields.h"
#include "datafiles/money.h"
#include "datafiles/number_text.h"
#include "screen/number_template.h"

namespace talkas {
namespace {

// Every amount the files hold comes back as the same Pfennig, and every value gets exactly this text.
TEST(ExactMoney, NumberTextBothWays) {
  struct Case {
    std::int64_t pfennig;
    const char* text;
  };
  const Case cases[] = {
      {12345678, " 123456.78"},
      {50, " .5"},
      {1200, " 12"},
      {-8530, "-85.3"},
      {0, " 0"},
      {1, " .01"},
      {-1, "-.01"},
      {9999999, " 99999.99"},
      {10000001, " 100000.01"},
      {99999999, " 999999.99"},
      {-99999999, "-999999.99"},
      {1234567890, " 12345678.9"},
      {100000000000, " 1000000000"},
      {LargestAmountFor(10).InPfennig(), " 999999.99"},
      {LargestAmountFor(13).InPfennig(), " 999999999.99"},
      {LargestAmountFor(16).InPfennig(), " 999999999999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumberText(Money::Pfennig(c.pfennig)), c.text);
    EXPECT_EQ(ParseNumberText(c.text).InPfennig(), c.pfennig);
  }

  // The widest value of each field width fills it exactly, one Pfennig more does not fit any longer.
  for (int width : {10, 13, 16}) {
    SCOPED_TRACE(width);
    const Money largest = LargestAmountFor(width);
    EXPECT_EQ(FormatNumberText(largest).size(), static_cast<std::size_t>(width));
    EXPECT_EQ(FormatNumberText(-largest).size(), static_cast<std::size_t>(width));
    EXPECT_TRUE(AmountFits(largest, width));
    EXPECT_TRUE(AmountFits(-largest, width));
    EXPECT_FALSE(AmountFits(largest + Money::Pfennig(1), width));
    EXPECT_FALSE(AmountFits(-largest - Money::Pfennig(1), width));
    EXPECT_EQ(ParseNumberText(FormatNumberText(largest)), largest);
  }

  // Texts only read: older files, other forms and rubbish. Halves are rounded away from zero.
  const Case readOnly[] = {
      {969126, " 9691.259"},
      {969126, " 9691.255"},
      {969125, " 9691.254"},
      {-101, "-1.005"},
      {-100, "-1.004"},
      {1, " .005"},
      {0, " .004"},
      {1234568000, " 1.234568E+07"},
      {1234568000, "1.234568e7"},
      {-250, "-2.5E+00"},
      {12, " 1.2E-01"},
      {1250, " 12.5   "},
      {1200, "12"},
      {-320, "  -3.2  "},
      {1250, " 12.50"},
      {50, " 0.5"},
      {700, "+7"},
      {0, ""},
      {0, "     "},
      {0, "ABC"},
      {0, "-"},
      {0, " ."},
  };
  for (const Case& c : readOnly) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    EXPECT_EQ(ParseNumberText(c.text).InPfennig(), c.pfennig);
  }
  EXPECT_EQ(ParseNumberText(std::string(13, '\0')).InPfennig(), 0);  // a record beyond the end of a file

  // Far beyond every field: cut to the largest value of its sign, never wrapped round to a small or
  // negative one.
  const std::int64_t huge = ParseHundredths("1E+30");
  EXPECT_GE(huge, ParseHundredths(" 9999999999999999"));
  EXPECT_FALSE(AmountFits(Money::Pfennig(huge), 16));
  EXPECT_EQ(ParseHundredths("-1E+30"), -huge);
  EXPECT_EQ(ParseHundredths(" 99999999999999999999999"), huge);
}

TEST(ExactMoney, TypedPfennigRoundsAPointToWholePfennig) {
  struct Case {
    const char* typed;
    std::int64_t pfennig;
  };
  const Case cases[] = {
      {"12.5", 13}, {"12.4", 12}, {"12.49", 12}, {"-12.5", -13}, {"1250", 1250}, {"0", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTypedPfennig(c.typed).InPfennig(), c.pfennig) << c.typed;
}

TEST(ExactMoney, SplitVatRoundsTheNetAmountCommercially) {
  struct Case {
    std::int64_t gross;
    std::int64_t rateHundredths;
    std::int64_t net;
    std::int64_t vat;
  };
  const Case cases[] = {
      {11900, 1900, 10000, 1900},  // 119.00 at 19 %
      {1070, 700, 1000, 70},       // 10.70 at 7 %
      {107, 700, 100, 7},          // 1.07 at 7 %
      {1, 1600, 1, 0},             // .01 at 16 %: net .0086 rounds up to the whole Pfennig
      {5, 1600, 4, 1},             // .05 at 16 %: net .0431
      {11650, 1650, 10000, 1650},  // 116.50 at 16.5 %
      {100, 1900, 84, 16},         // 1.00 at 19 %: net .8403
      {11500, 1500, 10000, 1500},  // 115.00 at 15 %
      {11900, 1500, 10348, 1552},  // 119.00 at 15 %: net 103.4783
      {-1070, 700, -1000, -70},    // a negative gross splits the same way
      {12345, 0, 12345, 0},        // rate 0: everything is net
      {0, 1600, 0, 0},
      {1, 10000, 1, 0},            // .01 at 100 %: net exactly .005, the half rounds up
      {3, 10000, 2, 1},            // .03 at 100 %: net exactly .015
      {9999999999, 1600, 8620689654, 1379310345},  // 99,999,999.99 at 16 %: net 86,206,896.5431
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gross << " at " << c.rateHundredths);
    const VatSplit split = SplitVat(Money::Pfennig(c.gross), VatRate::Hundredths(c.rateHundredths));
    EXPECT_EQ(split.net.InPfennig(), c.net);
    EXPECT_EQ(split.vat.InPfennig(), c.vat);
  }

  // For every gross amount and rate: net and VAT add up to the gross, and the net is the nearest whole
  // Pfennig to gross x 100 / (100 + rate) (none of these rates ever gives an exact half).
  int failures = 0;
  for (const std::int64_t rate : {700, 1500, 1600, 1900, 1650}) {
    const std::int64_t divisor = 10000 + rate;
    auto check = [&](std::int64_t gross) {
      const VatSplit split = SplitVat(Money::Pfennig(gross), VatRate::Hundredths(rate));
      const std::int64_t error = split.net.InPfennig() * divisor - gross * 10000;
      const bool ok = split.net + split.vat == Money::Pfennig(gross) && 2 * std::llabs(error) < divisor;
      if (!ok && ++failures <= 10)
        ADD_FAILURE() << gross << " at " << rate << ": net " << split.net.InPfennig() << ", VAT "
                      << split.vat.InPfennig();
    };
    for (std::int64_t gross = -20000; gross <= 20000; ++gross) check(gross);
    for (std::int64_t gross = 99999999999; gross > 0; gross /= 7) check(gross);
  }
}

// The template rounds the exact value once; nothing in between turns 372,647.09 into 372,647.08.
TEST(ExactMoney, TemplatesRoundTheExactValueOnce) {
  struct Case {
    const char* name;
    std::string shown;
    const char* expected;
  };
  const Case cases[] = {
      {"amount in DM", FormatTemplate("#,###,###.## DM", {Money::Pfennig(37264709)}), "  372,647.09 DM"},
      {"largest cash balance", FormatTemplate("###,###.##", {LargestAmountFor(10)}), "999,999.99"},
      {"negative amount", FormatTemplate("###,###.##", {Money::Pfennig(-123456)}), " -1,234.56"},
      {"one Pfennig", FormatTemplate("###,###.##", {Money::Pfennig(1)}), "      0.01"},
      {"rate 16.5 without decimals", FormatTemplate("## %", {VatRate::Hundredths(1650)}), "17 %"},
      {"rate 16.5 with one decimal", FormatTemplate("##.#", {VatRate::Hundredths(1650)}), "16.5"},
      {"rate 16.25 with one decimal", FormatTemplate("##.#", {VatRate::Hundredths(1625)}), "16.3"},
      {"rate 7 with one decimal", FormatTemplate("##.#", {VatRate::Percent(7)}), " 7.0"},
      {"whole 7 with one decimal", FormatTemplate("##.#", {7}), " 7.0"},
      {"amount rounded to one decimal", FormatTemplate("####.#", {Money::Pfennig(12345)}), " 123.5"},
      {"negative rounded away from zero", FormatTemplate("####.#", {Money::Pfennig(-12345)}), "-123.5"},
      {"half a Mark to whole Marks", FormatTemplate("###", {Money::Pfennig(50)}), "  1"},
      {"below half a Mark", FormatTemplate("###", {Money::Pfennig(49)}), "  0"},
      {"minus half a Mark", FormatTemplate("###", {Money::Pfennig(-50)}), " -1"},
      {"a negative that rounds to zero has no sign", FormatTemplate("###", {Money::Pfennig(-40)}), "  0"},
      {"rounding carries into a new digit", FormatTemplate("#,###", {Money::Pfennig(99950)}), "1,000"},
      {"carry beyond the field", FormatTemplate("###", {Money::Pfennig(99950)}), "%1000"},
      {"one amount beyond the field", FormatTemplate("###.## DM", {Money::Pfennig(123456)}), "%1234.56 DM"},
      {"grouped amount beyond the field",
       FormatTemplate("###,###.## DM", {Money::Pfennig(100000000)}), "%1,000,000.00 DM"},
      {"rate and amount in one line",
       FormatTemplate("mit ##.# % : ###,###.## DM", {VatRate::Percent(7), Money::Dm(150)}),
       "mit  7.0 % :     150.00 DM"},
      {"a whole number", FormatTemplate("I ###### I", {4711}), "I   4711 I"},
      {"plain amount", PlainAmount(LargestAmountFor(13)), "999,999,999.99"},
      {"plain small amount", PlainAmount(Money::Pfennig(5)), "0.05"},
      {"plain negative amount", PlainAmount(Money::Pfennig(-123456)), "-1,234.56"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected) << c.name;
}

}  // namespace
}  // namespace talkas

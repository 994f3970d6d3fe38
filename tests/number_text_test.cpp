// The number text of the data files: what both programs write into every numeric field and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datafiles/number_text.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

struct ParseCase {
  const char* name;
  std::string text;
  std::int64_t hundredths;
};

TEST(NumberText, ParsesUpToTheFirstOtherCharacter) {
  constexpr std::int64_t kLargest = 999'999'999'999'999'999;
  const ParseCase cases[] = {
      {"BlankPaddedField", " 12   ", 1200},
      {"Negative", "-85.3", -8530},
      {"PlusSign", "+7", 700},
      {"PointFirst", " .5", 50},
      {"NegativePointFirst", "-.25", -25},
      {"PointLast", "12.", 1200},
      {"LeadingZeros", "00012", 1200},
      {"LeadingZerosInTheFraction", " .05", 5},
      {"ManyBlanks", "        3", 300},
      {"ExponentForm", " 1.234568E+07", 1234568000},
      {"NegativeExponent", " 1.5E-01", 15},
      {"ExponentWithoutSign", "1E3", 100000},
      {"SmallLetterE", "2e2", 20000},
      {"DoublePrecisionD", "1D3", 100000},
      {"SmallLetterD", "1d-2", 1},
      {"ExponentWithoutDigitsIgnored", "2.5E", 250},
      {"ExponentSignWithoutDigitsIgnored", "2.5E+", 250},
      {"LetterEnds", "12B", 1200},
      {"SecondPointEnds", "1.2.3", 120},
      {"BlankInsideEnds", "12 34", 1200},
      {"ZeroByteEnds", "7\0\0\0"s, 700},
      {"ManyDigits", "123456789012", 12345678901200},
      {"LongFraction", ".1000000000000000000001", 10},
      {"FractionOnlyZeros", "0.000", 0},
      // More than two decimals: rounded half away from zero to hundredths.
      {"ThreeDecimalsUp", " 9691.259", 969126},
      {"ThreeDecimalsDown", " 9691.254", 969125},
      {"HalfAwayFromZero", " 1.005", 101},
      {"NegativeHalfAwayFromZero", "-1.005", -101},
      {"OnlyTheFirstDroppedDigitCounts", " .0049999", 0},
      {"CarryThroughNines", " 9.999", 1000},
      {"TinyExponentIsZero", " 1.5E-07", 0},
      // No number at all gives 0.
      {"Empty", "", 0},
      {"Blanks", "      ", 0},
      {"ZeroBytes", std::string(13, '\0'), 0},
      {"LetterFirst", "A12", 0},
      {"SignOnly", "-", 0},
      {"PointOnly", ".", 0},
      {"SignThenBlank", " - 5", 0},
      {"ExponentOnly", "E5", 0},
      // Beyond what 64 bits of hundredths hold with room for sums: the largest value of the sign.
      {"Overflow", "1E+99", kLargest},
      {"NegativeOverflow", "-1E+99", -kLargest},
      {"HugeExponentDigits", "1E+99999999999999999999", kLargest},
      {"TwentyDigits", "12345678901234567890", kLargest},
      {"Underflow", "1E-99", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHundredths(c.text), c.hundredths) << c.name;
}

TEST(NumberText, WholeNumbersAndCounts) {
  struct Case {
    std::string text;
    std::int64_t whole;
    std::int64_t count;  // -1: not a count a header can trust
  };
  const Case cases[] = {
      {" 12   ", 12, 12},  {" 0", 0, 0},         {" 2.5", 3, -1},    {" 2.4", 2, -1},  {"-2.5", -3, -1},
      {"-1", -1, -1},      {"1E+30", 10'000'000'000'000'000, -1},  {"", 0, 0},         {" 99999", 99999, 99999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWholeNumberText(c.text), c.whole) << c.text;
    EXPECT_EQ(ParseCountText(c.text), c.count) << c.text;
  }
  EXPECT_EQ(FormatNumberText(std::int64_t{0}), " 0");
  EXPECT_EQ(FormatNumberText(std::int64_t{123456}), " 123456");
  EXPECT_EQ(FormatNumberText(std::int64_t{-7}), "-7");
}

TEST(NumberText, RatesAreExactPercentages) {
  EXPECT_EQ(ParseRateText(" 16  "), VatRate::Percent(16));
  EXPECT_EQ(ParseRateText(" 7.5 "), VatRate::Hundredths(750));
  EXPECT_EQ(FormatNumberText(VatRate::Percent(15)), " 15");
  EXPECT_EQ(FormatNumberText(VatRate::Hundredths(1650)), " 16.5");
  EXPECT_EQ(FormatNumberText(VatRate()), " 0");
}

// Every amount written reads back as itself, and its text has the classic form: a blank or "-", no
// trailing zero after the point, no "0" before it.
void ExpectRoundTrip(Money value) {
  const std::string text = FormatNumberText(value);
  ASSERT_EQ(ParseNumberText(text), value) << text;
  ASSERT_TRUE(text[0] == ' ' || text[0] == '-') << text;
  ASSERT_EQ(text[0] == '-', value < Money()) << text;
  if (text.find('.') != std::string::npos) {
    ASSERT_NE(text.back(), '0') << text;
    ASSERT_NE(text.substr(1, 2), "0.") << text;
  }
}

TEST(NumberText, EveryAmountReadsBackToTheSamePfennig) {
  for (std::int64_t pfennig = 0; pfennig <= 200000; ++pfennig) {
    ExpectRoundTrip(Money::Pfennig(pfennig));
    ExpectRoundTrip(Money::Pfennig(-pfennig));
  }
  for (std::int64_t pfennig = 999'999'999'999'999'999; pfennig > 0; pfennig /= 3) {
    ExpectRoundTrip(Money::Pfennig(pfennig));
    ExpectRoundTrip(Money::Pfennig(-pfennig));
  }
}

}  // namespace
}  // namespace talkas::test

// The number text of the data files: what both programs write into every numeric field and read back.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "datafiles/number_text.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

struct FormatCase {
  const char* name;
  float value;
  const char* text;
};

TEST(NumberText, FormatsTheClassicText) {
  const FormatCase cases[] = {
      // Blank before values >= 0, "-" before negative ones, no grouping, no trailing zeros.
      {"Zero", 0.0f, " 0"},
      {"NegativeZeroHasNoSign", -0.0f, " 0"},
      {"Whole", 12.0f, " 12"},
      {"One", 1.0f, " 1"},
      {"Gross115", 115.0f, " 115"},
      {"Hundred", 100.0f, " 100"},
      {"Negative", -85.3f, "-85.3"},
      {"NegativeWhole", -5.0f, "-5"},
      {"NoGrouping", 1234.5f, " 1234.5"},
      {"CentsLostBeyondSixDigits", 123456.78f, " 123456.8"},
      {"SevenDigitsWhole", 9999999.0f, " 9999999"},
      {"SevenDigitsMixed", 1234.567f, " 1234.567"},
      // No "0" before the point of a value below 1.
      {"Half", 0.5f, " .5"},
      {"NegativeBelowOne", -0.25f, "-.25"},
      {"NegativeHalf", -0.5f, "-.5"},
      {"Vat065", 0.65f, " .65"},
      {"Net935", 9.35f, " 9.35"},
      {"Cents087", 0.87f, " .87"},
      {"Cents013", 0.13f, " .13"},
      {"OneCent", 0.01f, " .01"},
      {"OneTenth", 0.1f, " .1"},
      {"Third", 1.0f / 3.0f, " .3333333"},
      // Rounding to seven significant digits, halves of the exact value away from zero.
      {"RoundsUpAtEighthDigit", 2.0f / 3.0f, " .6666667"},
      {"ExactHalfGoesUp", 1234567.5f, " 1234568"},
      {"ExactHalfGoesUpFromEvenToo", 1234566.5f, " 1234567"},
      {"NegativeHalfAwayFromZero", -1234566.5f, "-1234567"},
      {"CarryThroughNines", 1.9999999f, " 2"},
      {"JustBelowOneKeepsSevenNines", 0.99999994f, " .9999999"},
      // From 10,000,000 on: mantissa, "E", sign, two-digit exponent.
      {"TenMillion", 1e7f, " 1E+07"},
      {"EightDigits", 12345678.0f, " 1.234568E+07"},
      {"NegativeEightDigits", -12345678.0f, "-1.234568E+07"},
      {"HundredMillion", 1e8f, " 1E+08"},
      {"LargeExponent", 1e30f, " 1E+30"},
      {"LargestFloat", FLT_MAX, " 3.402823E+38"},
      {"NegativeLargest", -FLT_MAX, "-3.402823E+38"},
      // Small values stay fixed while seven digits after the point hold them, as the classic interpreter
      // prints .0000001 but 1E-08.
      {"OneTenthCent", 0.001f, " .001"},
      {"SevenPlacesFixed", 1e-7f, " .0000001"},
      {"SevenDigitsAfterPoint", 0.0000123f, " .0000123"},
      {"EightPlacesScaled", 1e-8f, " 1E-08"},
      {"TwoDigitsNeedEightPlaces", 1.5e-7f, " 1.5E-07"},
      {"SmallNegative", -0.00001234f, "-1.234E-05"},
      {"SmallestNormal", FLT_MIN, " 1.175494E-38"},
      {"SmallestDenormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {"NegativeSmallLongest", -1.234567e-38f, "-1.234567E-38"},
      // What no input produces still gives a text that fits and reads back.
      {"InfinityAsLargest", std::numeric_limits<float>::infinity(), " 3.402823E+38"},
      {"MinusInfinityAsLargest", -std::numeric_limits<float>::infinity(), "-3.402823E+38"},
      {"NanAsZero", std::numeric_limits<float>::quiet_NaN(), " 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumberText(c.value), c.text) << c.name;
}

// Values that other parts of the system compute and then store or cut.
TEST(NumberText, TextsTheDialogsRelyOn) {
  const FormatCase cases[] = {
      {"DepositTyped250", 250.0f / 100.0f, " 2.5"},
      {"DepositTyped12Point5", 12.5f / 100.0f, " .125"},
      {"AmountTyped1Point5", 1.5f / 100.0f, " .015"},
      {"AmountTyped12345", 12345.0f / 100.0f, " 123.45"},
      {"AmountTyped100", 100.0f / 100.0f, " 1"},
      {"RateCode15", 100.0f / (100.0f + 15.0f), " .8695652"},
      {"RateCode7", 100.0f / (100.0f + 7.0f), " .9345794"},
      {"RateCode0", 100.0f / (100.0f + 0.0f), " 1"},
      {"RateSixteen", 16.0f, " 16"},
      {"RateSevenAndAHalf", 7.5f, " 7.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumberText(c.value), c.text) << c.name;

  // The VAT-rate record keeps the first three characters as its rate code.
  EXPECT_EQ(FormatNumberText(100.0f / 115.0f).substr(0, 3), " .8");
  EXPECT_EQ(FormatNumberText(100.0f / 107.0f).substr(0, 3), " .9");
  EXPECT_EQ(FormatNumberText(100.0f / 100.0f).substr(0, 3), " 1");
}

struct ParseCase {
  const char* name;
  std::string text;
  float value;
};

TEST(NumberText, ParsesUpToTheFirstOtherCharacter) {
  const ParseCase cases[] = {
      {"BlankPaddedField", " 12   ", 12.0f},
      {"Negative", "-85.3", -85.3f},
      {"PlusSign", "+7", 7.0f},
      {"PointFirst", " .5", 0.5f},
      {"NegativePointFirst", "-.25", -0.25f},
      {"PointLast", "12.", 12.0f},
      {"LeadingZeros", "00012", 12.0f},
      {"ManyBlanks", "        3", 3.0f},
      {"Exponent", "1E+30", 1e30f},
      {"ExponentForm", " 1.234568E+07", 12345680.0f},
      {"NegativeExponent", " 1.5E-07", 1.5e-7f},
      {"ExponentWithoutSign", "1E3", 1000.0f},
      {"SmallLetterE", "2e2", 200.0f},
      {"DoublePrecisionD", "1D3", 1000.0f},
      {"SmallLetterD", "1d-2", 0.01f},
      {"ExponentWithoutDigitsIgnored", "2.5E", 2.5f},
      {"ExponentSignWithoutDigitsIgnored", "2.5E+", 2.5f},
      {"LetterEnds", "12B", 12.0f},
      {"SecondPointEnds", "1.2.3", 1.2f},
      {"BlankInsideEnds", "12 34", 12.0f},
      {"ZeroByteEnds", "7\0\0\0"s, 7.0f},
      {"ManyDigits", "123456789012", 123456789012.0f},
      {"LongFraction", ".1000000000000000000001", 0.1f},
      {"FractionOnlyZeros", "0.000", 0.0f},
      // No number at all gives 0.
      {"Empty", "", 0.0f},
      {"Blanks", "      ", 0.0f},
      {"ZeroBytes", std::string(13, '\0'), 0.0f},
      {"LetterFirst", "A12", 0.0f},
      {"SignOnly", "-", 0.0f},
      {"PointOnly", ".", 0.0f},
      {"SignThenBlank", " - 5", 0.0f},
      {"ExponentOnly", "E5", 0.0f},
      // Beyond the float range: the largest float of the sign, or 0.
      {"Overflow", "1E+99", FLT_MAX},
      {"NegativeOverflow", "-1E+99", -FLT_MAX},
      {"HugeExponentDigits", "1E+99999999999999999999", FLT_MAX},
      {"Underflow", "1E-99", 0.0f},
      {"DenormalKept", "1.401298E-45", std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.value) << c.name;
}

// Every text written must read back as the value it stands for: the parsed value gives the same text
// again, and the text never exceeds the 13 characters of an amount field.
void ExpectRoundTrip(float value) {
  std::string text = FormatNumberText(value);
  ASSERT_LE(text.size(), 13u) << value << " -> \"" << text << '"';
  ASSERT_TRUE(text[0] == ' ' || text[0] == '-') << text;
  ASSERT_EQ(text[0] == '-', value < 0) << text;
  float back = ParseNumberText(text);
  // Seven significant digits: the value read back is within half a unit of the seventh digit (and the
  // float's own rounding of that decimal).
  ASSERT_LE(std::fabs(static_cast<double>(back) - value), std::fabs(static_cast<double>(value)) * 5.6e-7)
      << value << " -> \"" << text << '"';
  // Written and read again, a stored number no longer changes.
  ASSERT_EQ(ParseNumberText(FormatNumberText(back)), back) << text;
  if (text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
    ASSERT_NE(text.back(), '0') << text;  // no trailing zeros
    ASSERT_NE(text.substr(1, 2), "0.") << text;
  }
}

TEST(NumberText, EveryTextFitsAndReadsBack) {
  // A stride through all finite float bit patterns, both signs, denormals included.
  for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 65521) {
    std::uint32_t b = static_cast<std::uint32_t>(bits);
    float v;
    std::memcpy(&v, &b, sizeof v);
    ExpectRoundTrip(v);
    ExpectRoundTrip(-v);
  }
  // Amounts as the dialogs make them: Pfennig divided by 100, up to the largest nine-digit input.
  for (int pfennig = 0; pfennig <= 200000; ++pfennig) ExpectRoundTrip(static_cast<float>(pfennig) / 100.0f);
  for (int pfennig = 999999999; pfennig > 0; pfennig /= 3) ExpectRoundTrip(static_cast<float>(pfennig) / 100.0f);
  // Around each decade, where fixed and exponent form meet.
  for (int e = -45; e <= 38; ++e) {
    float p = std::pow(10.0f, static_cast<float>(e));
    for (float v : {std::nextafter(p, 0.0f), p, std::nextafter(p, FLT_MAX)}) {
      if (std::isinf(v) || v == 0) continue;
      ExpectRoundTrip(v);
      ExpectRoundTrip(-v);
    }
  }
}

TEST(NumberText, AmountTextsReadBackToTheSameCents) {
  // A stored amount is used again in sums: up to six integer digits its cents must survive the text.
  for (int pfennig = 0; pfennig <= 9999999; pfennig += 997) {
    float amount = static_cast<float>(pfennig) / 100.0f;
    EXPECT_EQ(std::lround(ParseNumberText(FormatNumberText(amount)) * 100.0), pfennig) << amount;
  }
}

// A short text is read the quick way; it must give the float nearest to its decimal value, exactly as
// the full conversion does. Every digit count, point position and exponent around the quick way's
// bounds, against the standard conversion of the same text.
TEST(NumberText, ShortTextsReadAsTheNearestFloat) {
  std::uint32_t seed = 12345;
  auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 200000; ++round) {
    const int digits = 1 + static_cast<int>(next() % 12);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + next() % (d % 3 == 0 ? 2 : 10));
    const int point = static_cast<int>(next() % static_cast<std::uint32_t>(digits + 1));
    std::string text = mantissa.substr(0, static_cast<std::size_t>(point)) + "." + mantissa.substr(static_cast<std::size_t>(point));
    if (point == digits && next() % 2 == 0) text = mantissa;  // a whole number without its point
    if (next() % 3 == 0) text += "E" + std::to_string(static_cast<int>(next() % 27) - 13);
    float expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    // As a field holds it: blanks behind, up to the field's width.
    const std::string padding(next() % 2 == 0 ? 0 : 13 - std::min<std::size_t>(13, text.size() + 1), ' ');
    ASSERT_EQ(ParseNumberText(" " + text + padding), expected) << text;
    ASSERT_EQ(ParseNumberText("-" + text + padding), -expected) << text;
  }
}

}  // namespace
}  // namespace talkas::test

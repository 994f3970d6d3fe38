#include "datafiles/number_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Every number in every data file goes through these functions, and both programs read what the other
// wrote. Neither depends on the C locale: the terminal back end switches the locale to the user's, and a
// German locale would otherwise turn the point into a comma.

namespace talkas {
namespace {

std::string FormatHundredthsText(std::int64_t hundredths) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const bool negative = hundredths < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  const std::uint64_t whole = magnitude / 100;
  const auto fraction = static_cast<unsigned>(magnitude % 100);

  std::string out(1, negative ? '-' : ' ');
  if (whole != 0 || fraction == 0) out += std::to_string(whole);
  if (fraction != 0) {
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
  return out;
}

// The largest magnitude a text reads as: far beyond every field, so that a sum of a whole year of them
// still stays within 64 bits.
constexpr std::int64_t kLargestParsed = 999'999'999'999'999'999;
constexpr int kLargestParsedDigits = 18;

}  // namespace

std::string FormatNumberText(Money value) { return FormatHundredthsText(value.InPfennig()); }

std::string FormatWholeNumberText(std::int64_t whole) {
  const bool negative = whole < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  std::string out(1, negative ? '-' : ' ');
  out += std::to_string(magnitude);
  return out;
}

std::string FormatNumberText(VatRate rate) { return FormatHundredthsText(rate.InHundredths()); }

std::string FormatNumberText(ReceiptNumber number) { return FormatHundredthsText(number.hundredths); }

namespace {

// The texts the programs write themselves, " 1234.56" or "-.5" with blanks behind: at most two
// decimals, no exponent, at most 16 digits, read in one pass. False for every other text, which the
// full reading below takes; both give the same value. A closing reads three of these per booking.
bool ReadPlainHundredths(std::string_view text, std::int64_t& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::int64_t whole = 0;
  int digits = 0;
  for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
    if (++digits > 16) return false;
    whole = whole * 10 + (*p - '0');
  }
  int decimals = 0;
  if (p != end && *p == '.') {
    for (++p; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      if (++decimals > 2) return false;  // to be rounded
      whole = whole * 10 + (*p - '0');
    }
  }
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) return false;
  for (; decimals < 2; ++decimals) whole *= 10;
  value = negative ? -whole : whole;
  return true;
}

}  // namespace

// The significant digits (leading zeros dropped) are kept as far as the hundredths and one digit more
// can reach; `pointAt` counts how many of them stand before the point (negative for ".005": the 5 stands
// two places behind the first place after the point). An exponent only moves the point.
std::int64_t ParseHundredths(std::string_view text) {
  if (std::int64_t plain = 0; ReadPlainHundredths(text, plain)) return plain;
  constexpr int kKept = kLargestParsedDigits + 2;
  char digits[kKept];
  int kept = 0;
  long long pointAt = 0;
  bool significant = false;

  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  auto isDigit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
  auto take = [&](char d) {
    significant = significant || d != '0';
    if (significant && kept < kKept) digits[kept++] = d;
  };
  for (; isDigit(i); ++i) {
    take(text[i]);
    if (significant) ++pointAt;
  }
  if (i < n && text[i] == '.') {
    for (++i; isDigit(i); ++i) {
      if (!significant && text[i] == '0') {
        --pointAt;
        continue;
      }
      take(text[i]);
    }
  }
  if (!significant) return 0;

  // An exponent counts only with at least one digit; "2.5E" is 2.5. Its value is capped far beyond
  // every field, so that a run of digits cannot overflow the count.
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (isDigit(j)) {
      long long exponent = 0;
      for (; isDigit(j); ++j) exponent = std::min<long long>(exponent * 10 + (text[j] - '0'), 100000);
      pointAt += negativeExponent ? -exponent : exponent;
    }
  }

  // The hundredths are the digits before the point and two after it; the next digit rounds, halves
  // away from zero.
  const long long places = pointAt + 2;
  if (places > kLargestParsedDigits) return negative ? -kLargestParsed : kLargestParsed;
  std::int64_t value = 0;
  for (long long p = 0; p < places; ++p) value = value * 10 + (p < kept ? digits[p] - '0' : 0);
  if (places >= 0 && places < kept && digits[places] >= '5') ++value;
  value = std::min(value, kLargestParsed);
  return negative ? -value : value;
}

std::int64_t ParseWholeNumberText(std::string_view text) {
  const std::int64_t hundredths = ParseHundredths(text);
  const std::int64_t whole = hundredths / 100;
  const std::int64_t rest = hundredths % 100;
  return rest >= 50 ? whole + 1 : rest <= -50 ? whole - 1 : whole;
}

std::int64_t ParseCountText(std::string_view text) {
  const std::int64_t hundredths = ParseHundredths(text);
  return hundredths >= 0 && hundredths % 100 == 0 ? hundredths / 100 : -1;
}

Money ParseTypedPfennig(std::string_view typed) { return Money::Pfennig(ParseWholeNumberText(typed)); }

}  // namespace talkas

#include "datafiles/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// Every number in every data file goes through these two functions, and both programs read what the other
// wrote, so the text is the classic interpreter's single-precision number text, byte for byte. Neither
// function depends on the C locale: the terminal back end switches the locale to the user's, and a German
// locale would otherwise turn the point into a comma.

namespace talkas {
namespace {

constexpr int kSignificantDigits = 7;

// |value| = d1.d2d3...dk x 10^exponent, with 1 <= k <= 7 and no trailing zeros in the digits.
struct SevenDigits {
  std::string digits;
  int exponent = 0;
};

// Rounds the float's exact binary value to seven significant digits, halves away from zero. The exact
// expansion of a float never has more than 112 significant digits, so 121 digits hold all of it and the
// eighth digit alone decides the rounding (an exact half shows as 5 followed by zeros and goes up).
SevenDigits RoundToSevenDigits(float magnitude) {
  char buf[160];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude), std::chars_format::scientific, 120);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));  // "d.ddd...de+XX"
  std::size_t e = text.find('e');
  SevenDigits out;
  out.digits.reserve(kSignificantDigits + 1);
  out.digits += text[0];
  out.digits.append(text.substr(2, kSignificantDigits));  // digits 2 to 8
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), out.exponent);

  bool up = out.digits[kSignificantDigits] >= '5';
  out.digits.resize(kSignificantDigits);
  if (up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9') out.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++out.digits[static_cast<std::size_t>(i)];
    } else {  // 9999999|5 -> 1000000, one decade up
      out.digits.insert(out.digits.begin(), '1');
      out.digits.pop_back();
      ++out.exponent;
    }
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

}  // namespace

// Fixed form whenever it needs at most seven digits, exponent form otherwise: this one rule gives both
// ends of the range, 9999999 fixed but 1E+07 scaled, and .0000001 fixed but 1E-08 scaled. Texts are at
// most 13 characters ("-1.234567E-38"), since a float's decimal exponent stays within two digits.
std::string FormatNumberText(float value) {
  // The classic interpreter has neither infinity nor NaN: an overflow continues with the largest number
  // of its sign, and a NaN, which no input can produce, is written as 0 so that a file never holds
  // a text that reads back as something else.
  if (std::isnan(value)) return " 0";
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);
  if (value == 0) return " 0";  // -0 as well

  std::string out(1, value < 0 ? '-' : ' ');
  SevenDigits d = RoundToSevenDigits(std::fabs(value));
  const int count = static_cast<int>(d.digits.size());
  const int x = d.exponent;

  if (x >= 0 && x < kSignificantDigits) {  // x + 1 digits before the point
    const int whole = x + 1;
    if (count <= whole) {
      out += d.digits;
      out.append(static_cast<std::size_t>(whole - count), '0');
    } else {
      out.append(d.digits, 0, static_cast<std::size_t>(whole));
      out += '.';
      out.append(d.digits, static_cast<std::size_t>(whole));
    }
  } else if (x < 0 && (-x - 1) + count <= kSignificantDigits) {  // no "0" before the point
    out += '.';
    out.append(static_cast<std::size_t>(-x - 1), '0');
    out += d.digits;
  } else {
    out += d.digits[0];
    if (count > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += 'E';
    out += x < 0 ? '-' : '+';
    const int ax = x < 0 ? -x : x;
    out += static_cast<char>('0' + ax / 10);
    out += static_cast<char>('0' + ax % 10);
  }
  return out;
}

namespace {

// 10^0 .. 10^10 are exact floats (5^10 < 2^24).
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// digits x 10^scale as the nearest float. With at most seven digits the integer is an exact float, and
// so is a power of ten up to 10^10: one multiplication or division of two exact floats rounds once, to
// the nearest float of the exact quotient, which is what the full decimal conversion gives. Everything
// else goes through that conversion. The booking files hold little but such short texts, and every
// amount a closing adds up is read here.
float DecimalToFloat(std::string_view digits, long long scale) {
#if FLT_EVAL_METHOD == 0
  if (digits.size() <= 7 && scale >= -10 && scale <= 10) {
    std::int32_t whole = 0;
    for (char d : digits) whole = whole * 10 + (d - '0');
    const float value = static_cast<float>(whole);
    return scale < 0 ? value / kExactPowersOfTen[-scale] : value * kExactPowersOfTen[scale];
  }
#endif
  // "digits e scale" has no point, so the conversion cannot depend on the locale either way.
  std::string plain(digits);
  plain += 'e';
  plain += std::to_string(scale);
  float magnitude = 0.0f;
  auto res = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the range: the largest float (the classic overflow), or 0 for a value too small to hold.
    const long long order = static_cast<long long>(digits.size()) + scale;
    magnitude = order > 0 ? FLT_MAX : 0.0f;
  }
  if (std::isinf(magnitude)) magnitude = FLT_MAX;
  return magnitude;
}

// The texts the programs write themselves, " 1234.56" or "-.5" with blanks behind: no exponent and at
// most seven significant digits, read in one pass without collecting the digits. False for every other
// text, which the full reading below takes; both give the same float, since this is the full reading's
// own exact case (DecimalToFloat) reached directly. A closing reads three of these per booking.
bool ReadPlainNumberText(std::string_view text, float& value) {
#if FLT_EVAL_METHOD == 0
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint32_t whole = 0;
  int significant = 0;
  int fractionDigits = 0;
  bool inFraction = false;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit <= 9) {
      if (whole != 0 || digit != 0) {
        if (++significant > kSignificantDigits) return false;
        whole = whole * 10 + digit;
      }
      fractionDigits += inFraction ? 1 : 0;
    } else if (*p == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) return false;
  if (fractionDigits > 10) return false;
  if (whole == 0) {  // no digits, or zeros only: 0, never -0
    value = 0.0f;
    return true;
  }
  const float magnitude = static_cast<float>(whole) / kExactPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
#else
  (void)text;
  (void)value;
  return false;
#endif
}

}  // namespace

float ParseNumberText(std::string_view text) {
  if (float plain = 0.0f; ReadPlainNumberText(text, plain)) return plain;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  auto isDigit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };

  // The digits of integer and fraction part joined, leading zeros dropped; value = digits x 10^scale.
  std::string digits;
  long long scale = 0;
  bool anyDigit = false;
  for (; isDigit(i); ++i) {
    anyDigit = true;
    if (!digits.empty() || text[i] != '0') digits += text[i];
  }
  if (i < n && text[i] == '.') {
    for (++i; isDigit(i); ++i) {
      anyDigit = true;
      --scale;
      if (!digits.empty() || text[i] != '0') digits += text[i];
    }
  }
  if (!anyDigit || digits.empty()) return 0.0f;

  // An exponent counts only with at least one digit; "2.5E" is 2.5. Its value is capped far beyond the
  // float range, so that a run of digits cannot overflow the count.
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (isDigit(j)) {
      long long exponent = 0;
      for (; isDigit(j); ++j) exponent = std::min<long long>(exponent * 10 + (text[j] - '0'), 100000);
      scale += negativeExponent ? -exponent : exponent;
    }
  }

  const float magnitude = DecimalToFloat(digits, scale);
  return negative ? -magnitude : magnitude;
}

}  // namespace talkas

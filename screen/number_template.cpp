#include "screen/number_template.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace talkas {
namespace {

struct Field {
  int left = 0;        // "#" and "," before the point, each one position
  int decimals = 0;    // "#" after the point
  bool point = false;  // the field shows a point and its decimals
  bool grouping = false;
};

// The value in decimal, rounded to `decimals` places with halves away from zero.
//
// The rounding works on the shortest decimal that reads back as the same float, not on the float's exact
// binary value. Amounts are typed in Pfennig and divided by 100, and the data files show them with up to
// seven digits, so the decimal is what the user typed and what the files show: 1.005 DM (typed 100.5)
// is the float 1.00499999..., and rounding that exact value would show 1.00 where everybody expects 1.01;
// 0.015 DM likewise shows 0.02. A true half such as 0.125 rounds the same either way (0.13). The shortest
// decimal of a whole float is the float itself, with every digit (12345678 stays 12,345,678.00), which
// rounding to seven significant digits first would not give.
struct Rounded {
  std::string whole;     // at least one digit
  std::string fraction;  // exactly `decimals` digits
  bool negative = false; // only when the rounded value is not zero
};

Rounded RoundToDecimals(float value, int decimals) {
  // No infinity on screen or paper: an overflowed sum shows as the largest number of its sign.
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);

  char buf[64];  // the longest fixed text is FLT_MAX's 39 digits or 1.4E-45's 47 decimals
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t point = text.find('.');

  Rounded out;
  out.whole = std::string(text.substr(0, point));
  std::string_view rest = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto places = static_cast<std::size_t>(decimals);
  out.fraction = std::string(rest.substr(0, places));
  out.fraction.resize(places, '0');

  if (rest.size() > places && rest[places] >= '5') {
    std::string digits = out.whole + out.fraction;
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
    }
    out.whole = digits.substr(0, digits.size() - places);
    out.fraction = digits.substr(digits.size() - places);
  }
  // -0.004 at two places is 0.00, not -0.00: the sign belongs to the rounded value.
  bool zero = out.whole.find_first_not_of('0') == std::string::npos &&
              out.fraction.find_first_not_of('0') == std::string::npos;
  out.negative = value < 0 && !zero;
  return out;
}

std::string Grouped(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatField(float value, const Field& field) {
  Rounded r = RoundToDecimals(value, field.point ? field.decimals : 0);
  std::string whole = (r.negative ? "-" : "") + (field.grouping ? Grouped(r.whole) : r.whole);

  std::string out;
  if (static_cast<int>(whole.size()) <= field.left) {
    out.assign(static_cast<std::size_t>(field.left) - whole.size(), ' ');
  } else {
    out = "%";  // too wide: the whole number, and the rest of the line moves right
  }
  out += whole;
  if (field.point) out += '.' + r.fraction;
  return out;
}

}  // namespace

// A field starts at a "#" and runs on over "#" and ","; a "." belongs to it only when a "#" follows, so a
// full stop after a field stays text. Output ends just before the first field that has no value left, as
// on the classic interpreter; values beyond the last field are not used.
std::string FormatTemplate(std::string_view templ, std::initializer_list<float> values) {
  std::string out;
  out.reserve(templ.size() + 8);
  const float* value = values.begin();
  std::size_t i = 0;
  const std::size_t n = templ.size();
  while (i < n) {
    if (templ[i] != '#') {
      out += templ[i++];
      continue;
    }
    Field field;
    for (; i < n && (templ[i] == '#' || templ[i] == ','); ++i) {
      ++field.left;
      field.grouping = field.grouping || templ[i] == ',';
    }
    if (i + 1 < n && templ[i] == '.' && templ[i + 1] == '#') {
      field.point = true;
      for (++i; i < n && templ[i] == '#'; ++i) ++field.decimals;
    }
    if (value == values.end()) break;
    out += FormatField(*value++, field);
  }
  return out;
}

}  // namespace talkas

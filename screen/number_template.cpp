#include "screen/number_template.h"

#include <cstdint>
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

// The value in decimal, rounded to `decimals` places with halves away from zero: the exact value is
// rounded once, so 372,647.09 shows as 372,647.09 and 0.125 at two places as 0.13.
struct Rounded {
  std::string whole;     // at least one digit
  std::string fraction;  // exactly `decimals` digits
  bool negative = false; // only when the rounded value is not zero
};

Rounded RoundToDecimals(const TemplateValue& value, int decimals) {
  const bool negative = value.Units() < 0;
  std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value.Units())
                                     : static_cast<std::uint64_t>(value.Units());
  // Fewer places than the value has: divide, the first dropped digit rounds. More: digits are appended.
  int scale = value.Scale();
  bool roundUp = false;
  for (; scale > decimals; --scale) {
    roundUp = magnitude % 10 >= 5;
    magnitude /= 10;
  }
  std::string digits = std::to_string(magnitude);
  if (roundUp) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  digits.append(static_cast<std::size_t>(decimals - scale), '0');
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() < places + 1) digits.insert(0, places + 1 - digits.size(), '0');

  Rounded out;
  out.whole = digits.substr(0, digits.size() - places);
  out.fraction = digits.substr(digits.size() - places);
  // -0.004 at two places is 0.00, not -0.00: the sign belongs to the rounded value.
  out.negative = negative && digits.find_first_not_of('0') != std::string::npos;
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

std::string FormatField(const TemplateValue& value, const Field& field) {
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
std::string FormatTemplate(std::string_view templ, std::initializer_list<TemplateValue> values) {
  std::string out;
  out.reserve(templ.size() + 8);
  const TemplateValue* value = values.begin();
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

std::string PlainAmount(Money amount) {
  // Wide enough for every amount 64 bits hold, so the field never overflows.
  std::string text = FormatTemplate("###,###,###,###,###,###.##", {amount});
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace talkas

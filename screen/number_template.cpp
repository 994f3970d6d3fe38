#include "screen/number_template.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace talkas {
namespace {

struct Field {
  int left = 0;        // "#" and "," before the point, each one position
  int decimals = 0;    // "#" after the point
  bool point = false;  // the field shows a point and its decimals
  bool grouping = false;
};

// The value's digits in `digits`, rounded to `decimals` places with halves away from zero, at least
// decimals + 1 of them: the exact value is rounded once, so 372,647.09 shows as 372,647.09 and 0.125 at
// two places as 0.13. True when the rounded value is negative (-0.004 at two places is 0.00, not -0.00:
// the sign belongs to the rounded value).
bool RoundToDecimals(const TemplateValue& value, int decimals, std::string& digits) {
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
  char reversed[24];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  digits.clear();
  while (count > 0) digits += reversed[--count];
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
  return negative && digits.find_first_not_of('0') != std::string::npos;
}

// The field appended to `out`. The digits are worked out in a buffer kept from field to field, so that
// a report of many lines allocates nothing per field.
void AppendField(std::string& out, const TemplateValue& value, const Field& field) {
  thread_local std::string digits;
  const bool negative = RoundToDecimals(value, field.point ? field.decimals : 0, digits);
  const std::size_t places = field.point ? static_cast<std::size_t>(field.decimals) : 0;
  const std::size_t whole = digits.size() - places;
  const std::size_t shown = (negative ? 1 : 0) + whole + (field.grouping ? (whole - 1) / 3 : 0);
  if (shown <= static_cast<std::size_t>(field.left)) {
    out.append(static_cast<std::size_t>(field.left) - shown, ' ');
  } else {
    out += '%';  // too wide: the whole number, and the rest of the line moves right
  }
  if (negative) out += '-';
  for (std::size_t i = 0; i < whole; ++i) {
    if (field.grouping && i > 0 && (whole - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  if (field.point) {
    out += '.';
    out.append(digits, whole, places);
  }
}

}  // namespace

// A field starts at a "#" and runs on over "#" and ","; a "." belongs to it only when a "#" follows, so a
// full stop after a field stays text. Output ends just before the first field that has no value left, as
// on the classic interpreter; values beyond the last field are not used.
void AppendTemplate(std::string& out, std::string_view templ, std::initializer_list<TemplateValue> values) {
  const TemplateValue* value = values.begin();
  std::size_t i = 0;
  const std::size_t n = templ.size();
  while (i < n) {
    if (templ[i] != '#') {
      const std::size_t next = std::min(templ.find('#', i), n);
      out.append(templ, i, next - i);
      i = next;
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
    AppendField(out, *value++, field);
  }
}

std::string FormatTemplate(std::string_view templ, std::initializer_list<TemplateValue> values) {
  std::string out;
  out.reserve(templ.size() + 8);
  AppendTemplate(out, templ, values);
  return out;
}

std::string PlainAmount(Money amount) {
  // Wide enough for every amount 64 bits hold, so the field never overflows.
  std::string text = FormatTemplate("###,###,###,###,###,###.##", {amount});
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace talkas

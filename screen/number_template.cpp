#include "screen/number_template.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace talkas {
namespace {

using Field = NumberTemplate::Field;

// The field that starts at templ[i] (a "#"); i moves past it.
Field ReadField(std::string_view templ, std::size_t& i) {
  Field field;
  const std::size_t n = templ.size();
  for (; i < n && (templ[i] == '#' || templ[i] == ','); ++i) {
    ++field.left;
    field.grouping = field.grouping || templ[i] == ',';
  }
  if (i + 1 < n && templ[i] == '.' && templ[i + 1] == '#') {
    field.point = true;
    for (++i; i < n && templ[i] == '#'; ++i) ++field.decimals;
  }
  return field;
}

// Room enough for the digits of any value at `decimals` places: the 20 digits of 64 bits, a carry and
// the places themselves.
std::size_t DigitRoom(int decimals) { return static_cast<std::size_t>(decimals) + 24; }

// The value's digits written to `digits` (DigitRoom places), rounded to `decimals` places with halves
// away from zero, at least decimals + 1 of them; their count comes back. The exact value is rounded
// once, so 372,647.09 shows as 372,647.09 and 0.125 at two places as 0.13. `negative` tells whether the
// rounded value is below zero (-0.004 at two places is 0.00, not -0.00: the sign belongs to the
// rounded value).
std::size_t RoundToDecimals(const TemplateValue& value, int decimals, char* digits, bool& negative) {
  negative = value.Units() < 0;
  std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value.Units())
                                     : static_cast<std::uint64_t>(value.Units());
  // Fewer places than the value has: divide, the first dropped digit rounds. More: digits are appended.
  int scale = value.Scale();
  bool roundUp = false;
  for (; scale > decimals; --scale) {
    roundUp = magnitude % 10 >= 5;
    magnitude /= 10;
  }
  char reversed[24];  // the lowest digit first
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (roundUp) {
    std::size_t i = 0;
    while (i < count && reversed[i] == '9') reversed[i++] = '0';
    if (i < count) {
      ++reversed[i];
    } else {
      reversed[count++] = '1';
    }
  }
  std::size_t length = 0;
  while (count > 0) digits[length++] = reversed[--count];
  for (int i = scale; i < decimals; ++i) digits[length++] = '0';
  const std::size_t wanted = static_cast<std::size_t>(decimals) + 1;
  if (length < wanted) {
    std::memmove(digits + (wanted - length), digits, length);
    std::memset(digits, '0', wanted - length);
    length = wanted;
  }
  bool nonZero = false;
  for (std::size_t i = 0; i < length && !nonZero; ++i) nonZero = digits[i] != '0';
  negative = negative && nonZero;
  return length;
}

// The field appended to `out`, written in place: a report of many lines allocates nothing per field.
void AppendField(std::string& out, const TemplateValue& value, const Field& field) {
  const int decimals = field.point ? field.decimals : 0;
  char onStack[72];
  std::string onHeap;  // only for a field of more places than the stack holds
  char* digits = onStack;
  if (DigitRoom(decimals) > sizeof onStack) {
    onHeap.resize(DigitRoom(decimals));
    digits = onHeap.data();
  }
  bool negative = false;
  const std::size_t length = RoundToDecimals(value, decimals, digits, negative);
  const auto places = static_cast<std::size_t>(decimals);
  const std::size_t whole = length - places;
  const std::size_t shown = (negative ? 1 : 0) + whole + (field.grouping ? (whole - 1) / 3 : 0);
  const auto left = static_cast<std::size_t>(field.left);
  // Too wide: "%" and the whole number, and the rest of the line moves right.
  const std::size_t lead = shown <= left ? left - shown : 1;
  const std::size_t at = out.size();
  out.resize(at + lead + shown + (field.point ? 1 + places : 0));
  char* p = out.data() + at;
  if (shown <= left) {
    std::memset(p, ' ', lead);
  } else {
    *p = '%';
  }
  p += lead;
  if (negative) *p++ = '-';
  for (std::size_t i = 0; i < whole; ++i) {
    if (field.grouping && i > 0 && (whole - i) % 3 == 0) *p++ = ',';
    *p++ = digits[i];
  }
  if (field.point) {
    *p++ = '.';
    std::memcpy(p, digits + whole, places);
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
    const Field field = ReadField(templ, i);
    if (value == values.end()) break;
    AppendField(out, *value++, field);
  }
}

NumberTemplate::NumberTemplate(std::string_view templ) {
  std::size_t i = 0;
  while (i < templ.size()) {
    const std::size_t next = std::min(templ.find('#', i), templ.size());
    Part part{std::string(templ.substr(i, next - i)), false, {}};
    i = next;
    if (i < templ.size()) {
      part.hasField = true;
      part.field = ReadField(templ, i);
    }
    parts_.push_back(std::move(part));
  }
}

void NumberTemplate::AppendTo(std::string& out, std::initializer_list<TemplateValue> values) const {
  const TemplateValue* value = values.begin();
  for (const Part& part : parts_) {
    out += part.literal;
    if (!part.hasField || value == values.end()) break;
    AppendField(out, *value++, part.field);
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

// Numbers in the data files: the classic number text, written and read exactly.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/money.h"

namespace talkas {

// The exact value with as many digits as it needs: a blank before a value >= 0, "-" before a negative
// one; no grouping; a point only when there are Pfennig, no trailing zeros after it and no "0" before
// the point of a value below 1 (" .5", " 12", "-85.3", " 123456.78"). Never an exponent form.
std::string FormatNumberText(Money value);
// A whole number (a count, a booking number) in the same form. Integers only: nothing converts to it.
std::string FormatWholeNumberText(std::int64_t whole);
template <std::integral Whole>
std::string FormatNumberText(Whole whole) {
  return FormatWholeNumberText(static_cast<std::int64_t>(whole));
}
// A rate in the same form, in percent (" 16", " 7.5").
std::string FormatNumberText(VatRate rate);

// The receipt number: a number field whose value is kept as typed, exact to the hundredth ("1.5"
// stays 1.5, as older files hold it).
struct ReceiptNumber {
  std::int64_t hundredths = 0;
  static constexpr ReceiptNumber Whole(std::int64_t number) { return {number * 100}; }
  friend constexpr bool operator==(ReceiptNumber, ReceiptNumber) = default;
};
std::string FormatNumberText(ReceiptNumber number);

// Skips leading blanks, reads an optional sign, digits, an optional point with digits and an optional
// exponent, and stops at the first other character; no number gives 0. The value is exact, rounded half
// away from zero to hundredths (older files hold texts such as " 9691.259" or " 1.234568E+07"); values
// beyond what 64 bits hold are cut to the largest of their sign.
std::int64_t ParseHundredths(std::string_view text);
inline Money ParseNumberText(std::string_view text) { return Money::Pfennig(ParseHundredths(text)); }
inline VatRate ParseRateText(std::string_view text) { return VatRate::Hundredths(ParseHundredths(text)); }
inline ReceiptNumber ParseReceiptNumberText(std::string_view text) { return {ParseHundredths(text)}; }
// The value rounded half away from zero to a whole number.
std::int64_t ParseWholeNumberText(std::string_view text);
// The count of a header: the value when it is a whole number of 0 or more, else -1 (a damaged count).
std::int64_t ParseCountText(std::string_view text);

// Typed amounts are in Pfennig; a typed point ("12.5") is rounded half away from zero to a whole
// Pfennig (13 Pfennig) before anything is shown or stored.
Money ParseTypedPfennig(std::string_view typed);

}  // namespace talkas

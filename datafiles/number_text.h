// Numbers in the data files: the classic number text of a single-precision value.
#pragma once

#include <string>
#include <string_view>

namespace talkas {

// At most 7 significant digits; a blank before a value >= 0, "-" before a negative one; no grouping;
// no trailing zeros after the point and no "0" before the point of a value below 1 (" .5");
// values from 10,000,000 on in exponent form. Never longer than 13 characters.
std::string FormatNumberText(float value);

// Skips leading blanks, reads an optional sign, digits, an optional point with digits and an optional
// exponent, and stops at the first other character; no number gives 0.
float ParseNumberText(std::string_view text);

}  // namespace talkas

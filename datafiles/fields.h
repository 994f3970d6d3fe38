// Field encoding shared by every record file: text fields left-justified and blank-filled (a longer
// text is cut), numbers as number text in the same way. Zero bytes are never written into a text field:
// they stand for the empty text of a record read beyond the end of a file and are stored as blanks.
// Only the reserved bytes of the header records go back exactly as read (Raw).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/number_text.h"

namespace talkas {

// The text cut or blank-filled to width, zero bytes as blanks.
std::string FitText(std::string_view text, int width);
// The number text of an amount, blank-filled to width. Whoever stores an amount has made sure it fits
// (AmountFits); a larger one is held at the largest value of its sign, so no writer relies on that.
std::string NumberField(Money value, int width);
// A whole number's text blank-filled to width; a number one character too wide loses its leading blank
// instead of its last digit (six-digit receipt and booking numbers in six-character fields).
std::string WholeNumberField(std::int64_t value, int width);
// True when the text of a whole number fits width characters (with WholeNumberField's rule).
bool WholeNumberFits(std::int64_t value, int width);
// The same two for a number text of any kind (the receipt number).
std::string NumberTextField(std::string text, int width);
bool NumberTextFits(const std::string& text, int width);

// The largest amount an amount field of width characters holds, whatever its Pfennig: the sign or
// blank, the digits, the point and two decimals (999,999.99 in the ten places of the cash balance).
Money LargestAmountFor(int width);
// True when the amount lies within +-LargestAmountFor(width).
bool AmountFits(Money value, int width);

}  // namespace talkas

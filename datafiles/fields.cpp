#include "datafiles/fields.h"

#include <algorithm>

namespace talkas {

std::string FitText(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  // A text read beyond the end of a file is zero bytes, an empty text: it is stored blank like any
  // short text, so that no zero byte reaches a text field of a file.
  std::replace(out.begin(), out.end(), '\0', ' ');
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string NumberField(Money value, int width) {
  // Only a record decoded from a damaged file and written back unchecked can get here with too large a
  // value: it is held at the largest value of its sign, so that the field reads back as what it holds.
  std::string text = FormatNumberText(value);
  if (static_cast<int>(text.size()) > width) {
    const Money largest = LargestAmountFor(width);
    text = FormatNumberText(std::clamp(value, -largest, largest));
  }
  return FitText(text, width);
}

std::string NumberTextField(std::string text, int width) {
  if (static_cast<int>(text.size()) == width + 1 && text[0] == ' ') text.erase(0, 1);
  return FitText(text, width);
}

bool NumberTextFits(const std::string& text, int width) {
  int size = static_cast<int>(text.size());
  if (size == width + 1 && text[0] == ' ') --size;
  return size <= width;
}

std::string WholeNumberField(std::int64_t value, int width) { return NumberTextField(FormatNumberText(value), width); }

bool WholeNumberFits(std::int64_t value, int width) { return NumberTextFits(FormatNumberText(value), width); }

Money LargestAmountFor(int width) {
  std::int64_t pfennig = 1;
  for (int digits = 0; digits < width - 2 && digits < 18; ++digits) pfennig *= 10;
  return Money::Pfennig(pfennig - 1);
}

bool AmountFits(Money value, int width) {
  const Money largest = LargestAmountFor(width);
  return value <= largest && value >= -largest;
}

}  // namespace talkas

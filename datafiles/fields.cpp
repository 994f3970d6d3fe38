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

std::string NumberField(float value, int width) { return FitText(FormatNumberText(value), width); }

std::string WholeNumberField(float value, int width) {
  std::string text = FormatNumberText(value);
  if (static_cast<int>(text.size()) == width + 1 && text[0] == ' ') text.erase(0, 1);
  return FitText(text, width);
}

bool NumberFits(float value, int width) {
  std::string text = FormatNumberText(value);
  int size = static_cast<int>(text.size());
  if (size == width + 1 && text[0] == ' ') --size;
  return size <= width;
}

std::string FieldReader::Text(int width) {
  std::string out(record_.substr(std::min(pos_, record_.size()), static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), '\0');
  pos_ += static_cast<std::size_t>(width);
  return out;
}

float FieldReader::Number(int width) { return ParseNumberText(Text(width)); }

FieldWriter& FieldWriter::Text(std::string_view text, int width) {
  bytes_ += FitText(text, width);
  return *this;
}

FieldWriter& FieldWriter::Number(float value, int width) {
  bytes_ += NumberField(value, width);
  return *this;
}

FieldWriter& FieldWriter::WholeNumber(float value, int width) {
  bytes_ += WholeNumberField(value, width);
  return *this;
}

FieldWriter& FieldWriter::Raw(std::string_view bytes, int width) {
  std::string out(bytes.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), '\0');
  bytes_ += out;
  return *this;
}

}  // namespace talkas

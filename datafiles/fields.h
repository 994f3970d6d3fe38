// Field encoding shared by every record file: text fields left-justified and blank-filled (a longer
// text is cut), numbers as number text in the same way. Zero bytes are never written into a text field:
// they stand for the empty text of a record read beyond the end of a file and are stored as blanks.
// Only the reserved bytes of the header records go back exactly as read (Raw).
#pragma once

#include <string>
#include <string_view>

#include "datafiles/number_text.h"

namespace talkas {

// The text cut or blank-filled to width, zero bytes as blanks.
std::string FitText(std::string_view text, int width);
// The number text of value, cut or blank-filled to width.
std::string NumberField(float value, int width);
// As NumberField, but a whole number one character too wide loses its leading blank instead of its
// last digit (six-digit receipt and booking numbers in six-character fields).
std::string WholeNumberField(float value, int width);
// True when the number text of value fits width characters (with WholeNumberField's rule).
bool NumberFits(float value, int width);

// Reads the fields of a record from left to right.
class FieldReader {
 public:
  explicit FieldReader(std::string_view record) : record_(record) {}
  explicit FieldReader(std::string&&) = delete;  // the record must outlive the reader
  // All width bytes as stored (zero bytes of a record beyond the end included).
  std::string Text(int width);
  float Number(int width);

 private:
  std::string_view record_;
  std::size_t pos_ = 0;
};

// Builds a record from left to right.
class FieldWriter {
 public:
  FieldWriter& Text(std::string_view text, int width);
  FieldWriter& Number(float value, int width);
  FieldWriter& WholeNumber(float value, int width);
  // Bytes written as they are, zero bytes included (the reserved bytes of a header, kept as read).
  FieldWriter& Raw(std::string_view bytes, int width);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace talkas

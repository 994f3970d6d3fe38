/*
 * Converts text between code page 437 and UTF-8. Towards UTF-8 each byte is looked up in a table
 * and its code point encoded; the other way characters are decoded one at a time, and those code
 * page 437 lacks are left out, so that direction can lose text.
 */
#include "platform/cp437.h"

namespace talkas {

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example U+00E4 becomes C3 A4: the upper bits give 3, the lower six 24 hex.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char b : cp437) AppendUtf8(out, kCp437ToUnicode[b]);
  return out;
}

std::string Cp437FromUtf8(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const detail::Utf8Character ch = detail::DecodeUtf8At(s.data(), i);
    if (ch.length == 0) {
      ++i;  // stray continuation byte
      continue;
    }
    // A character cut off at the end of the text is dropped; what was converted before it is
    // returned.
    if (i + ch.length > s.size()) break;
    const char32_t cp = detail::Utf8CodePoint(s.data(), i, ch);
    const std::size_t len = ch.length;
    int b = UnicodeToCp437(cp);
    if (b >= 0) out += static_cast<char>(b);
    i += len;
  }
  return out;
}

}  // namespace talkas

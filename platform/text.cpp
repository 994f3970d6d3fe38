/*
 * Stateless byte-wise string helpers; their character tests use fixed ASCII ranges, so the locale
 * has no influence.
 */
#include "platform/text.h"

#include <algorithm>

namespace talkas {

std::string Trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // A last non-blank exists because a first one was found: "  ab " gives first 2 and last 3, so 2
  // characters are kept.
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string Repeat(char ch, int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ch); }

}  // namespace talkas

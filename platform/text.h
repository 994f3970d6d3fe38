// The small text helpers every part of the programs uses: on bytes, so that they serve UTF-8 (settings,
// the command line) and code page 437 (records, screens) alike.
#pragma once

#include <string>
#include <string_view>

namespace talkas {

// Without the blanks at either end.
std::string Trimmed(std::string_view text, std::string_view blanks = " \t\r");
// The ASCII letters made small; every other byte stays.
std::string Lower(std::string_view text);
// Not empty, and nothing but the digits 0 to 9.
bool AllDigits(std::string_view text);
// `count` times the character; nothing for a count of 0 or less.
std::string Repeat(char ch, int count);

}  // namespace talkas

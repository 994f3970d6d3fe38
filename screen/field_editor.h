// The one line editor every typed input goes through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

inline constexpr std::string_view DigitChars = "1234567890.";
// A whole number such as the receipt number: no point, so what is typed is what is kept.
inline constexpr std::string_view WholeNumberChars = "1234567890";
inline constexpr std::string_view LetterChars = " ,abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZäöüÄÖÜß"_cp;
inline constexpr std::string_view PunctuationChars = " !$%&/()=?'`[]*+#'\\^°-_.:,;<>|"_cp;
// LetterChars, DigitChars and PunctuationChars together.
inline constexpr std::string_view AllChars =
    " ,abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZäöüÄÖÜß1234567890. !$%&/()=?'`[]*+#'\\^°-_.:,;<>|"_cp;

// Edits a field of width characters at row/column in the current colours, admitting only the allowed
// characters; returns the text without trailing blanks, or nullopt when Esc or F10 left the field (its
// dialog ends then, keeping nothing of it). F1 shows the help of a field.
std::optional<std::string> EditField(Console& console, int row, int column, int width, std::string_view allowed,
                      std::string_view text = {});

// a-z and ä ö ü become capitals; ß and everything else stays.
std::string ToUpperText(std::string_view text);

}  // namespace talkas

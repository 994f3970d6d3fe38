// The field editor over arbitrary keys, at any place a field fits on the screen: it returns at most
// its width of admitted characters (or of the text it was given, or the blanks of the field between
// them) without trailing blanks, and draws nowhere but in its field.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/testing/headless_console.h"
#include "screen/field_editor.h"
#include "support/program_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talkas;
  if (size < 5) return 0;
  const int row = data[0] % kScreenRows + 1;
  const int column = data[1] % kScreenColumns + 1;
  const int width = data[2] % (kScreenColumns - column + 1) + 1;
  static constexpr std::string_view kSets[] = {DigitChars, LetterChars, PunctuationChars, AllChars};
  const std::string_view allowed = kSets[data[3] % 4];
  const std::size_t textLength = std::min<std::size_t>(data[4] % 24, size - 5);
  const std::string text(reinterpret_cast<const char*>(data) + 5, textLength);

  HeadlessConsole console;
  for (std::size_t i = 5 + textLength; i < size && i < 5 + textLength + 400; ++i)
    console.Press(test::SessionKey(data[i]));
  // A second Return for a help box (F1) that the first one only closes.
  console.Press(keys::Return, 2);
  console.SetColours(4, 7);
  std::string before[kScreenRows];
  for (int r = 1; r <= kScreenRows; ++r) before[r - 1] = console.Text(r);
  std::string result;
  try {
    result = EditField(console, row, column, width, allowed, text).value_or("");  // "" when left by Esc
  } catch (const KeysExhausted&) {
    talkas::fuzz::Fail("the field did not end on Return");
  }
  talkas::fuzz::Check(result.size() <= static_cast<std::size_t>(width), "result longer than the field");
  talkas::fuzz::Check(result.empty() || result.back() != ' ', "result with a trailing blank");
  for (char ch : result)
    talkas::fuzz::Check(ch == ' ' || allowed.find(ch) != std::string_view::npos || text.find(ch) != std::string::npos,
                        "result with a character neither admitted nor given");
  talkas::fuzz::Check(console.OffScreenWrites() == 0, "written outside the screen");
  for (int r = 1; r <= kScreenRows; ++r) {
    const std::string now = console.Text(r);
    for (int c = 1; c <= kScreenColumns; ++c) {
      const bool inField = r == row && c >= column && c < column + width;
      talkas::fuzz::Check(inField || now[static_cast<std::size_t>(c - 1)] == before[r - 1][static_cast<std::size_t>(c - 1)],
                          "drawn outside the field at row " + std::to_string(r) + ", column " + std::to_string(c));
    }
  }
  return 0;
}

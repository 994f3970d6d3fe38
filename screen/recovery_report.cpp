/*
 * Breaks one message into at most two rows and holds it on a cleared screen until a key is
 * pressed.
 */
#include "screen/recovery_report.h"

#include "platform/cp437.h"
#include "screen/kit.h"

namespace talkas {

void ShowRecoveryReport(Console& console, std::string_view line) {
  if (line.empty()) return;
  constexpr std::size_t kWidth = 74;
  std::string_view first = line, second;
  if (line.size() > kWidth) {
    // The search begins at index 74, just past the row, so a blank there still allows a full first
    // row of 74 characters.
    const std::size_t blank = line.rfind(' ', kWidth);
    const std::size_t cut = blank == std::string_view::npos ? kWidth : blank;
    first = line.substr(0, cut);
    // The blank at the break is dropped; text beyond the second row's 74 characters is not shown.
    second = line.substr(cut + (blank == std::string_view::npos ? 0 : 1), kWidth);
  }
  SetColours(console, colours::Text);
  console.ClearScreen();
  DrawFrame(console, 9, 1, 76, 4);
  WriteAt(console, 10, 3, colours::Label, first);
  WriteAt(console, 11, 3, second);
  WriteAt(console, 13, 3, colours::Text, "Bitte Taste drücken ..."_cp);
  console.Beep();
  WaitForKey(console);
}

}  // namespace talkas

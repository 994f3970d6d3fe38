// The screen kit: frames, the main screen, clearing of the standard areas, waiting for a key, the
// vertical menu bar and the yes/no question.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/money.h"
#include "datafiles/number_text.h"
#include "platform/console.h"
#include "platform/record_file.h"

namespace talkas {

// Colour pairs used throughout.
namespace colours {
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, Grey = 7;
inline constexpr int Yellow = 14, BrightRed = 12, Blinking = 16;
}  // namespace colours

// Single-line frame in the current colours; its interior is blanked.
void DrawFrame(Console& console, int top, int left, int innerWidth, int innerHeight);
// The main screen: double frame in 3 on 1, title bar in 7 on 5 with the date and the banner.
void DrawDoubleFrame(Console& console, std::string_view today, int top, int left, int innerWidth,
                     int innerHeight);
// Blanks width columns on rowCount rows in the current colours.
void ClearArea(Console& console, int firstRow, int rowCount, int column, int width);
void ClearWorkArea(Console& console);    // 3 on 1, rows 6-21, columns 3-78
void ClearMenuColumn(Console& console);  // 3 on 1, rows 6-21, columns 3-26
void ClearDialogArea(Console& console);  // 3 on 1, rows 6-17, columns 25-73
void ClearInputBox(Console& console);    // 7 on 0, rows 17-19, columns 4-36

// Discards the keys typed ahead, then waits for one; remembered as the console's LastKey.
std::string WaitForKey(Console& console);

// A vertical menu of 20-character items in a box at top/left; returns the chosen item, 1..count. Up and
// Down wrap around; Return chooses; every other key is ignored. The box stays on the screen.
int RunMenuBar(Console& console, const std::vector<std::string>& items, int top, int left);

// Writes the question in 4 on 7 and a blinking "J" at jColumn, then waits for a key: only "n" and "N"
// mean no. The colours 20 on 7 stay set.
bool AskYesNo(Console& console, int row, int column, std::string_view question, int jColumn);

// The number text of the data files and one blank, at the current position.
void WriteNumber(Console& console, Money value, bool lineEnd = false);
void WriteNumber(Console& console, std::int64_t value, bool lineEnd = false);
void WriteNumber(Console& console, ReceiptNumber value, bool lineEnd = false);
// Echoes what is typed up to Return and returns it parsed as a whole number.
std::int64_t ReadNumberLine(Console& console);

// Writes text at a position in the given colours.
void WriteAt(Console& console, int row, int column, std::string_view text);
void WriteAt(Console& console, int row, int column, int foreground, int background, std::string_view text);

// Tells that a record write failed and waits for a key; the action is not reported as done.
void ShowWriteFailure(Console& console, const FileError& error);
// Tells that a data file could not be read and waits for a key; the action it was read for is refused
// with nothing written.
void ShowReadFailure(Console& console, const FileError& error);

}  // namespace talkas

// The screen kit: frames, the main screen, clearing of the standard areas, waiting for a key, the
// vertical menu bar and the yes/no question.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/money.h"
#include "datafiles/number_text.h"
#include "platform/console.h"
#include "platform/record_file.h"

namespace talkas {

// A foreground on a background, in the numbers of the console (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 7 light grey, 12 bright red, 14 yellow, 15 white; 16 added to a foreground makes it blink).
struct ColourRole {
  int foreground;
  int background;
};

// What each colour of the screens is for: a screen names the role, so one look is one place.
namespace colours {
inline constexpr int Blinking = 16;
inline constexpr ColourRole Text{7, 0};            // boxes, lists and their text
inline constexpr ColourRole Label{3, 0};           // captions, the names of fields and figures
inline constexpr ColourRole Warning{4, 7};         // hints, refusals and the fields being typed
inline constexpr ColourRole Question{4, 0};        // the closing's questions
inline constexpr ColourRole Income{2, 0};          // income accounts and amounts
inline constexpr ColourRole Expense{4, 0};         // expense amounts and accounts on black
inline constexpr ColourRole ExpenseAccount{4, 7};  // an expense account in the list
inline constexpr ColourRole Key{20, 0};            // the key to press, blinking red
inline constexpr ColourRole KeyOnGrey{20, 7};      // the same in a grey field
inline constexpr ColourRole WorkArea{3, 1};        // the empty work area and the main screen's frame
inline constexpr ColourRole Screen{7, 1};          // the programs' first screens
inline constexpr ColourRole TitleBar{7, 5};        // the title bar and the closing's header
inline constexpr ColourRole Failure{15, 4};        // the box of a failed write or report
inline constexpr ColourRole Help{15, 3};           // the key help box
inline constexpr ColourRole Highlight{0, 7};       // the chosen item of a menu
inline constexpr ColourRole Typed{14, 12};         // company data just typed
}  // namespace colours

void SetColours(Console& console, ColourRole role);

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

// Esc and F10 leave a dialog before its final question; nothing of what was typed there is kept.
bool IsEscapeKey(const std::string& key);

// What a step of a dialog chose, or nothing: the step's own way back, or an escape, which the dialog
// tells apart by where it goes next.
template <class T>
struct Escapable : std::optional<T> {
  using std::optional<T>::optional;
  bool escaped = false;  // Esc or F10: back to the dialog's own menu

  static Escapable Escaped() {
    Escapable none;
    none.escaped = true;
    return none;
  }
};

// The kinds of place a key is read at, each with its own help box.
enum class HelpPlace {
  MainMenu,   // where Esc does nothing
  Menu,
  Field,
  List,
  NameList,   // typing jumps by name
  TableList,  // "/" searches
  Question,
};
// F1: a box with the keys that work at the place; any key closes it and puts back every cell under it,
// the colours and the cursor as they were.
void ShowKeyHelp(Console& console, HelpPlace place);

// Discards the keys typed ahead, then waits for one; remembered as the console's LastKey.
std::string WaitForKey(Console& console);

// What RunMenuBar returns for Esc: kMenuEscaped for a menu without a way back of its own (the caller
// leaves its dialog), kEscapeIgnored where Esc does nothing (the programs' main menus); a menu with an
// item that goes back names that item.
inline constexpr int kMenuEscaped = 0;
inline constexpr int kEscapeIgnored = -1;

// A vertical menu of 20-character items in a box at top/left; returns the chosen item, 1..count, or
// onEscape for Esc and F10 (unless it is kEscapeIgnored). Up and Down wrap around; Return chooses; F1
// shows the help; every other key is ignored. The box stays on the screen.
int RunMenuBar(Console& console, const std::vector<std::string>& items, int top, int left, int onEscape);

// Writes the question in 4 on 7 and a blinking "J" at jColumn, then waits for a key: only "n", "N"
// and an escape (Esc, F10) mean no; F1 shows the help and the question waits on. The colours 20 on 7
// stay set.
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
void WriteAt(Console& console, int row, int column, ColourRole role, std::string_view text);

// Tells that a record write failed and waits for a key; the action is not reported as done.
void ShowWriteFailure(Console& console, const FileError& error);
// Tells that a data file could not be read and waits for a key; the action it was read for is refused
// with nothing written.
void ShowReadFailure(Console& console, const FileError& error);

}  // namespace talkas

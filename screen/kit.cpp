/*
 * Paints the parts of a text screen and reads single keys for menus, questions and notices. The
 * drawing helpers set the cursor and write straight to the console; those that set colours leave
 * them set for whatever is written next. Only ShowKeyHelp puts back what it covered, which lets
 * the menu and the question call it on F1 and then go on waiting. The failure boxes wait for a key
 * and then blank the whole work area, so the caller has to draw its screen again.
 */
#include "screen/kit.h"

#include <span>
#include <string>

#include "datafiles/number_text.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace talkas {

namespace {

// The line characters are single bytes of code page 437, so a row's length in bytes is its width
// on the screen.
struct FrameChars {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr FrameChars kSingle{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
constexpr FrameChars kDouble{'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};

// Inner sizes leave out the border: the frame takes innerWidth + 2 columns and innerHeight + 2
// rows, with `top` and `left` at its corner.
void DrawFrameWith(Console& console, const FrameChars& c, int top, int left, int innerWidth, int innerHeight) {
  console.MoveCursor(top, left);
  console.WriteText(std::string(1, c.topLeft) + Repeat(c.horizontal, innerWidth) + c.topRight);
  const std::string middle = std::string(1, c.vertical) + Repeat(' ', innerWidth) + c.vertical;
  for (int i = 1; i <= innerHeight; ++i) {
    console.MoveCursor(top + i, left);
    console.WriteText(middle);
  }
  console.MoveCursor(top + innerHeight + 1, left);
  console.WriteText(std::string(1, c.bottomLeft) + Repeat(c.horizontal, innerWidth) + c.bottomRight);
}

void ClearStandard(Console& console, ColourRole role, int firstRow, int rowCount, int column, int width) {
  SetColours(console, role);
  ClearArea(console, firstRow, rowCount, column, width);
}

}  // namespace

void DrawFrame(Console& console, int top, int left, int innerWidth, int innerHeight) {
  DrawFrameWith(console, kSingle, top, left, innerWidth, innerHeight);
}

void DrawDoubleFrame(Console& console, std::string_view today, int top, int left, int innerWidth,
                     int innerHeight) {
  SetColours(console, colours::WorkArea);
  DrawFrameWith(console, kDouble, top, left, innerWidth, innerHeight);
  SetColours(console, colours::TitleBar);
  // Drawn after the double frame, whose blanked interior would otherwise wipe it. The bar covers
  // rows 2 to 4 and columns 3 to 78, and the date goes on its middle row.
  DrawFrame(console, 2, 3, 74, 1);
  console.MoveCursor(3, 5);
  console.WriteText(today);
  console.WriteText(" --- TALUMO - KASSENBUCH -- "_cp);
}

// Writes blanks in the colours now set, so the caller picks the background first. A rowCount of 0
// or less writes nothing.
void ClearArea(Console& console, int firstRow, int rowCount, int column, int width) {
  const std::string blanks = Repeat(' ', width);
  for (int r = firstRow; r < firstRow + rowCount; ++r) {
    console.MoveCursor(r, column);
    console.WriteText(blanks);
  }
}

void ClearWorkArea(Console& console) { ClearStandard(console, colours::WorkArea, 6, 16, 3, 76); }
void ClearMenuColumn(Console& console) { ClearStandard(console, colours::WorkArea, 6, 16, 3, 24); }
void ClearDialogArea(Console& console) { ClearStandard(console, colours::WorkArea, 6, 12, 25, 49); }
void ClearInputBox(Console& console) { ClearStandard(console, colours::Text, 17, 3, 4, 33); }

bool IsEscapeKey(const std::string& key) { return key == keys::Escape || key == keys::F10; }

namespace {

// A help line may have at most 45 characters: it starts at column 18, and the box's right border
// stands at column 63. This holds for each of the help tables.
constexpr std::string_view kMenuHelp[] = {
    "Up, Down    bewegen den Balken"_cp,
    "Return      wählt den Punkt"_cp,
    "Esc, F10    zurück, ohne etwas zu tun"_cp,
};
constexpr std::string_view kMainMenuHelp[] = {
    "Up, Down    bewegen den Balken"_cp,
    "Return      wählt den Punkt"_cp,
    "Esc, F10    tun hier nichts"_cp,
};
constexpr std::string_view kFieldHelp[] = {
    "Left, Right, Home, End  bewegen den Cursor"_cp,
    "Backspace   löscht davor, Del an der Stelle"_cp,
    "Ins         Einfügen ein/aus (Start: aus)"_cp,
    "Return      beendet die Eingabe"_cp,
    "Esc, F10    verläßt den Dialog, nichts"_cp,
    "            wird gespeichert"_cp,
};
constexpr std::string_view kListHelp[] = {
    "Up, Down    ein Eintrag weiter"_cp,
    "PgUp, PgDn  zehn Einträge, Home, End: Enden"_cp,
    "Return      wählt den Eintrag"_cp,
    "Esc, F10    zurück, nichts wird gespeichert"_cp,
};
constexpr std::string_view kNameListHelp[] = {
    "Up, Down    ein Eintrag weiter"_cp,
    "PgUp, PgDn  zehn Einträge, Home, End: Enden"_cp,
    "Buchstaben  springen zum Namen"_cp,
    "Return      wählt den Eintrag"_cp,
    "Esc, F10    zurück, nichts wird gespeichert"_cp,
};
constexpr std::string_view kTableListHelp[] = {
    "Up, Down    eine Zeile weiter"_cp,
    "PgUp, PgDn  zehn Zeilen, Home, End: Enden"_cp,
    "/ und n     suchen und weitersuchen"_cp,
    "Esc         beendet die Suche, dann die Liste"_cp,
};
constexpr std::string_view kQuestionHelp[] = {
    "N           nein"_cp,
    "Esc, F10    nein"_cp,
    "jede andere Taste (auch Return)  ja"_cp,
};

// Question leaves the switch and shares the final return, so a value outside the enum also gets
// the question's help.
std::span<const std::string_view> HelpLines(HelpPlace place) {
  switch (place) {
    case HelpPlace::MainMenu: return kMainMenuHelp;
    case HelpPlace::Menu: return kMenuHelp;
    case HelpPlace::Field: return kFieldHelp;
    case HelpPlace::List: return kListHelp;
    case HelpPlace::NameList: return kNameListHelp;
    case HelpPlace::TableList: return kTableListHelp;
    case HelpPlace::Question: break;
  }
  return kQuestionHelp;
}

}  // namespace

void ShowKeyHelp(Console& console, HelpPlace place) {
  // Its foot on row 20, over the input boxes and questions low in the work area.
  constexpr int kBottom = 20, kLeft = 16, kInnerWidth = 46;
  const std::span<const std::string_view> lines = HelpLines(place);
  // The three extra rows hold the title, an empty row and the closing prompt. The field help with
  // its 6 lines has an inner height of 9, so its top is row 10, the title row 11, the keys rows 12
  // to 17 and the prompt row 19.
  const int innerHeight = static_cast<int>(lines.size()) + 3;
  const int top = kBottom - innerHeight - 1, bottom = kBottom, right = kLeft + kInnerWidth + 1;

  // Cells, colours and cursor are read before anything is drawn, borders included. The cells are
  // stored row by row, and the loop that restores them must walk in the same order.
  std::vector<Cell> under;
  for (int row = top; row <= bottom; ++row)
    for (int column = kLeft; column <= right; ++column) under.push_back(console.At(row, column));
  const int foreground = console.Foreground(), background = console.Background();
  const int cursorRow = console.CursorRow(), cursorColumn = console.CursorColumn();
  const bool cursorVisible = console.CursorVisible();

  SetColours(console, colours::Help);
  DrawFrame(console, top, kLeft, kInnerWidth, innerHeight);
  WriteAt(console, top + 1, kLeft + 2, "TASTEN"_cp);
  for (std::size_t i = 0; i < lines.size(); ++i)
    WriteAt(console, top + 2 + static_cast<int>(i), kLeft + 2, lines[i]);
  WriteAt(console, bottom - 1, kLeft + 2, "Weiter mit beliebiger Taste."_cp);
  console.WaitKey();

  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = kLeft; column <= right; ++column) {
      const Cell& cell = under[at++];
      // The console reports blinking apart from the foreground but takes both as one number: a
      // cell with foreground 4 that blinks is set as 20.
      console.SetColours(cell.fg | (cell.blink ? colours::Blinking : 0), cell.bg);
      console.MoveCursor(row, column);
      console.WriteText(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
    }
  }
  // Comes after the cells, since writing each of them changes both the colours and the cursor.
  console.SetColours(foreground, background);
  console.MoveCursor(cursorRow, cursorColumn, cursorVisible);
}

std::string WaitForKey(Console& console) {
  // Empties the key buffer first, so that a key typed ahead cannot dismiss a notice or answer a
  // question that was not yet on the screen.
  while (!console.ReadKey().empty()) {
  }
  std::string key = console.WaitKey();
  console.RememberKey(key);
  return key;
}

// `items` must hold at least one entry, because the first is painted at once. Each entry must be
// 20 characters long: nothing pads or cuts it, and another length would shift the right border.
int RunMenuBar(Console& console, const std::vector<std::string>& items, int top, int left, int onEscape) {
  const int count = static_cast<int>(items.size());
  SetColours(console, colours::Text);
  console.MoveCursor(top, left);
  console.WriteText("\xDA" + Repeat('\xC4', 20) + "\xBF");
  for (int i = 1; i <= count; ++i) {
    console.MoveCursor(top + i, left);
    console.WriteText("\xB3" + items[static_cast<std::size_t>(i - 1)] + "\xB3");
  }
  console.MoveCursor(top + count + 1, left);
  console.WriteText("\xC0" + Repeat('\xC4', 20) + "\xD9");
  int selection = 1;
  auto paint = [&](ColourRole role) {
    SetColours(console, role);
    console.MoveCursor(top + selection, left + 1);
    console.WriteText(items[static_cast<std::size_t>(selection - 1)]);
  };
  // The outer loop paints the bar on the current item, the inner one reads keys. Only Up and Down
  // leave the inner loop, so other keys cause no repaint.
  for (;;) {
    paint(colours::Highlight);
    // Undoes the highlight colours, so a caller gets the console back in the Text colours
    // whichever key ends the menu.
    SetColours(console, colours::Text);
    for (;;) {
      std::string key = console.WaitKey();
      if (key == keys::Return) return selection;
      if (IsEscapeKey(key) && onEscape != kEscapeIgnored) return onEscape;
      // No jump is needed after the help: F1 matches none of the tests below, and the inner loop
      // waits for the next key.
      if (key == keys::F1) ShowKeyHelp(console, onEscape == kEscapeIgnored ? HelpPlace::MainMenu : HelpPlace::Menu);
      if (key == keys::Up || key == keys::Down) {
        // Must run before `selection` changes, because paint works on the current selection and
        // here takes the bar off the old item.
        paint(colours::Text);
        selection += key == keys::Up ? -1 : 1;
        // With 5 items, Up on item 1 gives 0 and so 5; Down on item 5 gives 6 and so 1.
        if (selection < 1) selection = count;
        if (selection > count) selection = 1;
        break;
      }
    }
  }
}

bool AskYesNo(Console& console, int row, int column, std::string_view question, int jColumn) {
  WriteAt(console, row, column, colours::Warning, question);
  WriteAt(console, row, jColumn, colours::KeyOnGrey, "J");
  for (;;) {
    // Keys typed ahead are dropped on every round, also after the help. This matters because any
    // key that is not a no counts as yes, so a leftover Return would agree unasked.
    const std::string key = WaitForKey(console);
    if (key == keys::F1) {
      ShowKeyHelp(console, HelpPlace::Question);
      continue;
    }
    return !(key == "n" || key == "N" || IsEscapeKey(key));
  }
}

void WriteNumber(Console& console, Money value, bool lineEnd) {
  console.WriteText(FormatNumberText(value));
  // The line end goes with the blank, so the number and its blank stay on one line.
  console.WriteText(" ", lineEnd);
}

void WriteNumber(Console& console, std::int64_t value, bool lineEnd) {
  console.WriteText(FormatNumberText(value));
  console.WriteText(" ", lineEnd);
}

void WriteNumber(Console& console, ReceiptNumber value, bool lineEnd) {
  console.WriteText(FormatNumberText(value));
  console.WriteText(" ", lineEnd);
}

std::int64_t ReadNumberLine(Console& console) { return ParseWholeNumberText(console.ReadLine()); }

void WriteAt(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.WriteText(text);
}

// The colours stay set after the text, and later writes without colours of their own take them
// over.
void WriteAt(Console& console, int row, int column, int foreground, int background, std::string_view text) {
  console.SetColours(foreground, background);
  WriteAt(console, row, column, text);
}

void SetColours(Console& console, ColourRole role) { console.SetColours(role.foreground, role.background); }

void WriteAt(Console& console, int row, int column, ColourRole role, std::string_view text) {
  WriteAt(console, row, column, role.foreground, role.background, text);
}

namespace {

// The red box over the middle of the work area, the key, and the work area cleared again.
void ShowFileFailure(Console& console, std::string_view headline, std::string_view message, std::string_view outcome) {
  SetColours(console, colours::Failure);
  DrawFrame(console, 9, 10, 58, 4);
  WriteAt(console, 10, 12, headline);
  // Cut to 56 characters, columns 12 to 67, which leaves one blank before the right border at
  // column 69. A shorter message passes whole.
  WriteAt(console, 11, 12, message.substr(0, 56));
  WriteAt(console, 12, 12, outcome);
  WriteAt(console, 13, 12, "Bitte Taste drücken ..."_cp);
  console.Beep();
  // Waits before the clearing below, which would otherwise wipe the message before it could be
  // read.
  WaitForKey(console);
  ClearWorkArea(console);
}

}  // namespace

void ShowWriteFailure(Console& console, const FileError& error) {
  // Only when the old bytes are back is it certain that nothing of the input was stored; otherwise the
  // intent file of the batch is still there, and the next start sets the books right from it.
  ShowFileFailure(console, "FEHLER BEIM SCHREIBEN DER DATEN!"_cp, error.message,
                  error.dataUncertain ? "Die Daten werden beim nächsten Start wiederhergestellt."_cp
                                      : "Die Eingabe wurde nicht gespeichert."_cp);
}

void ShowReadFailure(Console& console, const FileError& error) {
  ShowFileFailure(console, "FEHLER BEIM LESEN DER DATEN!"_cp, error.message, "Es wurde nichts gespeichert."_cp);
}

}  // namespace talkas

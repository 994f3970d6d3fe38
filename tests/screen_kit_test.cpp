/*
 * Runs the drawing, menu, question and list functions on a console held in memory, then reads back
 * characters, colours, beeps and return values. Keys are queued before the call under test,
 * because that call consumes them. Press queues keys that arrive one at a time, while Burst makes
 * several arrive together, which simulates typing ahead. Positions are row first, then column,
 * both counted from 1.
 */
#include <gtest/gtest.h>

#include "datafiles/write_batch.h"
#include "platform/testing/headless_console.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The size arguments count the interior only: 4 columns by 1 row gives a frame of 6 by 3, on rows
// 7 to 9 and columns 10 to 15. The X's fill exactly that interior and would show if it were not
// blanked.
TEST(DrawFrame, DrawsBoxLinesAndBlanksTheInterior) {
  HeadlessConsole c;
  c.SetColours(7, 1);
  c.ClearScreen();
  c.MoveCursor(8, 11);
  c.WriteText("XXXX");
  c.SetColours(7, 0);
  DrawFrame(c, 7, 10, 4, 1);
  EXPECT_EQ(c.Line(7, 10, 6), "┌────┐");
  EXPECT_EQ(c.Line(8, 10, 6), "│    │");
  EXPECT_EQ(c.Line(9, 10, 6), "└────┘");
  EXPECT_EQ(c.At(8, 11).bg, 0);  // the interior takes the current background
  EXPECT_EQ(c.At(10, 10).bg, 1);  // nothing below the frame
}

// An interior of 78 by 20 from the top left corner covers 80 columns and rows 1 to 22. The
// function brings its own colours: the caller sets 7 on 0, yet the inside comes out as 3 on 1.
TEST(DrawDoubleFrame, MainScreenWithTitleBar) {
  HeadlessConsole c;
  c.SetColours(7, 0);
  c.ClearScreen();
  DrawDoubleFrame(c, "12-22-2026", 1, 1, 78, 20);
  // The line is joined piece by piece because ═ takes several bytes in UTF-8, so the string
  // constructor that repeats one char cannot build it.
  EXPECT_EQ(c.Line(1), "╔" + std::string() + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_EQ(c.Line(22, 1, 1), "╚");
  EXPECT_EQ(c.Line(22, 80, 1), "╝");
  EXPECT_EQ(c.Line(10, 1, 1), "║");
  EXPECT_EQ(c.At(10, 40).bg, 1);
  EXPECT_EQ(c.At(10, 40).fg, 3);
  EXPECT_EQ(c.Line(2, 3, 1), "┌");
  EXPECT_EQ(c.Line(4, 78, 1), "┘");
  EXPECT_EQ(c.Line(3, 5, 38), "12-22-2026 --- TALUMO - KASSENBUCH -- ");
  EXPECT_EQ(c.At(3, 5).fg, 7);
  EXPECT_EQ(c.At(3, 5).bg, 5);
  EXPECT_EQ(c.At(23, 1).bg, 0);  // rows 23 to 25 stay black
}

TEST(ClearArea, StandardAreasAndColours) {
  struct AreaCase {
    void (*clear)(Console&);
    int firstRow, lastRow, firstColumn, lastColumn, fg, bg;
  };
  const AreaCase cases[] = {{ClearWorkArea, 6, 21, 3, 78, 3, 1},
                            {ClearMenuColumn, 6, 21, 3, 26, 3, 1},
                            {ClearDialogArea, 6, 17, 25, 73, 3, 1},
                            {ClearInputBox, 17, 19, 4, 36, 7, 0}};
  for (const auto& a : cases) {
    HeadlessConsole c;
    // No case expects 2 on 6, so a cell inside the area that kept its old colours fails the check.
    c.SetColours(2, 6);
    c.ClearScreen();
    for (int r = 1; r <= 25; ++r) {
      c.MoveCursor(r, 1);
      c.WriteText(std::string(80, 'x'));
    }
    a.clear(c);
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) {
        const bool inside = r >= a.firstRow && r <= a.lastRow && col >= a.firstColumn && col <= a.lastColumn;
        const Cell& cell = c.At(r, col);
        ASSERT_EQ(cell.ch, inside ? ' ' : 'x') << r << "," << col;
        if (inside) {
          ASSERT_EQ(cell.fg, a.fg);
          ASSERT_EQ(cell.bg, a.bg);
        }
      }
  }
}

TEST(WaitForKey, DiscardsKeysTypedAheadAndRemembersTheKey) {
  HeadlessConsole c;
  c.Burst({"a", "b", "c"});
  // Press queues d as an arrival of its own, so it is not discarded with b and c although it was
  // queued before both waits.
  c.Press("d");
  EXPECT_EQ(WaitForKey(c), "a");  // the burst arrives while waiting
  EXPECT_EQ(WaitForKey(c), "d");  // b and c were typed ahead: gone
  EXPECT_EQ(c.LastKey(), "d");
}

std::vector<std::string> ThreeItems() {
  return {" EINS               ", " ZWEI               ", " DREI               "};
}

TEST(RunMenuBar, DrawsTheBoxAndHighlightsTheFirstItem) {
  HeadlessConsole c;
  c.Press(keys::Return);
  // The result counts items from 1. With the top border on row 6, item i stands on row 6 + i and
  // the bottom border follows on row 10.
  EXPECT_EQ(RunMenuBar(c, ThreeItems(), 6, 3, kEscapeIgnored), 1);
  EXPECT_EQ(c.Line(6, 3, 22), "┌────────────────────┐");
  EXPECT_EQ(c.Line(7, 3, 22), "│ EINS               │");
  EXPECT_EQ(c.Line(9, 3, 22), "│ DREI               │");
  EXPECT_EQ(c.Line(10, 3, 22), "└────────────────────┘");
  EXPECT_EQ(c.At(7, 4).fg, 0);
  EXPECT_EQ(c.At(7, 4).bg, 7);
  EXPECT_EQ(c.At(8, 4).fg, 7);
  EXPECT_EQ(c.At(8, 4).bg, 0);
  EXPECT_EQ(c.At(7, 3).bg, 0);  // the frame itself is not highlighted
}

// The highlight starts on item 1 and wraps at both ends: three times Down goes to 2, 3 and 1. In
// the last case the final Down alone counts, so 2 is chosen; j means nothing in a menu.
TEST(RunMenuBar, KeysMoveWrapAndOthersAreIgnored) {
  struct MenuCase {
    std::vector<std::string> keys;
    int chosen;
  };
  const MenuCase cases[] = {
      {{keys::Up}, 3},
      {{keys::Down}, 2},
      {{keys::Down, keys::Down, keys::Down}, 1},
      {{keys::Up, keys::Down}, 1},
      {{"x", keys::Escape, keys::Left, keys::Right, keys::F1, " ", "j", keys::Down}, 2},
  };
  for (const auto& mc : cases) {
    HeadlessConsole c;
    for (const auto& k : mc.keys) c.Press(k);
    c.Press(keys::Return);
    EXPECT_EQ(RunMenuBar(c, ThreeItems(), 6, 3, kEscapeIgnored), mc.chosen);
    // Only the chosen item is highlighted.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.At(6 + i, 4).bg, i == mc.chosen ? 7 : 0);
  }
}

TEST(RunMenuBar, EscAndF10GiveWhatTheMenuSaysUnlessIgnored) {
  struct EscapeCase {
    std::string key;
    int onEscape;
    int result;  // with Return pressed after the key
  };
  const EscapeCase cases[] = {
      {keys::Escape, kMenuEscaped, kMenuEscaped}, {keys::F10, kMenuEscaped, kMenuEscaped},
      {keys::Escape, 3, 3},                       {keys::F10, 3, 3},
      {keys::Escape, kEscapeIgnored, 2},          {keys::F10, kEscapeIgnored, 2},
  };
  for (const auto& ec : cases) {
    HeadlessConsole c;
    // Down first puts the highlight on item 2, which tells the outcomes apart: 2 means the key was
    // ignored and Return chose, 3 can only be the value passed for Esc.
    c.Press({keys::Down, ec.key, keys::Return});
    EXPECT_EQ(RunMenuBar(c, ThreeItems(), 6, 3, ec.onEscape), ec.result) << ec.onEscape;
  }
}

TEST(RunMenuBar, ThirteenItemsCoverRowsSixToTwenty) {
  HeadlessConsole c;
  std::vector<std::string> items(13, " ITEM               ");
  c.Press(keys::Return);
  RunMenuBar(c, items, 6, 3, kEscapeIgnored);
  EXPECT_EQ(c.Line(20, 3, 1), "└");
  EXPECT_EQ(c.Line(19, 3, 1), "│");
}

TEST(AskYesNo, OnlyNAndAnEscapeMeanNo) {
  struct YesNoCase {
    std::string key;
    bool yes;
  };
  for (const auto& k : {YesNoCase{"n", false}, YesNoCase{"N", false}, YesNoCase{"j", true},
                        YesNoCase{keys::Return, true}, YesNoCase{keys::Escape, false}, YesNoCase{keys::F10, false},
                        YesNoCase{"x", true},
                        YesNoCase{keys::Down, true}}) {
    HeadlessConsole c;
    c.Press(k.key);
    // The last argument is a screen column: the text starts in column 5, so column 20 holds its J,
    // the letter that blinks.
    EXPECT_EQ(AskYesNo(c, 19, 5, "Eingabe O.K.  (J)a  (N)ein", 20), k.yes);
    EXPECT_EQ(c.Line(19, 5, 26), "Eingabe O.K.  (J)a  (N)ein");
    EXPECT_EQ(c.At(19, 5).fg, 4);
    EXPECT_EQ(c.At(19, 5).bg, 7);
    EXPECT_TRUE(c.At(19, 20).blink);
    EXPECT_EQ(c.At(19, 20).fg, 4);
    // This 20 is a colour, not the column above: a blinking foreground counts 16 more than the
    // plain one, and 4 + 16 = 20.
    EXPECT_EQ(c.Foreground(), 20);  // the blinking colours stay set
  }
}

TEST(AskYesNo, IgnoresKeysTypedBefore) {
  HeadlessConsole c;
  c.Burst({"j", "n"});
  c.Press("n");
  EXPECT_TRUE(AskYesNo(c, 19, 5, "Eingabe O.K.  (J)a  (N)ein", 20));
  EXPECT_FALSE(AskYesNo(c, 19, 5, "Eingabe O.K.  (J)a  (N)ein", 20));
}

TEST(ShowWriteFailure, TellsWhatFailedWaitsForAFreshKeyAndClearsTheWorkArea) {
  TestMachine t;
  // A folder in the place of the data file makes the batch fail, and the error it returns supplies
  // the text checked further down.
  std::filesystem::create_directory(t.data.PathOf("KONTO.DAT"));
  WriteBatch batch(t.data);
  batch.WriteRecord("KONTO.DAT", 49, 1, " 1");
  const FileError error = batch.Apply();
  ASSERT_TRUE(error);
  t.console.Burst({"x", "y"});  // x ends a wait before the message; y is typed ahead and discarded
  t.console.Press("z");
  WaitForKey(t.console);
  ShowWriteFailure(t.console, error);
  EXPECT_EQ(t.console.LastKey(), "z");
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.console.Text(11, 3, 76), std::string(76, ' '));  // cleared after the key
  EXPECT_EQ(t.console.At(11, 12).bg, 1);

  // The first run erased its message after the key, so the wording is read on a second machine
  // without queued keys: the call stops at its wait with the message still displayed.
  TestMachine u;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ShowWriteFailure(u.console, error); }));
  EXPECT_EQ(u.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(u.console.Line(11, 12, 34), "Keine gewöhnliche Datei: KONTO.DAT");
  EXPECT_EQ(u.console.Line(12, 12, 36), "Die Eingabe wurde nicht gespeichert.");
}

TEST(BrowseList, EscAndF10EndEveryListAsEscAndF1ShowsNothingOfTheList) {
  for (const std::string& escape : {keys::Escape, keys::F10}) {
    HeadlessConsole c;
    std::vector<int> shown;
    c.Press({keys::Down, keys::F1, keys::Down, escape});  // the Down after F1 only closes the box
    const ListChoice choice = BrowseList(c, 0, 5, 0, [&](int i) { shown.push_back(i); });
    EXPECT_EQ(choice.key, keys::Escape);
    // Index 1 proves that the Down after F1 did not move the list; otherwise the index would be 2
    // and entry 2 would have been shown.
    EXPECT_EQ(choice.index, 1);
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  }
}

TEST(BrowseList, MovesWithinItsEndsBeepsThereAndEndsOnItsKeys) {
  HeadlessConsole c;
  std::vector<int> shown;
  // Up at the first entry beeps and shows it again; other keys show nothing; Down to the last, past it
  // a beep; the first end key ends the list.
  c.Press({keys::Up, "x", keys::Down, keys::Down, keys::Down, keys::Left, keys::Escape});
  const ListChoice choice =
      BrowseList(c, 3, 5, 3, [&](int i) { shown.push_back(i); }, {keys::Escape, keys::Return});
  EXPECT_EQ(shown, (std::vector<int>{3, 3, 4, 5, 5}));
  EXPECT_EQ(c.Beeps(), 2);
  EXPECT_EQ(choice.index, 5);
  EXPECT_EQ(choice.key, keys::Escape);

  HeadlessConsole one;  // a list of one entry: both directions beep
  shown.clear();
  one.Press({keys::Down, keys::Up, keys::Return});
  EXPECT_EQ(BrowseList(one, 2, 2, 2, [&](int i) { shown.push_back(i); }).index, 2);
  EXPECT_EQ(shown, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(one.Beeps(), 2);
}

TEST(WriteNumber, NumberTextAndOneBlank) {
  HeadlessConsole c;
  c.MoveCursor(7, 56);
  WriteNumber(c, 7);
  // The number text keeps a leading blank in the place of a minus sign, so 7 takes columns 56 and
  // 57, the trailing blank takes 58 and the cursor ends on 59. The last blank read here is the
  // untouched cell under the cursor.
  EXPECT_EQ(c.Line(7, 56, 4), " 7  ");
  EXPECT_EQ(c.CursorColumn(), 59);
}

TEST(ReadNumberLine, EchoesAndParses) {
  HeadlessConsole c;
  c.MoveCursor(10, 5);
  c.Type("93");
  c.Press(keys::Return);
  EXPECT_EQ(ReadNumberLine(c), 93);
  EXPECT_EQ(c.Line(10, 5, 2), "93");
}

}  // namespace
}  // namespace talkas::test

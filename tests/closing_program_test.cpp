/*
 * Drives the closing program on a simulated machine: queued keys go in, then screen cells, started
 * programs and returned values are checked. A menu left without a key would wait on, so such runs
 * go through RunUntilKeysRunOut, which stops them with the last screen still readable. Dialogs
 * that end by themselves are called directly and their result is compared.
 */
#include <gtest/gtest.h>

#include "closing/closing_program.h"
#include "screen/kit.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

TEST(ClosingProgram, StartsWithTheMainFrameAndItsMenu) {
  TestMachine t;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunClosingProgram(t); }));
  EXPECT_EQ(t.console.Line(1, 1, 1), "╔");
  // The header's date is month-day-year and comes from the test machine's fixed clock, so the text
  // can be compared whole.
  EXPECT_EQ(t.console.Line(3, 5, 38), "12-22-2026 --- TALUMO - KASSENBUCH -- ");
  EXPECT_EQ(t.console.Line(7, 3, 22), "│ MONATSABSCHLUSS    │");
  EXPECT_EQ(t.console.Line(8, 3, 22), "│ JAHRESABSCHLUSS    │");
  EXPECT_EQ(t.console.Line(9, 3, 22), "│ ZURÜCK ZUM MENUE   │");
  // Background 7 marks the selected item; column 4 lies inside the menu box, here on its first
  // item.
  EXPECT_EQ(t.console.At(7, 4).bg, 7);
  EXPECT_EQ(t.console.At(23, 1).bg, 0);
}

TEST(ClosingProgram, ZurueckClearsToBlackAndStartsTheMainProgram) {
  TestMachine t;
  // Up on the first item wraps to the last one, so a single key reaches ZURÜCK ZUM MENUE.
  t.console.Press({keys::Up, keys::Return});
  EXPECT_EQ(RunClosingProgram(t), ClosingEnd::BackToMain);
  EXPECT_EQ(t.system.started, std::vector<ProgramName>{ProgramName::Main});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.console.Text(r), std::string(80, ' '));
  EXPECT_EQ(t.console.At(10, 10).bg, 0);
}

TEST(ClosingProgram, MenuWrapsAndIgnoresOtherKeys) {
  TestMachine t;
  // 1 -> ... -> 3; F1's help box takes the key after it
  t.console.Press({keys::Down, keys::Down, keys::Down, "x", keys::Escape, keys::F10, keys::F1, keys::Down, keys::Up});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunClosingProgram(t); }));
  // Three Downs go from item 1 over 2 and 3 back to 1, and the Up at the end wraps to 3, in row 9.
  // Had the Down after F1 moved the menu too, the Up would end on item 1, in row 7.
  EXPECT_EQ(t.console.At(9, 4).bg, 7);
}

TEST(SelectClosingMonth, ZurueckLeadsBackToTheClosingMenu) {
  TestMachine t;
  t.console.Press(keys::Return);               // MONATSABSCHLUSS
  t.console.Press({keys::Up, keys::Return});   // ZURÜCK ZUM MENUE of the month list
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunClosingProgram(t); }));
  EXPECT_EQ(t.console.Line(7, 3, 22), "│ MONATSABSCHLUSS    │");
  EXPECT_EQ(t.console.At(7, 4).bg, 7);
  EXPECT_EQ(t.console.Line(10, 25, 54), std::string(54, ' '));  // rows 6..21 cleared
  EXPECT_EQ(t.console.Line(7, 40, 10), std::string(10, ' '));
}

TEST(SelectClosingMonth, RefusesAClosedMonthAndReturnsAnOpenOne) {
  struct FlagCase {
    std::string flag;
    bool closed;
  };
  for (const auto& c : {FlagCase{"1 ", true}, FlagCase{" 0", false}, FlagCase{"0 ", false}, FlagCase{"  ", false}}) {
    TestMachine t;
    // A month's record has 25 bytes and starts with its two-byte flag. The 25 blanks stand for
    // January, so the flag under test is February's.
    t.WriteFile("MONAT.DAT", std::string(25, ' ') + c.flag + std::string(10, ' ') + " 0           ");
    t.console.Press({keys::Down, keys::Return});
    // A refusal waits for a key and never returns here, so the closed case needs
    // RunUntilKeysRunOut; an open month returns at once.
    if (c.closed) {
      EXPECT_TRUE(RunUntilKeysRunOut([&] { SelectClosingMonth(t); })) << "[" << c.flag << "]";
      EXPECT_EQ(t.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
      EXPECT_EQ(t.console.Line(9, 32, 21), "WÄHLEN SIE BITTE NEU.");
      EXPECT_EQ(t.console.At(8, 32).fg, 7);
      EXPECT_EQ(t.console.At(8, 32).bg, 0);
      continue;
    }
    auto month = SelectClosingMonth(t);
    ASSERT_TRUE(month) << "[" << c.flag << "]";
    EXPECT_EQ(month->month, 2);
    EXPECT_EQ(month->bookingFileName, "BUCHFEB.DAT");
    EXPECT_EQ(t.console.Line(7, 3, 60), std::string(60, ' '));  // menu column and dialog area cleared
  }
}

TEST(SelectClosingMonth, AfterARefusalTheMenuComesBackForAnotherMonth) {
  TestMachine t;
  // Only January's 25 bytes are written: February lies past the end of the file and still counts
  // as open.
  t.WriteFile("MONAT.DAT", "1 " + std::string(10, ' ') + " 0           ");
  t.console.Press({keys::Return, "x"});                  // Januar: closed, the message waits for a key
  t.console.Press({keys::Down, keys::Return});           // Februar, from the first item again
  auto month = SelectClosingMonth(t);
  ASSERT_TRUE(month);
  EXPECT_EQ(month->month, 2);
}

TEST(ShowRestartNotice, WaitsForAFreshKeyThenEndsOnABlackScreen) {
  TestMachine t;
  t.console.Burst({"x", "y"});  // y is typed ahead of the notice's wait... and is discarded
  EXPECT_TRUE(RunUntilKeysRunOut([&] {
    // Takes x and leaves y waiting when the notice starts. A notice that accepted y would return,
    // and the run would not end for want of keys.
    WaitForKey(t.console);
    ShowRestartNotice(t, kMonthNoticeLine);
  }));
  EXPECT_EQ(t.console.Line(8, 23, 27), "┌─────────────────────────┐");
  EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Monatsabschluß ");
  EXPECT_EQ(t.console.Line(10, 24, 25), " muß das Programm neu    ");
  EXPECT_EQ(t.console.Line(11, 24, 25), " gestartet werden.       ");
  EXPECT_EQ(t.console.Line(13, 24, 25), " BITTE TASTE DRÜCKEN ... ");

  TestMachine u;
  u.console.Press("q");
  EXPECT_EQ(ShowRestartNotice(u, kYearNoticeLine), ClosingNext::Exit);
  EXPECT_EQ(u.console.Text(9), std::string(80, ' '));
}

}  // namespace
}  // namespace talkas::test

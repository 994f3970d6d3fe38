/*
 * Drives the main program and the month selection with scripted keys on a simulated screen, then
 * reads characters and colours back from that screen. Keys are queued before the run. A run that
 * should stop at a wait goes through RunUntilKeysRunOut, and one that should end by itself is
 * called directly and judged by its result. A test that needs a second situation starts a second
 * machine, so that no keys, files or screen contents carry over. Runs of the main program must
 * first get past the two start-up screens.
 */
#include <gtest/gtest.h>

#include "main/main_program.h"
#include "screen/kit.h"
#include "screen/month_menu.h"
#include "support/test_machine.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

// Keys that pass both start-up screens.
void PassTitleScreens(TestMachine& t) { t.console.Press({keys::Return, keys::Return}); }

// Without a key the run stops at the title screen; with a single Return it stops at the
// information screen.
TEST(TitleScreens, FiveNestedFramesThenTheInformationScreen) {
  TestMachine t;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  // Title screen, waiting for its key.
  const int frameColours[] = {1, 2, 3, 4, 5};
  for (int i = 1; i <= 5; ++i) {
    // Each frame lies one cell inside the one before. Frame 1 has its corners at row 5, column 20
    // and row 22, column 61; frame 5 at row 9, column 24 and row 18, column 57. Width and height
    // count the inside only, hence the + 1 for the far corner.
    const int top = 4 + i, left = 19 + i, width = 42 - 2 * i, height = 18 - 2 * i;
    EXPECT_EQ(t.console.Line(top, left, 1), "┌") << i;
    EXPECT_EQ(t.console.Line(top + height + 1, left + width + 1, 1), "┘") << i;
    EXPECT_EQ(t.console.At(top, left).fg, frameColours[i - 1]);
    EXPECT_EQ(t.console.At(top, left).bg, 0);
  }
  EXPECT_EQ(t.console.Line(11, 27, 19), "      T A L U M O  ");
  EXPECT_EQ(t.console.Line(12, 27, 19), "        Version 1.3");
  // Column 33 holds the T, after six blanks from column 27, so the colour is read from a visible
  // letter.
  EXPECT_EQ(t.console.At(11, 33).fg, 7);
  EXPECT_EQ(t.console.At(1, 1).bg, 1);  // outside the frames the screen is blue
  EXPECT_EQ(t.console.At(13, 30).bg, 0);

  TestMachine u;
  u.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(u); }));
  EXPECT_EQ(u.console.Line(3, 5, 1), "┌");
  EXPECT_EQ(u.console.Line(4, 7, 53), " Dieses Programm dient der schnellen und komfortablen");
  EXPECT_EQ(u.console.Line(10, 14, 53), " Das Programm wurde mit größter Sorgfalt erstellt und");
  EXPECT_EQ(u.console.Line(18, 21, 53), " Deshalb wird darauf hingewiesen, daß weder eine Ga- ");
  EXPECT_EQ(u.console.Line(21, 21, 53), " nommen werden kann!                                 ");
  EXPECT_EQ(u.console.At(4, 7).bg, 0);
  // The black ground begins with the text in column 7; the column between it and the frame keeps
  // the blue of the screen.
  EXPECT_EQ(u.console.At(4, 6).bg, 1);
  EXPECT_EQ(u.console.At(1, 1).bg, 1);
}

TEST(TitleScreens, AnyKeyEndsEachAndTypedAheadKeysAreDiscarded) {
  TestMachine t;
  t.console.Burst({keys::F1, keys::Down, keys::Down});  // ends the title screen; the rest is type-ahead
  t.console.Press(keys::Home);                          // ends the information screen
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  // The main menu waits with its first item highlighted: the typed-ahead Down keys did not count.
  EXPECT_EQ(t.console.Line(7, 4, 20), " BUCHEN             ");
  // Had the two Down keys counted, the highlight would be on row 9.
  EXPECT_EQ(t.console.At(7, 4).bg, 7);
  EXPECT_EQ(t.console.At(8, 4).bg, 0);
}

TEST(MainScreen, DoubleFrameMenuAndBlackBottomRows) {
  TestMachine t;
  PassTitleScreens(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  EXPECT_EQ(t.console.Line(1, 1, 1), "╔");
  EXPECT_EQ(t.console.Line(22, 80, 1), "╝");
  // The date comes from the test machine and not from the real clock, otherwise this line would
  // fail on another day.
  EXPECT_EQ(t.console.Line(3, 5, 38), "12-22-2026 --- TALUMO - KASSENBUCH -- ");
  const char* items[] = {" BUCHEN             ", " KONTENBEARBEITUNG  ", " DRUCKEN            ",
                         " STATISTIK          ", " ABSCHLUSSARBEITEN  ", " VERWALTUNG         ",
                         " PROGRAMM BEENDEN   "};
  EXPECT_EQ(t.console.Line(6, 3, 22), "┌────────────────────┐");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t.console.Line(7 + i, 3, 22), std::string("│") + items[i] + "│");
  EXPECT_EQ(t.console.Line(14, 3, 22), "└────────────────────┘");
  EXPECT_EQ(t.console.At(10, 40).bg, 1);
  // The double frame ends in row 22; the three rows below it stay black.
  for (int r = 23; r <= 25; ++r) EXPECT_EQ(t.console.At(r, 40).bg, 0) << r;
}

TEST(MainMenu, WrapsAroundAndIgnoresOtherKeys) {
  TestMachine t;
  PassTitleScreens(t);
  t.console.Press({keys::Up});  // BUCHEN -> PROGRAMM BEENDEN
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  EXPECT_EQ(t.console.At(13, 4).bg, 7);
  EXPECT_EQ(t.console.At(7, 4).bg, 0);

  TestMachine u;
  PassTitleScreens(u);
  // Up and Down cross the wrap in both directions and return to the first item. The five keys
  // after them must then leave the highlight where it is.
  u.console.Press({keys::Up, keys::Down, "x", keys::Escape, keys::Left, keys::Right, "1"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(u); }));
  EXPECT_EQ(u.console.At(7, 4).bg, 7);  // back on BUCHEN
}

TEST(MainMenu, ItemsLeadIntoTheirSubmenusOnAClearedMenuColumn) {
  struct ItemCase {
    int item;
    const char* firstSubmenuItem;
  };
  for (const auto& c : {ItemCase{1, " BUCHUNG EINGEBEN   "}, ItemCase{2, " KONTEN ANLEGEN     "},
                        ItemCase{6, " BUCHUNGSTEXTE      "}}) {
    TestMachine t;
    PassTitleScreens(t);
    ChooseMenuItem(t, c.item);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
    EXPECT_EQ(t.console.Line(7, 4, 20), c.firstSubmenuItem) << c.item;
    EXPECT_EQ(t.console.At(7, 4).bg, 7) << c.item;
    // The main menu's box is gone below a shorter submenu (the booking menu is as long as the main menu).
    if (c.item == 1) continue;
    // Row 14 is the bottom border of the seven-item main menu. A shorter submenu does not draw
    // over it, so it is blank only if the column was cleared first.
    EXPECT_EQ(t.console.Line(14, 3, 22), std::string(22, ' ')) << c.item;
    EXPECT_EQ(t.console.At(14, 3).bg, 1) << c.item;
  }
}

TEST(MainMenu, ProgramBeendenClearsTheScreenAndEnds) {
  TestMachine t;
  PassTitleScreens(t);
  ChooseMenuItem(t, 7);
  EXPECT_EQ(RunMainProgram(t), ProgramEnd::Exit);
  // Leaving the program must not start another one, unlike the hand-over tested next.
  EXPECT_TRUE(t.system.started.empty());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.console.Text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(t.console.At(1, 1).bg, 0);
}

TEST(MainMenu, AbschlussarbeitenHandsOverAtOnce) {
  TestMachine t;
  PassTitleScreens(t);
  ChooseMenuItem(t, 5);
  EXPECT_EQ(RunMainProgram(t), ProgramEnd::HandOver);
  EXPECT_EQ(t.system.started, std::vector<ProgramName>{ProgramName::Closing});
  EXPECT_EQ(t.console.PendingKeys(), 0u);  // nothing was asked
  EXPECT_TRUE(t.Snapshot().empty());      // and nothing written
}

// Compares the stack depth after 20 round trips with that after 5000. If a submenu called the main
// menu instead of returning to it, the depth would grow with each trip.
TEST(MainMenu, ThousandsOfRoundTripsDoNotNest) {
  TestMachine t;
  PassTitleScreens(t);
  // BUCHEN, then "ZURÜCK ZUM MENUE" (the last item) in the booking submenu.
  auto roundTrip = [&] {
    t.console.Press(keys::Return);
    // Up on the first item wraps to the last one, so the way back does not depend on how many
    // items the submenu has.
    t.console.Press({keys::Up, keys::Return});
  };
  for (int i = 0; i < 20; ++i) roundTrip();
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  const std::size_t depthAfterFew = t.console.DeepestWaitStack();

  TestMachine u;
  PassTitleScreens(u);
  for (int i = 0; i < 5000; ++i) {
    u.console.Press(keys::Return);
    u.console.Press({keys::Up, keys::Return});
  }
  ChooseMenuItem(u, 7);
  EXPECT_EQ(RunMainProgram(u), ProgramEnd::Exit);
  // The second run makes 4980 more trips, so growth of even one unit a trip would exceed the
  // allowance of 256.
  EXPECT_LE(u.console.DeepestWaitStack(), depthAfterFew + 256);
  // Proves that the long script was really played and the run did not end early.
  EXPECT_GT(u.console.Waits(), 10000);
}

TEST(MonthSelection, ClosedMonthIsRefusedAgainAndAgain) {
  TestMachine t;
  std::string monat;
  // One record for each month, with the flag in front; only February is closed.
  for (int m = 1; m <= 12; ++m) monat += (m == 2 ? "1 " : "0 ") + std::string(10, ' ') + " 0           ";
  t.WriteFile("MONAT.DAT", monat);
  t.console.Press({keys::Down, keys::Return});  // Februar: closed
  t.console.Press("x");
  t.console.Press({keys::Down, keys::Return});  // again
  EXPECT_TRUE(RunUntilKeysRunOut([&] { SelectOpenBookingMonth(t); }));
  EXPECT_EQ(t.console.Line(7, 32, 30), "BITTE BUCHUNGSMONAT AUSWÄHLEN.");
  EXPECT_EQ(t.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
  EXPECT_EQ(t.console.Line(9, 32, 21), "WÄHLEN SIE BITTE NEU.");

  TestMachine u;
  u.WriteFile("MONAT.DAT", monat);
  u.console.Press({keys::Down, keys::Return, "x", keys::Down, keys::Return, "x"});
  // After a refusal the list starts at January again, so two Down reach March. Had the highlight
  // stayed on February, the same keys would give April.
  u.console.Press({keys::Down, keys::Down, keys::Return});  // März, from the first item again
  auto month = SelectOpenBookingMonth(u);
  ASSERT_TRUE(month);
  EXPECT_EQ(month->month, 3);
  EXPECT_EQ(month->monthName, " MAERZ    ");
  EXPECT_EQ(month->bookingFileName, "BUCHMAE.DAT");
  // Menu column and dialog area are cleared.
  EXPECT_EQ(u.console.Line(7, 3, 60), std::string(60, ' '));
  EXPECT_EQ(u.console.At(7, 40).bg, 1);
}

TEST(MonthSelection, MissingMonatDatMeansOpenAndZurueckLeaves) {
  TestMachine t;
  t.console.Press({keys::Return});
  auto month = SelectOpenBookingMonth(t);
  ASSERT_TRUE(month);
  EXPECT_EQ(month->bookingFileName, "BUCHJAN.DAT");
  // The missing file counts as twelve open months and is not created by the reading.
  EXPECT_FALSE(t.Exists("MONAT.DAT"));

  TestMachine u;
  // Up from January wraps to "ZURÜCK ZUM MENUE", which yields no month.
  u.console.Press({keys::Up, keys::Return});
  EXPECT_FALSE(SelectOpenBookingMonth(u));
  EXPECT_EQ(u.console.Line(7, 3, 76), std::string(76, ' '));
  EXPECT_TRUE(u.Snapshot().empty());
}

TEST(MonthSelection, MenuLayout) {
  TestMachine t;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { SelectBookingMonth(t); }));
  EXPECT_EQ(t.console.Line(6, 30, 35), "┌─────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(10, 64, 1), "┘");
  EXPECT_EQ(t.console.Line(7, 4, 20), " JANUAR             ");
  // The twelve months fill rows 7 to 18, which puts the way back in row 19 and the border in row
  // 20.
  EXPECT_EQ(t.console.Line(19, 4, 20), " ZURÜCK ZUM MENUE   ");
  EXPECT_EQ(t.console.Line(20, 3, 1), "└");
}

}  // namespace
}  // namespace talkas::test

// Both programs in a year archive: a line says so, every action that writes a data file is refused
// before it asks for anything, and the closed year can still be viewed and printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "closing/closing_program.h"
#include "datafiles/write_batch.h"
#include "main/command_line.h"
#include "main/main_program.h"
#include "screen/archive_notice.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"
#include "support/writing_places.h"

namespace talkas::test {
namespace {

const std::string kDown = keys::Down;
const std::string kReturn = keys::Return;

void WriteArchive(const TestMachine& t, bool marked = true) { WriteClosedYear(t, marked); }

TEST(YearArchive, EveryActionThatWritesIsRefusedBeforeItAsks) {
  for (const WritingPlaceKeys& c : WritingPlaces()) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteArchive(t);
    const auto before = t.Snapshot();
    Press(t, c.program, c.keys);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(t, c.program); }));
    ExpectText(t.console, 23, 22, "ARCHIV 1992 - nur Anzeigen und Drucken");
    ExpectText(t.console, 11, 30, "Im Jahresarchiv wird nichts");
    ExpectText(t.console, 12, 30, "geändert.");
    ExpectText(t.console, 14, 30, "Bitte Taste drücken ...");
    EXPECT_EQ(t.console.Beeps(), 1);
    // After the key the menu of the item is back, and nothing was written.
    TestMachine u;
    WriteArchive(u);
    Press(u, c.program, c.keys);
    u.console.Press("x");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(u, c.program); }));
    EXPECT_NE(u.console.Line(11, 30, 27), "Im Jahresarchiv wird nichts");
    EXPECT_EQ(u.console.Line(10, 40, 10), std::string(10, ' '));  // the box is gone: a menu waits
    EXPECT_EQ(u.Snapshot(), before);

    // The same keys in the live books lead into the dialog.
    TestMachine live;
    WriteArchive(live, false);
    Press(live, c.program, c.keys);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(live, c.program); }));
    EXPECT_NE(live.console.Line(11, 30, 27), "Im Jahresarchiv wird nichts");
    EXPECT_EQ(live.console.Line(23, 1, 80), std::string(80, ' '));
  }
}

TEST(YearArchive, TheYearIsShownAndPrintedThere) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // from the main menu on
    std::string printed;            // a line of the printed run
  };
  const Case cases[] = {
      // DRUCKEN, BUCHUNGSJOURNAL, the whole month, January, the printer is ready.
      {"journal", Down(2, {kReturn, kReturn, kReturn, kReturn, "j"}), "BUCHUNGEN IM MONAT JANUAR"},
      // DRUCKEN, the VAT return of a month, January, the printer is ready.
      {"VAT return", {kDown, kDown, kReturn, kDown, kDown, kDown, kReturn, kReturn, kReturn, "j"},
       Cp("Umsätze ohne Vorsteuer:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteArchive(t);
    const auto before = t.Snapshot();
    Press(t, Program::Main, c.keys);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(t, Program::Main); }));
    ASSERT_EQ(t.printed.runs.size(), 1u);
    EXPECT_NE(t.printed.runs[0].bytes.find(c.printed), std::string::npos) << t.printed.runs[0].bytes;
    EXPECT_EQ(t.Snapshot(), before);
  }
}

// Whatever dialog got as far as storing in an archive, the write batch applies nothing there.
TEST(YearArchive, NoBatchIsAppliedInAnArchive) {
  for (const char* mark : {"ARCHIV.TXT", "ARCHIV.UNVOLLSTAENDIG"}) {
    SCOPED_TRACE(mark);
    TestMachine t;
    WriteArchive(t, false);
    t.WriteFile(mark, "JAHR 1992\n");
    const auto before = t.Snapshot();
    WriteBatch batch(t.data, t.system, "KASSE NEUTRAL");
    batch.WriteRecord("VERW.DAT", 19, 1, "x");
    batch.RemoveFile("BUCHJAN.DAT");
    EXPECT_TRUE(batch.Apply());
    EXPECT_EQ(t.Snapshot(), before);
  }
}

// The archive's copy of talkas.conf holds the password of its year: setting a new one there is
// refused before anything is asked, and nothing changes.
TEST(YearArchive, TheNewStartPasswordIsNotSetThere) {
  TestMachine t;
  WriteArchive(t);
  const auto before = t.Snapshot();
  const auto [status, said] = RunMainCommandLineIn(t, "--neustart-passwort");
  EXPECT_EQ(status, std::optional<int>(1));
  EXPECT_NE(said.find("Im Jahresarchiv wird nichts geändert"), std::string::npos) << said;
  auto after = t.Snapshot();
  after.erase("talkas.lock");
  auto expected = before;
  expected.erase("talkas.lock");
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace talkas::test

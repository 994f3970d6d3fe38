#include <gtest/gtest.h>

#include "datafiles/change_log.h"
#include "datafiles/write_batch.h"
#include <unistd.h>

#include <filesystem>

#include "closing/closing_program.h"
#include "closing/year_closing.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

FixtureAccount Account(const std::string& name, const std::string& type, const std::string& total) {
  const bool income = type == "EINNAHME";
  return {name, type, income ? " 15" : " 7", total, income ? " 2" : " 3"};
}

// A year 92 with every month closed, four accounts, January's bookings and the closing results.
BookingFixture ClosedYear() {
  BookingFixture f;
  f.lastBookingNumber = " 2";
  f.cash = " 1069";
  f.closedFlags.fill("1");
  f.movements[0] = " 69";
  f.accounts = {Account("MIETE", "EINNAHME", " 119"), Account("PORTO", "AUSGABE ", " 50"),
                Account("ZINSEN", "EINNAHME", " 0"), Account("BUERO", "AUSGABE ", " 12.5")};
  return f;
}

void WriteClosedYear(const TestMachine& t, const BookingFixture& f = ClosedYear()) {
  f.WriteTo(t);
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + std::string(129, 'x'));
  t.WriteFile("BUCHDEZ.DAT", BookingHeaderBytes(" 0"));
  t.WriteFile("FIN.DAT", std::string(12 * 104, ' '));
  std::string balances = Field(" 1000", 16);
  for (int m = 2; m <= 13; ++m) balances += Field(" 1069", 16);
  t.WriteFile("BESTAND.DAT", balances);
  for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}) t.WriteFile(series, std::string(12 * 13, ' '));
}

// Up to the account dialog: the confirmation, the year typed and confirmed.
void PressUpToAccounts(TestMachine& t, std::string_view year = "93") {
  t.console.Press("j");
  t.console.Type(year);
  t.console.Press({keys::Return, "j"});
}

std::string Blank(int width) { return std::string(static_cast<std::size_t>(width), ' '); }

std::string ReopenedMonths() {
  std::string out;
  for (int m = 0; m < 12; ++m) out += Field(" 0", 2) + Blank(10) + Field("0", 13);
  return out;
}

TEST(YearClosing, RefusedWhileAMonthIsOpen) {
  BookingFixture f = ClosedYear();
  f.closedFlags[10] = " 0";
  TestMachine t;
  WriteClosedYear(t, f);
  const auto before = t.Snapshot();
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(10, 24, 38), "┌────────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(11, 30, 23), "Es sind noch nicht alle");
  EXPECT_EQ(t.console.Line(12, 30, 21), "Monate abgeschlossen.");
  EXPECT_EQ(t.console.Line(14, 30, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(t.console.At(11, 30).fg, 3);

  TestMachine u;
  WriteClosedYear(u, f);
  u.console.Press({"x", "x"});
  EXPECT_EQ(RunYearClosing(u), ClosingNext::Exit);
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  EXPECT_EQ(u.Snapshot(), before);
  EXPECT_TRUE(u.system.scripts.empty());

  // No MONAT.DAT at all: twelve open months.
  TestMachine v;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(v); }));
  EXPECT_EQ(v.console.Line(11, 30, 23), "Es sind noch nicht alle");
}

TEST(YearClosing, NoAtEveryQuestionChangesNothing) {
  // "N" at the warning: the month notice, nothing written, no archive made.
  TestMachine t;
  WriteClosedYear(t);
  const auto before = t.Snapshot();
  t.console.Press({"N", "x"});
  EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_TRUE(t.system.scripts.empty());

  // "N", Return and Escape at "Sind Sie sicher" ask for the year again in a cleared box.
  for (const std::string& answer : {std::string("N"), std::string("n"), keys::Return, keys::Escape}) {
    TestMachine u;
    WriteClosedYear(u);
    u.console.Press("j");
    u.console.Type("93");
    u.console.Press({keys::Return, answer});
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
    EXPECT_EQ(u.console.Line(11, 30, 21), " Buchungsjahr (JJ) : ");
    EXPECT_EQ(u.console.Line(11, 51, 2), "  ");
    EXPECT_EQ(u.console.Line(14, 26, 31), Blank(31));
    EXPECT_EQ(u.Snapshot(), before);
    EXPECT_TRUE(u.system.scripts.empty());
  }
}

TEST(YearClosing, TheYearMustBeTwoDigits) {
  for (const char* typed : {"9", "931", "9a", " 9", ""}) {
    SCOPED_TRACE(typed);
    TestMachine t;
    WriteClosedYear(t);
    t.console.Press("j");
    t.console.Type(typed);
    t.console.Press(keys::Return);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
    EXPECT_EQ(t.console.Line(11, 51, 3), "   ");  // asked again
    EXPECT_EQ(t.console.Line(14, 26, 31), Blank(31));
    EXPECT_EQ(t.console.Beeps(), 1);
  }
  TestMachine t;
  WriteClosedYear(t);
  t.console.Press("j");
  t.console.Type("07");
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(11, 30, 23), " Buchungsjahr (JJ) : 07");
  EXPECT_EQ(t.console.Line(14, 26, 31), "Sind Sie sicher  (J)a  (N)ein ?");
  EXPECT_EQ(t.console.At(14, 26).fg, 4);
  EXPECT_FALSE(t.console.At(14, 44).blink);
}

TEST(YearClosing, KeepingEveryAccount) {
  // The account dialog shows the first account; the archive was made without a notice.
  TestMachine t;
  WriteClosedYear(t);
  const auto before = t.Snapshot();
  PressUpToAccounts(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  ASSERT_EQ(t.system.scripts.size(), 1u);
  EXPECT_EQ(t.system.scripts[0], ExecutableFolder() + "/wechsel.bat");
  EXPECT_EQ(t.console.Line(8, 24, 23), "BITTE KONTEN AUSWÄHLEN.");
  EXPECT_EQ(t.console.Line(10, 24, 27), "Name:  MIETE               ");
  EXPECT_EQ(t.console.Line(12, 24, 15), "Art :  EINNAHME");
  EXPECT_EQ(t.console.Line(14, 24, 12), "MwSt.:  15  ");
  EXPECT_EQ(t.console.Line(16, 24, 12), "Stand:  119 ");
  EXPECT_EQ(t.console.At(10, 31).fg, 2);
  EXPECT_EQ(t.console.Line(18, 24, 32), "KONTO übernehmen  (J)a  (N)ein ?");
  EXPECT_TRUE(t.console.At(18, 43).blink);
  EXPECT_EQ(t.Snapshot(), before);

  // An expense account in red, and the values of the one before blanked.
  TestMachine u;
  WriteClosedYear(u);
  PressUpToAccounts(u);
  u.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  EXPECT_EQ(u.console.Line(10, 31, 21), "PORTO                ");
  EXPECT_EQ(u.console.Line(12, 31, 21), "AUSGABE              ");
  EXPECT_EQ(u.console.At(10, 31).fg, 4);

  TestMachine v;
  WriteClosedYear(v);
  PressUpToAccounts(v);
  v.console.Press({"j", "J", keys::Return, keys::Escape});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(v); }));  // at the restart notice
  EXPECT_EQ(v.console.Line(9, 24, 25), " Nach dem Monatsabschluß ");
  EXPECT_EQ(v.ReadFile("MONAT.DAT"), ReopenedMonths());
  EXPECT_EQ(v.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
  EXPECT_EQ(v.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 4") + AccountBytes(Account("MIETE", "EINNAHME", " 0")) +
                                         AccountBytes(Account("PORTO", "AUSGABE ", " 0")) +
                                         AccountBytes(Account("ZINSEN", "EINNAHME", " 0")) +
                                         AccountBytes(Account("BUERO", "AUSGABE ", " 0")));
  EXPECT_EQ(v.ReadFile("BESTAND.DAT"), Field(" 1069", 16));
  EXPECT_FALSE(v.Exists("BUCHJAN.DAT"));
  EXPECT_FALSE(v.Exists("BUCHDEZ.DAT"));
  EXPECT_FALSE(v.Exists("FIN.DAT"));
  for (const char* stays : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT", "MWST.DAT", "TEXTE.DAT"})
    EXPECT_EQ(v.ReadFile(stays), before.at(stays)) << stays;
}

TEST(YearClosing, DroppingAccountsClosesUpTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // one per account
    std::string expected;
  };
  const std::string blank = Blank(kAccountRecordLength);
  const Case cases[] = {
      {"DropSecond", {"j", "n", "j", "j"},
       Field(" 3", 20) + Blank(29) + AccountBytes(Account("MIETE", "EINNAHME", " 0")) +
           AccountBytes(Account("ZINSEN", "EINNAHME", " 0")) + AccountBytes(Account("BUERO", "AUSGABE ", " 0")) + blank},
      {"DropFirstAndLast", {"N", "j", "j", "n"},
       Field(" 2", 20) + Blank(29) + AccountBytes(Account("PORTO", "AUSGABE ", " 0")) +
           AccountBytes(Account("ZINSEN", "EINNAHME", " 0")) + blank + blank},
      {"DropAll", {"n", "n", "N", "n"}, Field(" 0", 20) + Blank(29) + blank + blank + blank + blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteClosedYear(t);
    PressUpToAccounts(t);
    for (const auto& answer : c.answers) t.console.Press(answer);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));  // at the restart notice
    EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Jahresabschluß ");
    EXPECT_EQ(t.ReadFile("KONTO.DAT"), c.expected);
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
    EXPECT_EQ(t.ReadFile("MONAT.DAT"), ReopenedMonths());
  }
}

TEST(YearClosing, InterruptedInTheAccountDialogEveryFileStaysAsBefore) {
  for (int answered = 0; answered < 4; ++answered) {
    TestMachine t;
    WriteClosedYear(t);
    const auto before = t.Snapshot();
    PressUpToAccounts(t);
    t.console.Press("n", answered);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
    EXPECT_EQ(t.Snapshot(), before) << answered << " accounts answered";
  }
  // Run again after the interruption, the year closing goes through.
  TestMachine t;
  WriteClosedYear(t);
  PressUpToAccounts(t);
  t.console.Press("n", 2);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  PressUpToAccounts(t);
  t.console.Press({"j", "j", "j", "j", "x"});
  EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
}

TEST(YearClosing, WithoutAnArchiveTheUserIsTold) {
  TestMachine t;
  WriteClosedYear(t);
  t.system.scriptStatus = 127;
  PressUpToAccounts(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(12, 19, 42), "Jahresarchiv konnte nicht angelegt werden.");
  EXPECT_EQ(t.console.Line(14, 19, 23), "Bitte Taste drücken ...");
  EXPECT_NE(t.console.Line(8, 24, 23), "BITTE KONTEN AUSWÄHLEN.");

  // After the key the account dialog follows and the year closing ends as usual.
  TestMachine u;
  WriteClosedYear(u);
  u.system.scriptStatus = 1;
  PressUpToAccounts(u);
  u.console.Press("x");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  EXPECT_EQ(u.console.Line(8, 24, 23), "BITTE KONTEN AUSWÄHLEN.");
  EXPECT_EQ(u.console.Line(12, 19, 42).find("Jahresarchiv"), std::string::npos);

  TestMachine v;
  WriteClosedYear(v);
  v.system.scriptStatus = 1;
  PressUpToAccounts(v);
  v.console.Press({"x", "j", "j", "j", "j", "x"});
  EXPECT_EQ(RunYearClosing(v), ClosingNext::Exit);
  EXPECT_EQ(v.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
}

TEST(YearClosing, AFileThatCannotBeWrittenLeavesTheOldYear) {
  TestMachine t;
  WriteClosedYear(t);
  std::filesystem::create_directory(t.data.PathOf("BUCHMAE.DAT"));  // cannot be removed as a data file
  const auto before = t.Snapshot();
  PressUpToAccounts(t);
  t.console.Press({"j", "j", "j", "j"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(t.Snapshot(), before);

  // After the failure comes the restart notice, not a claim that the year was closed.
  TestMachine u;
  WriteClosedYear(u);
  std::filesystem::create_directory(u.data.PathOf("BUCHMAE.DAT"));
  PressUpToAccounts(u);
  u.console.Press({"j", "n", "j", "j", "x"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  EXPECT_EQ(u.console.Line(9, 24, 25), " Nach dem Monatsabschluß ");
  EXPECT_EQ(u.ReadFile("VERW.DAT"), AdminBytes(" 2", " 1069", "92 "));
}

// The script runs in the current directory, as in the real program where that is the data directory.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// The real script runner with the wechsel.bat the build puts beside talkas1 (or a path that is not there).
class BuiltScript : public RealSystemServices {
 public:
  explicit BuiltScript(std::string script) : script_(std::move(script)) {}
  std::vector<std::string> asked;
  int RunScript(const std::string& path) override {
    asked.push_back(path);
    return RealSystemServices::RunScript(script_);
  }

 private:
  std::string script_;
};

TEST(YearChangeScript, TheRealYearClosingArchivesTheWholeOldYear) {
  struct Case {
    const char* year;
    const char* folder;
  };
  for (const Case& c : {Case{"92 ", "JAHR1992"}, Case{"26 ", "JAHR2026"}}) {
    SCOPED_TRACE(c.folder);
    TestMachine t;
    BookingFixture f = ClosedYear();
    f.year = c.year;
    WriteClosedYear(t, f);
    t.WriteFile("firma.dat", "klein geschrieben");
    // A folder of that name from an interrupted run: its data files are filled afresh.
    std::filesystem::create_directory(t.data.PathOf(c.folder));
    t.WriteFile(std::string(c.folder) + "/BUCHJAN.DAT", "old");
    t.WriteFile(std::string(c.folder) + "/ALT.DAT", "gone");
    const auto before = t.Snapshot();
    BuiltScript script(TALKAS_BIN_DIR "/wechsel.bat");
    Machine machine{t.console, t.printer, t.data, script, t.settings};
    PressUpToAccounts(t);
    t.console.Press({"j", "n", "j", "j"});
    {
      InDirectory here(t.Dir());
      EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(machine); }));  // at the restart notice
    }
    EXPECT_EQ(script.asked, std::vector<std::string>{ExecutableFolder() + "/wechsel.bat"});
    EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Jahresabschluß ");
    std::map<std::string, std::string> archived;
    for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf(c.folder)))
      archived[entry.path().filename().string()] = t.ReadFile(std::string(c.folder) + "/" + entry.path().filename().string());
    std::map<std::string, std::string> oldYear;
    for (const auto& [name, bytes] : before)
      if (name.find('/') == std::string::npos && !name.starts_with("JAHR")) oldYear[name] = bytes;
    EXPECT_EQ(archived, oldYear);
    EXPECT_TRUE(t.Exists("wechsel.log"));
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
    EXPECT_FALSE(t.Exists("BUCHJAN.DAT"));
  }
}

// The change log goes on through the year closing: the archive holds it as it stood before the
// closing, agreeing with the archived files, and the closing's own entry follows it in the data directory.
TEST(YearChangeScript, TheChangeLogIsArchivedWithTheYearAndGoesOn) {
  TestMachine t;
  WriteClosedYear(t);
  {
    WriteBatch batch(t.data, t.system, "FIRMENDATEN");
    batch.WriteRecord("FIRMA.DAT", 200, 1, "MUSTER");
    ASSERT_FALSE(batch.Apply());
  }
  const std::string logBefore = t.ReadFile("PROTOKOLL.LOG");
  BuiltScript script(TALKAS_BIN_DIR "/wechsel.bat");
  Machine machine{t.console, t.printer, t.data, script, t.settings};
  PressUpToAccounts(t);
  t.console.Press({"j", "n", "j", "j"});
  {
    InDirectory here(t.Dir());
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(machine); }));
  }
  EXPECT_EQ(t.ReadFile("JAHR1992/PROTOKOLL.LOG"), logBefore);
  const ChangeLogCheck archived = CheckChangeLog(DataDirectory(t.data.PathOf("JAHR1992")));
  EXPECT_TRUE(archived.whole) << archived.reason;
  EXPECT_EQ(archived.entries.size(), 2u);  // the fixture's baseline and the company data
  EXPECT_TRUE(archived.baseline);

  const ChangeLogCheck log = CheckChangeLog(t.data);
  EXPECT_TRUE(log.whole) << log.reason;
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_TRUE(t.ReadFile("PROTOKOLL.LOG").starts_with(logBefore));
  EXPECT_EQ(log.entries[2].action, "JAHRESABSCHLUSS");
  EXPECT_EQ(log.entries[2].previous, archived.entries[1].seal);
  const bool removesBookings = std::any_of(log.entries[2].writes.begin(), log.entries[2].writes.end(), [](const auto& w) {
    return w.kind == OperationKind::Remove && w.file == "BUCHJAN.DAT";
  });
  EXPECT_TRUE(removesBookings);
}

TEST(YearChangeScript, AMissingScriptShowsTheNotice) {
  TestMachine t;
  WriteClosedYear(t);
  BuiltScript script((t.Dir() / "nicht-da" / "wechsel.bat").string());
  Machine machine{t.console, t.printer, t.data, script, t.settings};
  PressUpToAccounts(t);
  InDirectory here(t.Dir());
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(machine); }));
  EXPECT_EQ(t.console.Line(12, 19, 42), "Jahresarchiv konnte nicht angelegt werden.");
  EXPECT_NE(t.ReadFile("wechsel.log"), "");
}

TEST(YearChangeScript, AYearFieldThatIsNotTwoDigitsMakesNoArchive) {
  for (const char* year : {"9  ", "  ", "$(", "*  "}) {
    SCOPED_TRACE(year);
    TestMachine t;
    BookingFixture f = ClosedYear();
    f.year = year;
    WriteClosedYear(t, f);
    const auto before = t.Snapshot();
    int status = 0;
    {
      InDirectory here(t.Dir());
      status = RealSystemServices().RunScript(TALKAS_BIN_DIR "/wechsel.bat");
    }
    EXPECT_NE(status, 0);
    auto after = t.Snapshot();
    EXPECT_NE(after["wechsel.log"].find("kein zweistelliges Buchungsjahr"), std::string::npos);
    after.erase("wechsel.log");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace talkas::test

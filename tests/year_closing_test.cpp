#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "closing/closing_program.h"
#include "closing/year_closing.h"
#include "datafiles/change_log.h"
#include "datafiles/file_hash.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "support/booking_fixture.h"
#include "support/year_change_script.h"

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

// The files of the data directory itself, without the script's log: what the year closing may change.
std::map<std::string, std::string> DataFiles(const TestMachine& t) {
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : t.Snapshot())
    if (name.find('/') == std::string::npos && name != "wechsel.log") files[name] = bytes;
  return files;
}

// The files of a folder inside the data directory, by name.
std::map<std::string, std::string> FolderFiles(const TestMachine& t, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf(folder)))
    files[entry.path().filename().string()] = t.ReadFile(folder + "/" + entry.path().filename().string());
  return files;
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

TEST(YearClosing, TheYearMustBeTwoDigitsOtherThanTheOldOne) {
  for (const char* typed : {"9", "9a", " 9", "", "92"}) {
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
    EXPECT_EQ(t.console.Line(12, 30, 29), std::string(typed) == "92" ? "92 ist das alte Buchungsjahr." : Blank(29));
    EXPECT_TRUE(t.system.scripts.empty());
  }
  // Two characters at most: the rest of a long entry is not taken and stays out of the box.
  TestMachine t;
  WriteClosedYear(t);
  t.console.Press("j");
  t.console.Type("0712345678901234567890123456789012345678");
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(11, 30, 31), " Buchungsjahr (JJ) : 07        ");
  EXPECT_EQ(t.console.Line(11, 61, 1), "│");
  EXPECT_EQ(t.console.Line(14, 26, 31), "Sind Sie sicher  (J)a  (N)ein ?");
  EXPECT_EQ(t.console.At(14, 26).fg, 4);
  EXPECT_FALSE(t.console.At(14, 44).blink);
}

TEST(YearClosing, KeepingEveryAccount) {
  // The account dialog shows the first account; the archive was made without a notice.
  TestMachine t;
  WriteClosedYear(t);
  UseYearChangeScript(t);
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
  EXPECT_EQ(DataFiles(t), before);

  // An expense account in red, and the values of the one before blanked.
  TestMachine u;
  WriteClosedYear(u);
  UseYearChangeScript(u);
  PressUpToAccounts(u);
  u.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  EXPECT_EQ(u.console.Line(10, 31, 21), "PORTO                ");
  EXPECT_EQ(u.console.Line(12, 31, 21), "AUSGABE              ");
  EXPECT_EQ(u.console.At(10, 31).fg, 4);

  TestMachine v;
  WriteClosedYear(v);
  UseYearChangeScript(v);
  PressUpToAccounts(v);
  // Every key but "n" keeps an account; Esc and F10 leave the dialog (below).
  v.console.Press({"j", "J", keys::Return, "x"});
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
    UseYearChangeScript(t);
    PressUpToAccounts(t);
    for (const auto& answer : c.answers) t.console.Press(answer);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));  // at the restart notice
    EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Jahresabschluß ");
    EXPECT_EQ(t.ReadFile("KONTO.DAT"), c.expected);
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
    EXPECT_EQ(t.ReadFile("MONAT.DAT"), ReopenedMonths());
  }
}

// Esc or F10 in the year's field or at an account's question leaves for the closing menu: the books
// stay as they were (the archive made before the account dialog stays for the next closing).
TEST(YearClosing, EscInTheYearOrTheAccountDialogLeavesWithTheBooksAsBefore) {
  for (const std::string& escape : {keys::Escape, keys::F10}) {
    for (const bool inAccounts : {false, true}) {
      SCOPED_TRACE(std::string(inAccounts ? "at an account" : "in the year") + (escape == keys::F10 ? ", F10" : ", Esc"));
      TestMachine t;
      WriteClosedYear(t);
      UseYearChangeScript(t);
      const auto before = DataFiles(t);
      if (inAccounts) {
        PressUpToAccounts(t);
        t.console.Press("n");  // the first account answered
      } else {
        t.console.Press("j");
        t.console.Type("9");
      }
      t.console.Press(escape);
      EXPECT_EQ(RunYearClosing(t), ClosingNext::Menu);
      EXPECT_EQ(DataFiles(t), before);
      EXPECT_EQ(t.console.PendingKeys(), 0u);
      EXPECT_EQ(t.console.Line(11, 30, 21), Blank(21));
    }
  }
}

TEST(YearClosing, InterruptedInTheAccountDialogEveryFileStaysAsBefore) {
  for (int answered = 0; answered < 4; ++answered) {
    TestMachine t;
    WriteClosedYear(t);
    UseYearChangeScript(t);
    const auto before = t.Snapshot();
    PressUpToAccounts(t);
    t.console.Press("n", answered);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
    EXPECT_EQ(DataFiles(t), before) << answered << " accounts answered";
  }
  // Run again after the interruption, the year closing checks the archive the first run made, leaves
  // it as it is and goes through.
  TestMachine t;
  WriteClosedYear(t);
  UseYearChangeScript(t);
  PressUpToAccounts(t);
  t.console.Press("n", 2);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  const auto archive = FolderFiles(t, "JAHR1992");
  PressUpToAccounts(t);
  t.console.Press({"j", "j", "j", "j", "x"});
  EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
  EXPECT_EQ(t.system.scripts.size(), 1u);
  EXPECT_EQ(FolderFiles(t, "JAHR1992"), archive);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
}

// A script that runs the real one and then spoils one of its copies, as a failing disk would.
std::string SpoilingScript(const TestMachine& t) {
  const std::string path = (t.Dir().parent_path() / (t.Dir().filename().string() + "-falsch.sh")).string();
  std::ofstream(path) << "/bin/sh '" << BuiltYearChangeScript() << "' || exit 1\n"
                      << "chmod u+w JAHR1992/BUCHJAN.DAT && printf x | dd of=JAHR1992/BUCHJAN.DAT bs=1 seek=3 "
                         "conv=notrunc 2>/dev/null && chmod 0444 JAHR1992/BUCHJAN.DAT\n";
  return path;
}

TEST(YearClosing, AYearChangeLogThatIsNoFileStopsTheClosingBeforeTheScript) {
  for (const char* what : {"FIFO", "link"}) {
    SCOPED_TRACE(what);
    TestMachine t;
    TestMachine elsewhere;
    elsewhere.WriteFile("victim", "precious");
    WriteClosedYear(t);
    UseYearChangeScript(t);
    const auto log = t.data.PathOf("wechsel.log");
    if (std::string(what) == "FIFO")
      ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    else
      std::filesystem::create_symlink(elsewhere.data.PathOf("victim"), log);
    const auto before = DataFiles(t);
    PressUpToAccounts(t);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));  // at the failure, not hanging on the FIFO
    EXPECT_EQ(t.console.Line(11, 12, 42), "Jahresarchiv konnte nicht angelegt werden.");
    EXPECT_EQ(t.console.Line(12, 12, 36), "Keine gewöhnliche Datei: wechsel.log");
    EXPECT_TRUE(t.system.scripts.empty());
    EXPECT_EQ(DataFiles(t), before);
    EXPECT_FALSE(t.Exists("JAHR1992"));
    EXPECT_EQ(elsewhere.ReadFile("victim"), "precious");
  }
}

TEST(YearClosing, AFailedArchiveStopsTheClosingWithTheBooksAsBefore) {
  struct Case {
    const char* name;
    std::function<void(TestMachine&)> fault;
    std::function<void(TestMachine&)> cure;
    std::string reason;  // the start of the reason shown under the notice
  };
  const Case cases[] = {
      {"AFileInTheArchivesPlace", [](TestMachine& t) { t.WriteFile("JAHR1992", "eine Datei"); UseYearChangeScript(t); },
       [](TestMachine& t) { std::filesystem::remove(t.data.PathOf("JAHR1992")); }, "wechsel.bat: JAHR1992 ist kein Ordner"},
      {"NoScript", [](TestMachine& t) { UseYearChangeScript(t, (t.Dir() / "nicht-da" / "wechsel.bat").string()); },
       [](TestMachine& t) { UseYearChangeScript(t); }, "wechsel.bat fehlt: "},
      {"ACopyThatDiffers", [](TestMachine& t) { UseYearChangeScript(t, SpoilingScript(t)); },
       [](TestMachine& t) { UseYearChangeScript(t); }, "BUCHJAN.DAT in JAHR1992 weicht ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteClosedYear(t);
    const auto oldYear = DataFiles(t);
    c.fault(t);
    const auto before = DataFiles(t);
    PressUpToAccounts(t);
    t.console.Press("x");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));  // at the restart notice
    EXPECT_EQ(t.system.scripts.size(), 1u);
    EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Monatsabschluß ");
    TestMachine shown;
    WriteClosedYear(shown);
    c.fault(shown);
    PressUpToAccounts(shown);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(shown); }));  // at the failure
    EXPECT_EQ(shown.console.Line(11, 12, 42), "Jahresarchiv konnte nicht angelegt werden.");
    EXPECT_EQ(shown.console.Line(12, 12, c.reason.size()), c.reason) << shown.console.Line(12, 12, 58);
    EXPECT_EQ(shown.console.Line(15, 12, 23), "Bitte Taste drücken ...");
    EXPECT_NE(shown.console.Line(8, 24, 23), "BITTE KONTEN AUSWÄHLEN.");
    EXPECT_EQ(shown.console.Beeps(), 1);
    EXPECT_EQ(DataFiles(t), before);
    EXPECT_NE(t.ReadFile("wechsel.log"), "");

    // With the cause removed, the closing is run again and goes through, onto a whole archive.
    c.cure(t);
    PressUpToAccounts(t);
    t.console.Press({"j", "j", "j", "j", "x"});
    EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
    auto archived = FolderFiles(t, "JAHR1992");
    EXPECT_TRUE(archived.at("ARCHIV.TXT").starts_with("JAHR 1992\nABSCHLUSS "));
    archived.erase("ARCHIV.TXT");
    EXPECT_EQ(archived, oldYear);
  }
}

// A folder of the old year's name that the closing may fill: none, an empty one, one that an earlier
// run left unfinished. One it must not: a finished archive of other books, or anything else.
TEST(YearClosing, AnArchiveFolderIsFilledOnlyWhenItIsUnfinished) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> folder;  // what JAHR1992 holds beforehand
    bool filled;
  };
  const Case cases[] = {
      {"Empty", {}, true},
      {"UnfinishedOfTheSameYear", {{"ARCHIV.UNVOLLSTAENDIG", "JAHR 1992\n"}, {"BUCHJAN.DAT", "alt"}, {"ALT.DAT", "weg"}}, true},
      {"Finished", {{"ARCHIV.TXT", "JAHR 1992\nABSCHLUSS 1993-01-02 10:00:00\n"}, {"BUCHJAN.DAT", "anders"}}, false},
      {"NotAnArchive", {{"notizen.txt", "meine"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script on its own fills the same folders, and leaves the others as they are.
    TestMachine script;
    WriteClosedYear(script);
    std::filesystem::create_directory(script.data.PathOf("JAHR1992"));
    for (const auto& [name, bytes] : c.folder) script.WriteFile("JAHR1992/" + name, bytes);
    const auto folderBefore = FolderFiles(script, "JAHR1992");
    const int status = RunYearChangeScript(script.Dir());
    EXPECT_EQ(status == 0, c.filled) << script.ReadFile("wechsel.log");
    if (c.filled) {
      EXPECT_EQ(CheckYearArchive(script.data, "JAHR1992"), "");
    } else {
      EXPECT_EQ(FolderFiles(script, "JAHR1992"), folderBefore);
      EXPECT_NE(script.ReadFile("wechsel.log").find("JAHR1992 besteht schon"), std::string::npos);
    }

    TestMachine t;
    WriteClosedYear(t);
    UseYearChangeScript(t);
    std::filesystem::create_directory(t.data.PathOf("JAHR1992"));
    for (const auto& [name, bytes] : c.folder) t.WriteFile("JAHR1992/" + name, bytes);
    const auto oldYear = DataFiles(t);
    const auto before = t.Snapshot();
    if (c.filled) {
      PressUpToAccounts(t);
      t.console.Press({"j", "j", "j", "j", "x"});
      EXPECT_EQ(RunYearClosing(t), ClosingNext::Exit);
      EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
      auto archived = FolderFiles(t, "JAHR1992");
      archived.erase("ARCHIV.TXT");
      EXPECT_EQ(archived, oldYear);
      continue;
    }
    // Refused before the year is asked, naming the folder; nothing written, no script run.
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
    EXPECT_EQ(t.console.Line(11, 26, 30), "Ordner JAHR1992 besteht schon.");
    EXPECT_EQ(t.console.Line(12, 26, 28), "Er wird nicht überschrieben.");
    t.console.Press({"x", "x"});
    TestMachine u;
    WriteClosedYear(u);
    std::filesystem::create_directory(u.data.PathOf("JAHR1992"));
    for (const auto& [name, bytes] : c.folder) u.WriteFile("JAHR1992/" + name, bytes);
    u.console.Press({"j", "x", "x"});
    EXPECT_EQ(RunYearClosing(u), ClosingNext::Exit);
    EXPECT_EQ(u.console.PendingKeys(), 0u);
    EXPECT_EQ(u.Snapshot(), before);
    EXPECT_TRUE(u.system.scripts.empty());
  }
}

TEST(YearClosing, AFileThatCannotBeWrittenLeavesTheOldYear) {
  TestMachine t;
  WriteClosedYear(t);
  UseYearChangeScript(t);
  std::filesystem::create_directory(t.data.PathOf("BUCHMAE.DAT"));  // cannot be removed as a data file
  const auto before = DataFiles(t);
  PressUpToAccounts(t);
  t.console.Press({"j", "j", "j", "j"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(DataFiles(t), before);

  // After the failure comes the restart notice, not a claim that the year was closed.
  TestMachine u;
  WriteClosedYear(u);
  UseYearChangeScript(u);
  std::filesystem::create_directory(u.data.PathOf("BUCHMAE.DAT"));
  PressUpToAccounts(u);
  u.console.Press({"j", "n", "j", "j", "x"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(u); }));
  EXPECT_EQ(u.console.Line(9, 24, 25), " Nach dem Monatsabschluß ");
  EXPECT_EQ(u.ReadFile("VERW.DAT"), AdminBytes(" 2", " 1069", "92 "));
}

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
    t.WriteFile("talkas.conf", "drucker = | lp\n");
    t.WriteFile("notizen.txt", "bleibt draussen");
    UseYearChangeScript(t);
    const auto oldYear = DataFiles(t);
    PressUpToAccounts(t);
    t.console.Press({"j", "n", "j", "j"});
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));  // at the restart notice
    EXPECT_EQ(t.system.scripts, std::vector<std::string>{ExecutableFolder() + "/wechsel.bat"});
    EXPECT_EQ(t.console.Line(9, 24, 25), " Nach dem Jahresabschluß ");
    auto archived = FolderFiles(t, c.folder);
    const std::string mark = archived["ARCHIV.TXT"];
    EXPECT_TRUE(mark.starts_with(std::string("JAHR ") + (c.folder + 4) + "\nABSCHLUSS 20")) << mark;
    archived.erase("ARCHIV.TXT");
    auto expected = oldYear;
    expected.erase("notizen.txt");
    EXPECT_EQ(archived, expected);
    // Read-only copies, the marker included.
    for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf(c.folder))) {
      struct stat st {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0444u) << entry.path();
    }
    EXPECT_TRUE(t.Exists("wechsel.log"));
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 0", " 1069", "93 "));
    EXPECT_FALSE(t.Exists("BUCHJAN.DAT"));
  }
}

// The century rule of the folder name: 00 to 79 are 20yy, 80 to 99 19yy.
TEST(YearChangeScript, TheArchiveFolderFollowsTheCenturyRule) {
  struct Case {
    const char* year;
    const char* folder;
  };
  const Case cases[] = {{"00 ", "JAHR2000"}, {"07 ", "JAHR2007"}, {"79 ", "JAHR2079"},
                        {"80 ", "JAHR1980"}, {"85 ", "JAHR1985"}, {"99 ", "JAHR1999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    TestMachine t;
    BookingFixture f = ClosedYear();
    f.year = c.year;
    WriteClosedYear(t, f);
    ASSERT_EQ(RunYearChangeScript(t.Dir()), 0) << t.ReadFile("wechsel.log");
    EXPECT_EQ(ArchiveFolderName(c.year), c.folder);
    EXPECT_EQ(CheckYearArchive(t.data, c.folder), "");
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(t.Dir()))
      if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    EXPECT_EQ(folders, std::vector<std::string>{c.folder});
  }
}

// The copies reach the disk before the folder is marked as finished: every sync the script asks for is
// recorded by a stand-in found first on the PATH, with what the folder held at that moment.
TEST(YearChangeScript, TheCopiesAreFlushedBeforeTheArchiveIsMarked) {
  TestMachine t;
  WriteClosedYear(t);
  const std::filesystem::path tools = t.Dir().parent_path() / (t.Dir().filename().string() + "-werkzeug");
  std::filesystem::create_directory(tools);
  const std::string record = (tools / "sync.txt").string();
  std::ofstream(tools / "sync") << "#!/bin/sh\n"
                                << "state=offen; [ -e JAHR1992/ARCHIV.TXT ] && state=markiert\n"
                                << "[ -e JAHR1992/ARCHIV.UNVOLLSTAENDIG ] || state=fertig\n"
                                << "for f in \"$@\"; do echo \"$state $f\"; done >>'" << record << "'\n";
  std::filesystem::permissions(tools / "sync", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
  const int status = RunYearChangeScript(t.Dir());
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(status, 0) << t.ReadFile("wechsel.log");
  std::ifstream in(record);
  std::set<std::string> flushedOpen, flushedAfter;
  std::string state, file;
  while (in >> state >> file) (state == "offen" ? flushedOpen : flushedAfter).insert(state == "offen" ? file : state + " " + file);
  std::filesystem::remove_all(tools);
  for (const auto& [name, bytes] : DataFiles(t)) EXPECT_TRUE(flushedOpen.count("JAHR1992/" + name)) << name << " not flushed before the mark";
  EXPECT_TRUE(flushedOpen.count("JAHR1992/ARCHIV.UNVOLLSTAENDIG"));
  EXPECT_TRUE(flushedOpen.count("JAHR1992"));  // the marker's name in the folder
  EXPECT_TRUE(flushedAfter.count("markiert JAHR1992/ARCHIV.TXT"));
  EXPECT_TRUE(flushedAfter.count("fertig JAHR1992"));  // the marker's removal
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
  UseYearChangeScript(t);
  PressUpToAccounts(t);
  t.console.Press({"j", "n", "j", "j"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunYearClosing(t); }));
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
  const auto removal = std::find_if(log.entries[2].writes.begin(), log.entries[2].writes.end(), [](const auto& w) {
    return w.kind == OperationKind::Remove && w.file == "BUCHJAN.DAT";
  });
  ASSERT_NE(removal, log.entries[2].writes.end());
  // The archive holds the removed bookings: the entry has their length and hash, not their bytes.
  const std::string bookings = t.ReadFile("JAHR1992/BUCHJAN.DAT");
  EXPECT_EQ(removal->before, "");
  EXPECT_EQ(removal->offset, static_cast<std::int64_t>(bookings.size()));
  EXPECT_EQ(removal->beforeHash, HashHex(Sha256Of(bookings)));
  EXPECT_EQ(removal->keptIn, "JAHR1992");
  EXPECT_NE(t.ReadFile("PROTOKOLL.LOG").find("\nENTFERNT BUCHJAN.DAT " + std::to_string(bookings.size()) + " " +
                                             removal->beforeHash + " JAHR1992\n"),
            std::string::npos);

  // The check compares the archive's copy with the entry: a changed copy is named.
  std::string changed = bookings;
  changed[changed.size() - 2] ^= 1;
  std::filesystem::permissions(t.data.PathOf("JAHR1992/BUCHJAN.DAT"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  t.WriteFile("JAHR1992/BUCHJAN.DAT", changed);
  const ChangeLogCheck tampered = CheckChangeLog(t.data);
  EXPECT_FALSE(tampered.whole);
  EXPECT_EQ(tampered.firstBroken, 3);
  EXPECT_EQ(tampered.reason, "BUCHJAN.DAT in JAHR1992 ist nicht die entfernte Datei");
  // Without the archive there is nothing to compare with, and the chain alone proves the entry.
  std::filesystem::remove_all(t.data.PathOf("JAHR1992"));
  EXPECT_TRUE(CheckChangeLog(t.data).whole);
}

TEST(YearChangeScript, AYearFieldThatIsNotTwoDigitsMakesNoArchive) {
  for (const char* year : {"9  ", "  ", "$(", "*  "}) {
    SCOPED_TRACE(year);
    TestMachine t;
    BookingFixture f = ClosedYear();
    f.year = year;
    WriteClosedYear(t, f);
    const auto before = t.Snapshot();
    EXPECT_NE(RunYearChangeScript(t.Dir()), 0);
    auto after = t.Snapshot();
    EXPECT_NE(after["wechsel.log"].find("kein zweistelliges Buchungsjahr"), std::string::npos);
    after.erase("wechsel.log");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace talkas::test

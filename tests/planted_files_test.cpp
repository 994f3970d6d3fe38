// Files that are not what their names claim, planted in the data directory: data files that are a
// FIFO, a folder or a link; the settings file unreadable, writable by others, or a link planted at
// the name it used to be written through; the year-change log, the print folder, an archive's files
// and the input of --pdf planted likewise; files far larger than their format allows.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "datafiles/books_view.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "main/accounts/account_list.h"
#include "main/admin/new_start.h"
#include "main/bookings/cash_deposit.h"
#include "main/exports/datev_config.h"
#include "main/exports/export_target.h"
#include "main/reports/account_overview.h"
#include "platform/data_lock.h"
#include "platform/print_run_files.h"
#include "platform/system.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"
#include "support/writing_places.h"
#include "support/year_change_script.h"

namespace talkas::test {
namespace {

namespace fs = std::filesystem;

struct Planted {
  const char* what;
  void (*plant)(const TestMachine&, const fs::path& outside);
};

const Planted kPlanted[] = {
    {"FIFO", [](const TestMachine& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.data.PathOf("VERW.DAT").c_str(), 0644), 0); }},
    {"folder", [](const TestMachine& t, const fs::path&) { fs::create_directory(t.data.PathOf("VERW.DAT")); }},
    {"link to a file elsewhere", [](const TestMachine& t, const fs::path& outside) {
       fs::create_symlink(outside, t.data.PathOf("VERW.DAT"));
     }},
    {"link to nowhere", [](const TestMachine& t, const fs::path& outside) {
       fs::create_symlink(outside.string() + ".missing", t.data.PathOf("VERW.DAT"));
     }},
};

TEST(PlantedDataFiles, AreRefusedWithTheirNameBeforeAnythingIsWritten) {
  for (const Planted& p : kPlanted) {
    SCOPED_TRACE(p.what);
    TestMachine t;
    TestMachine elsewhere;
    const fs::path outside = elsewhere.data.PathOf("other.txt");
    elsewhere.WriteFile("other.txt", "not the books");
    BookingFixture books;
    books.WriteTo(t);
    fs::remove(t.data.PathOf("VERW.DAT"));
    p.plant(t, outside);
    const auto before = t.Snapshot();

    // Reading does not hang, and is an error naming the file, not a record of zeros.
    EXPECT_EQ(BooksView(t.data).Admin().Error().message, "Keine gewöhnliche Datei: VERW.DAT"_cp);

    // The deposit reads VERW.DAT before it asks anything: refused, and the screen names the file.
    ChooseMenuItem(t, 1);  // January
    ChooseMenuItem(t, 1);  // EINZAHLUNG
    EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
    EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
    EXPECT_EQ(t.console.Line(11, 12, 33), "Keine gewöhnliche Datei: VERW.DAT");
    EXPECT_EQ(t.console.Line(12, 12, 28), "Es wurde nichts gespeichert.");

    // A batch that writes another file first leaves that one alone too.
    WriteBatch batch(t.data);
    batch.WriteRecord("MONAT.DAT", 25, 1, " 1");
    batch.WriteRecord("VERW.DAT", 19, 1, " 9");
    EXPECT_TRUE(batch.Apply());
    EXPECT_EQ(t.Snapshot(), before);
    EXPECT_EQ(elsewhere.ReadFile("other.txt"), "not the books");
    EXPECT_FALSE(fs::exists(outside.string() + ".missing"));
  }
}

void WriteConf(const TestMachine& t, const std::string& text, fs::perms mode) {
  t.WriteFile("talkas.conf", text);
  fs::permissions(t.data.PathOf("talkas.conf"), mode);
}

TEST(Settings, AreWrittenThroughAFreshTemporaryFileNotThroughAPlantedLink) {
  TestMachine t;
  TestMachine elsewhere;
  elsewhere.WriteFile("victim", "precious");
  WriteConf(t, "# mine\ndrucker = | lp\n", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(elsewhere.data.PathOf("victim"), t.data.PathOf("talkas.conf.neu"));
  ASSERT_TRUE(Settings::Store(t.data.PathOf("talkas.conf"), "neustart_passwort", "hash"));
  EXPECT_EQ(elsewhere.ReadFile("victim"), "precious");
  EXPECT_EQ(t.ReadFile("talkas.conf"), "# mine\ndrucker = | lp\nneustart_passwort = hash\n");
  EXPECT_EQ(fs::status(t.data.PathOf("talkas.conf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Nothing is left behind but the planted link.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(t.Dir())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"talkas.conf", "talkas.conf.neu"}));
}

TEST(Settings, AnUnreadableFileRefusesTheNewStartInsteadOfTheDefaultPassword) {
  for (const char* what : {"folder", "FIFO"}) {
    SCOPED_TRACE(what);
    TestMachine t;
    BookingFixture books;
    books.WriteTo(t);
    const auto conf = t.data.PathOf("talkas.conf");
    if (std::string(what) == "folder")
      fs::create_directory(conf);
    else
      ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
    t.settings = Settings::Load(conf);
    EXPECT_NE(t.settings.LoadError(), "");
    const auto before = t.Snapshot();
    // Refused before the password is asked: the default one would open it otherwise.
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
    EXPECT_EQ(t.console.Line(18, 12, 40), "Einstellungen nicht lesbar: talkas.conf:");
    EXPECT_EQ(t.console.Line(19, 12, 24), "NEUSTART abgebrochen ...");
    EXPECT_EQ(t.Snapshot(), before);
    // Nor is it replaced by a file that only holds the new password.
    EXPECT_FALSE(Settings::Store(conf, "neustart_passwort", "hash"));
    EXPECT_FALSE(fs::is_regular_file(conf));
  }
}

TEST(Settings, APrinterCommandOnlyFromAFileOfTheUsersOwnThatNobodyElseCanWrite) {
  struct Case {
    const char* name;
    fs::perms mode;
    bool otherOwner;
    const char* refusal;  // "" when the command runs
  };
  const fs::perms mine = fs::perms::owner_read | fs::perms::owner_write;
  const Case cases[] = {
      {"own, 0600", mine, false, ""},
      {"own, 0644", mine | fs::perms::group_read | fs::perms::others_read, false, ""},
      {"group-writable", mine | fs::perms::group_write, false, "Kein Druckbefehl: talkas.conf ist für andere beschreibbar"},
      {"writable by all", mine | fs::perms::others_write, false, "Kein Druckbefehl: talkas.conf ist für andere beschreibbar"},
      {"another user's", mine, true, "Kein Druckbefehl: talkas.conf gehört einem anderen Benutzer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    const auto out = t.data.PathOf("out.prn");
    WriteConf(t, "drucker = | cat > " + out.string() + "\n", c.mode);
    // Giving the file away takes root; without it that case cannot be set up.
    if (c.otherOwner && ::chown(t.data.PathOf("talkas.conf").c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
      continue;
    const Settings settings = Settings::Load(t.data.PathOf("talkas.conf"));
    auto destination = MakePrintDestination(settings, t.data);
    Printer printer(*destination);
    printer.PrintText("A", true);
    const FileError error = printer.EndRun("TEST");
    EXPECT_EQ(Utf8FromCp437(error.message), c.refusal);
    EXPECT_EQ(fs::exists(out), std::string(c.refusal).empty());
  }
}

// What can stand at a name instead of the file the programs expect. The device is /dev/null's own
// (a copy of its node where the test may make one, else a link to it).
struct Foreign {
  const char* what;
  void (*plant)(const fs::path& at, const fs::path& outsideFile, const fs::path& outsideFolder);
};

const Foreign kForeign[] = {
    {"FIFO", [](const fs::path& at, const fs::path&, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    {"link to a file", [](const fs::path& at, const fs::path& file, const fs::path&) { fs::create_symlink(file, at); }},
    {"link to a folder",
     [](const fs::path& at, const fs::path&, const fs::path& folder) { fs::create_symlink(folder, at); }},
    {"dangling link",
     [](const fs::path& at, const fs::path&, const fs::path& folder) { fs::create_symlink(folder / "missing", at); }},
    {"device", [](const fs::path& at, const fs::path&, const fs::path&) {
       if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", at);
     }},
};

// A folder outside the books holding one file, to prove that nothing reached it.
struct Outside {
  TestMachine place;
  fs::path file = place.data.PathOf("victim.txt");
  fs::path folder = place.data.PathOf("folder");
  Outside() {
    place.WriteFile("victim.txt", "precious");
    fs::create_directory(folder);
  }
  void ExpectUntouched() const {
    EXPECT_EQ(place.ReadFile("victim.txt"), "precious");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(folder / "missing"));
  }
};

TEST(PlantedFiles, TheLogThePrintFolderAnArchiveAndThePdfInputAreRefusedWithoutAHang) {
  for (const Foreign& f : kForeign) {
    SCOPED_TRACE(f.what);
    {
      SCOPED_TRACE("wechsel.log");
      TestMachine t;
      BookingFixture().WriteTo(t);
      Outside outside;
      f.plant(t.data.PathOf("wechsel.log"), outside.file, outside.folder);
      t.WriteFile("wechsel.bat", "echo copied; echo x > copied.txt\n");
      EXPECT_NE(RunYearChangeScript(t.Dir(), t.data.PathOf("wechsel.bat").string()), 0);
      EXPECT_FALSE(t.Exists("copied.txt"));  // the script never ran
      outside.ExpectUntouched();
    }
    {
      SCOPED_TRACE("DRUCK");
      TestMachine t;
      Outside outside;
      f.plant(t.data.PathOf("DRUCK"), outside.file, outside.folder);
      FilePrintDestination destination(t.data.PathOf("DRUCK"));
      Printer printer(destination);
      printer.PrintText("A", true);
      const FileError error = printer.EndRun("TEST");
      EXPECT_TRUE(error.message.starts_with("Druckordner: ")) << error.message;
      outside.ExpectUntouched();
    }
    {
      SCOPED_TRACE("JAHR1992/VERW.DAT");
      TestMachine t;
      BookingFixture().WriteTo(t);
      Outside outside;
      fs::create_directory(t.data.PathOf("JAHR1992"));
      t.WriteFile("JAHR1992/ARCHIV.UNVOLLSTAENDIG", "JAHR 1992\n");  // left by an earlier run: filled afresh
      const fs::path planted = t.data.PathOf("JAHR1992/VERW.DAT");
      f.plant(planted, outside.file, outside.folder);
      if (fs::is_symlink(planted)) {
        // A link is removed like any half-made copy, and the copy made in its place.
        EXPECT_EQ(RunYearChangeScript(t.Dir()), 0) << t.ReadFile("wechsel.log");
        EXPECT_EQ(CheckYearArchive(t.data, "JAHR1992"), "");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));
      } else {
        EXPECT_NE(RunYearChangeScript(t.Dir()), 0);
        EXPECT_NE(t.ReadFile("wechsel.log").find("JAHR1992/VERW.DAT ist keine gewoehnliche Datei"), std::string::npos)
            << t.ReadFile("wechsel.log");
        EXPECT_FALSE(fs::exists(t.data.PathOf("JAHR1992/ARCHIV.TXT")));
        EXPECT_NE(CheckYearArchive(t.data, "JAHR1992"), "");
      }
      outside.ExpectUntouched();
    }
    {
      SCOPED_TRACE("talkas.conf");
      TestMachine t;
      Outside outside;
      const fs::path conf = t.data.PathOf("talkas.conf");
      f.plant(conf, outside.file, outside.folder);
      EXPECT_EQ(Utf8FromCp437(Settings::Load(conf).LoadError()), "talkas.conf: keine gewöhnliche Datei");
      EXPECT_FALSE(Settings::Store(conf, "neustart_passwort", "hash"));
      outside.ExpectUntouched();
    }
    {
      SCOPED_TRACE("--pdf");
      TestMachine t;
      Outside outside;
      const fs::path input = t.data.PathOf("RUN.txt");
      f.plant(input, outside.file, outside.folder);
      fs::path pdf;
      const FileError error = WritePdfOfPrintFile(input, pdf);
      EXPECT_TRUE(error) << f.what;
      EXPECT_FALSE(fs::exists(t.data.PathOf("RUN.pdf")));
      outside.ExpectUntouched();
    }
  }
  // The devices themselves, named on the command line.
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    fs::path pdf;
    EXPECT_EQ(WritePdfOfPrintFile(device, pdf).message, std::string(device) + std::string(": keine gewöhnliche Datei"_cp));
  }
}

TEST(PlantedFiles, AFirmaDatThatIsNoFileStopsThePrintRunWithTheReadFailure) {
  for (const Foreign& f : kForeign) {
    SCOPED_TRACE(f.what);
    TestMachine t;
    BookingFixture().WriteTo(t);
    Outside outside;
    f.plant(t.data.PathOf("FIRMA.DAT"), outside.file, outside.folder);
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { AccountOverview(t); }));
    EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
    EXPECT_EQ(t.console.Line(11, 12, 34), "Keine gewöhnliche Datei: FIRMA.DAT");
    EXPECT_EQ(t.console.Line(13, 12, 25), "Es wurde nichts gedruckt.");
    EXPECT_TRUE(t.printed.runs.empty());
    outside.ExpectUntouched();
  }
}

TEST(PlantedFiles, APrinterRefusalWrapsBetweenWordsInItsBox) {
  for (const char* mode : {"group-writable", "another user's"}) {
    SCOPED_TRACE(mode);
    TestMachine t;
    BookingFixture().WriteTo(t);
    WriteConf(t, "drucker = | cat > /dev/null\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
    if (std::string(mode) == "another user's") {
      fs::permissions(t.data.PathOf("talkas.conf"), fs::perms::owner_read | fs::perms::owner_write);
      if (::chown(t.data.PathOf("talkas.conf").c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) continue;
    }
    const Settings settings = Settings::Load(t.data.PathOf("talkas.conf"));
    auto destination = MakePrintDestination(settings, t.data);
    Printer printer(*destination);
    Machine m{t.console, printer, t.data, t.system, t.settings};
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { AccountOverview(m); }));
    EXPECT_EQ(t.console.Line(10, 12, 20), "FEHLER BEIM DRUCKEN!");
    const bool others = std::string(mode) == "group-writable";
    const std::string first = others ? "Kein Druckbefehl: talkas.conf ist für andere"
                                     : "Kein Druckbefehl: talkas.conf gehört einem anderen";
    const int width = others ? 44 : 50;  // characters on the screen
    EXPECT_EQ(t.console.Line(11, 12, width), first);
    EXPECT_EQ(t.console.Line(11, 12 + width, 56 - width), std::string(static_cast<std::size_t>(56 - width), ' '));
    EXPECT_EQ(t.console.Line(12, 12, 13), others ? "beschreibbar " : "Benutzer     ");
  }
}

// A file of 64 GiB that takes no room: what a planted or damaged file can claim to be.
void PlantSparse(const TestMachine& t, std::string_view name, std::string_view start = "") {
  t.WriteFile(name, start);
  const int fd = ::open(t.data.PathOf(name).c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
  ::close(fd);
}

TEST(PlantedFiles, AFileBeyondTheBoundOfItsFormatIsRefusedByNameAtOnce) {
  struct Case {
    const char* name;
    std::string start;  // the bytes before the hole: a sound header where the file has one
    std::string (*refusal)(const TestMachine&);
  };
  const Case cases[] = {
      {"talkas.conf", "drucker = pdf\n",
       [](const TestMachine& t) { return Settings::Load(t.data.PathOf("talkas.conf")).LoadError(); }},
      {"datev.conf", "berater = 1001\n",
       [](const TestMachine& t) { return LoadDatevConfig(t.data).problems.at(0); }},
      {"KONTO.DAT", BookingFixture{.accounts = {IncomeAccount15()}}.AccountFile(),
       [](const TestMachine& t) {
         // The account list says so on the screen, before a batch as much as without one.
         TestMachine& machine = const_cast<TestMachine&>(t);
         EXPECT_TRUE(RunUntilKeysRunOut([&] { SelectAccount(machine, AccountListUse::Choose, nullptr); }));
         EXPECT_EQ(t.console.Line(11, 12, 17), "KONTO.DAT zu groß");
         WriteBatch batch(t.data);
         EXPECT_EQ(LoadAccounts(batch).error.message, TooLarge("KONTO.DAT"));
         return LoadAccounts(t.data).error.message;
       }},
      {"TEXTE.DAT", BookingFixture().TextFile(), [](const TestMachine& t) { return LoadTexts(t.data).error.message; }},
      {"BUCHJAN.DAT", BookingHeaderBytes(" 0"),
       [](const TestMachine& t) {
         EXPECT_EQ(ScanBookings(t.data, "BUCHJAN.DAT", [](std::size_t, std::string_view) {}).message,
                   TooLarge("BUCHJAN.DAT"));
         return LoadBookings(t.data, "BUCHJAN.DAT").error.message;
       }},
      {"RUN.txt", "\x1b@A\r\n", [](const TestMachine& t) {
         fs::path pdf;
         const FileError error = WritePdfOfPrintFile(t.data.PathOf("RUN.txt"), pdf);
         EXPECT_FALSE(t.Exists("RUN.pdf"));
         return error.message.substr(t.Dir().string().size() + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    BookingFixture().WriteTo(t);
    PlantSparse(t, c.name, c.start);
    const auto started = std::chrono::steady_clock::now();
    const std::string refusal = Utf8FromCp437(c.refusal(t));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_NE(refusal.find(std::string(c.name) + " zu groß"), std::string::npos) << refusal;
  }
}

TEST(PlantedFiles, TheLeftTemporariesOfAKilledExportGoAtTheNextOne) {
  TestMachine t;
  const fs::path target = t.data.PathOf("ziel");
  fs::create_directory(target);
  for (const char* name : {".EXTF_Kasse_1992-01.csv.0a1b2c3d.neu", ".EXTF_Kasse_1992-01.csv.0a1b2c3d.neu.txt",
                           ".EXTF_Kasse_1992-02.csv.0a1b2c3d.neu", "notes.neu"})
    t.WriteFile(std::string("ziel/") + name, "x");
  fs::create_directory(target / ".GDPDU_1992.89abcdef.neu");
  t.WriteFile("ziel/.GDPDU_1992.89abcdef.neu/VERW.DAT", "half");
  std::string error;
  auto folder = TargetFolder::Open(target, error);
  ASSERT_TRUE(folder) << error;
  auto file = folder->StartFile("EXTF_Kasse_1992-01.csv", error);
  ASSERT_TRUE(file) << error;
  file->Append("new");
  EXPECT_EQ(file->Finish(), "");
  auto audit = folder->StartFolder("GDPDU_1992", error);
  ASSERT_TRUE(audit) << error;
  auto inner = audit->StartFile("VERW.DAT", error);
  ASSERT_TRUE(inner) << error;
  inner->Append("whole");
  EXPECT_EQ(inner->Finish(), "");
  EXPECT_EQ(audit->Finish(), "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(target)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the two temporaries of these very names went; the other month's and anything like them stay.
  EXPECT_EQ(names, (std::vector<std::string>{".EXTF_Kasse_1992-01.csv.0a1b2c3d.neu.txt",
                                             ".EXTF_Kasse_1992-02.csv.0a1b2c3d.neu", "EXTF_Kasse_1992-01.csv",
                                             "GDPDU_1992", "notes.neu"}));
}

// The script stand-in writes "started", sleeps, writes "ended"; the program that runs it holds the lock.
TEST(YearChangeScriptWait, ASigtermWaitsUntilTheScriptHasEndedWithTheLockHeld) {
  TestMachine t;
  t.WriteFile("wechsel.bat", "echo > started; sleep 1; echo > ended\n");
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    std::string refusal;
    auto lock = DataLock::Take(t.data, refusal);
    if (!lock) ::_exit(3);
    RunYearChangeScript(t.Dir(), t.data.PathOf("wechsel.bat").string());
    ::_exit(0);  // not reached: the SIGTERM held back ends the program here
  }
  while (!t.Exists("started")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The script still copies: the program has not ended, and a second one is refused.
  EXPECT_FALSE(t.Exists("ended"));
  std::string refusal;
  EXPECT_FALSE(DataLock::Take(t.data, refusal));
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(t.Exists("ended"));
  EXPECT_TRUE(DataLock::Take(t.data, refusal)) << refusal;
}

TEST(YearChangeScriptWait, AScriptThatOverrunsItsBoundIsEndedWithWhatItStarted) {
  TestMachine t;
  t.WriteFile("wechsel.bat", "sleep 30 & echo $! > sleeper; wait\n");
  RealSystemServices system;
  system.SetScriptTimeLimit(std::chrono::milliseconds(300));
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  {
    InDirectory here(t.Dir());
    status = system.RunScript(t.data.PathOf("wechsel.bat").string());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_NE(status, 0);
  EXPECT_NE(t.ReadFile("wechsel.log").find("wechsel.bat nach 0 s abgebrochen"), std::string::npos)
      << t.ReadFile("wechsel.log");
  // The sleep the script started is gone too (or a zombie about to be reaped by init).
  const std::string sleeper = t.ReadFile("sleeper");
  const pid_t pid = std::stoi(sleeper);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (std::getline(stat, line)) {
    EXPECT_NE(line.find(") Z"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace talkas::test

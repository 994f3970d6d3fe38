// Files that are not what their names claim, planted in the data directory: data files that are a
// FIFO, a folder or a link; the settings file unreadable, writable by others, or a link planted at
// the name it used to be written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/write_batch.h"
#include "main/admin/new_start.h"
#include "main/bookings/booking_steps.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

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

    // Reading does not hang and reads nothing.
    EXPECT_EQ(ReadRecordOf(t.data, "VERW.DAT", 19, 1), std::string(19, '\0'));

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
    EXPECT_TRUE(RunUntilKeysRunOut([&] { NewStart(t); }));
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

}  // namespace
}  // namespace talkas::test

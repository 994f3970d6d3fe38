// Both programs in a data directory they cannot write: the start finds it out from the create that is
// refused, a line says so, every action that writes is refused before it asks for anything with that
// create's reason, and the books can still be shown and printed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles/books_access.h"
#include "datafiles/write_batch.h"
#include "main/command_line.h"
#include "main/main_program.h"
#include "platform/data_lock.h"
#include "screen/archive_notice.h"
#include "platform/file_calls.h"
#include "support/test_machine.h"
#include "support/writing_places.h"

namespace talkas::test {
namespace {

// The data directory of t made read-only for as long as this lives: mode 0555, and every create
// refused with `error` through the file-call table where the mode cannot do it (the tests run as root,
// whom no mode keeps out, or the error is not the one a mode gives).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const TestMachine& t, int error = EACCES) : dir_(t.Dir()), system_(Calls()) {
    ::chmod(dir_.c_str(), 0555);
    if (::geteuid() == 0 || error != EACCES) {
      refusal_ = error;
      root_ = std::filesystem::weakly_canonical(dir_);
      // As the folder's mode does for everyone else: no name made in the folder itself, but in a
      // folder in it that may be written (DRUCK/).
      Calls().open = [](const char* path, int flags, mode_t mode) {
        if ((flags & O_CREAT) != 0 && InFolderItself(path)) {
          errno = refusal_;
          return -1;
        }
        return SystemFileCalls().open(path, flags, mode);
      };
    }
  }
  ~ReadOnlyFolder() {
    Calls() = system_;
    ::chmod(dir_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  std::filesystem::path dir_;
  FileCalls system_;
  static inline int refusal_ = 0;
  static inline std::filesystem::path root_;
  static bool InFolderItself(const char* path) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).parent_path() == root_;
  }
};

std::string Reason(int error) { return Utf8FromCp437(ErrorReason(error)); }

// The start as the programs make it, on t's data directory; the lock is given up again at once.
void Start(TestMachine& t) {
  std::string refusal;
  ASSERT_TRUE(TakeBooks(t.data, refusal)) << refusal;
}

void ExpectReadOnlyLine(const HeadlessConsole& console) {
  ExpectText(console, 23, 10, "Der Datenordner ist schreibgeschützt: nur Anzeigen und Drucken");
}

TEST(ReadOnlyFolder, TheStartFindsOutFromTheRefusedCreate) {
  const struct {
    const char* name;
    bool lockFile;  // left by an earlier run
    int error;
  } cases[] = {
      {"no lock file, and none can be made", false, EACCES},
      {"a lock file from an earlier run", true, EACCES},
      {"a read-only file system", false, EROFS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteClosedYear(t, false);
    if (c.lockFile) t.WriteFile(kLockFileName, "");
    const auto before = t.Snapshot();
    ReadOnlyFolder readOnly(t, c.error);
    {
      std::string refusal;
      const std::optional<DataLock> lock = TakeBooks(t.data, refusal);
      // The start goes on, read-only, instead of naming the missing lock file of the retry.
      ASSERT_TRUE(lock) << refusal;
      EXPECT_EQ(t.data.WriteError(), c.error);
      // A lock file that is there is locked through a descriptor for reading: one program at a time
      // still. Where there is none, none is held, and a second start is read-only as well.
      EXPECT_EQ(lock->Held(), c.lockFile);
      DataDirectory again(t.Dir());
      std::string second;
      const std::optional<DataLock> other = TakeBooks(again, second);
      EXPECT_EQ(other.has_value(), !c.lockFile) << second;
      if (c.lockFile) EXPECT_EQ(second, "Die Kasse wird bereits benutzt.\nBitte zuerst das andere Programm beenden.");
      else EXPECT_EQ(again.WriteError(), c.error);
    }
    EXPECT_EQ(t.Snapshot(), before) << "the start left a file behind";

    // The reason is the create's, on the screen of each program and in each refusal.
    for (Program program : {Program::Main, Program::Closing}) {
      TestMachine u;
      WriteClosedYear(u, false);
      u.data.SetWriteError(t.data.WriteError());
      Press(u, program, program == Program::Main ? std::vector<std::string>{keys::Return, keys::Return}
                                                 : std::vector<std::string>{keys::Return});
      EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(u, program); }));
      ExpectReadOnlyLine(u.console);
      ExpectText(u.console, 12, 19, "Anlegen einer Datei: " + Reason(c.error));
    }
  }
}

TEST(ReadOnlyFolder, AWritableFolderIsFoundSoAndKeepsNoTrialFile) {
  TestMachine t;
  WriteClosedYear(t, false);
  Start(t);
  EXPECT_EQ(t.data.WriteError(), 0);
  EXPECT_FALSE(FindReadOnlyReason(t.data));
  EXPECT_FALSE(t.Exists(kIntentFileName));
  EXPECT_TRUE(t.Exists(kLockFileName));
}

TEST(ReadOnlyFolder, EveryActionThatWritesIsRefusedBeforeItAsks) {
  for (const WritingPlaceKeys& c : WritingPlaces()) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteClosedYear(t, false);
    const auto before = t.Snapshot();
    ReadOnlyFolder readOnly(t);
    Start(t);
    // The keys end at the item: the refusal stands where its first field or question would.
    Press(t, c.program, c.keys);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(t, c.program); }));
    ExpectReadOnlyLine(t.console);
    ExpectText(t.console, 11, 19, "Der Datenordner ist schreibgeschützt:");
    ExpectText(t.console, 12, 19, "Anlegen einer Datei: " + Reason(EACCES));
    ExpectText(t.console, 14, 19, "Bitte Taste drücken ...");
    EXPECT_EQ(t.console.Beeps(), 1);
    EXPECT_EQ(t.Snapshot(), before);

    // After the key the menu of the item is back, and nothing was written.
    TestMachine u;
    WriteClosedYear(u, false);
    ReadOnlyFolder alsoReadOnly(u);
    Start(u);
    Press(u, c.program, c.keys);
    u.console.Press("x");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunProgram(u, c.program); }));
    EXPECT_NE(u.console.Line(11, 19, 37), "Der Datenordner ist schreibgeschützt:");
    EXPECT_EQ(u.console.Line(10, 40, 10), std::string(10, ' '));  // the box is gone: a menu waits
    ExpectReadOnlyLine(u.console);
    EXPECT_EQ(u.Snapshot(), before);
  }
}

// DRUCKEN, BUCHUNGSJOURNAL, the whole month, January, the printer is ready.
std::vector<std::string> PrintJanuarysJournal() {
  return Down(2, {keys::Return, keys::Return, keys::Return, keys::Return, "j"});
}

// A line of the screen that holds the text (UTF-8); -1 when none does.
int RowWith(const HeadlessConsole& console, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (console.Line(row).find(text) != std::string::npos) return row;
  return -1;
}

TEST(ReadOnlyFolder, PrintsIntoAWritablePrintFolder) {
  TestMachine t;
  WriteClosedYear(t, false);
  std::filesystem::create_directory(t.data.PathOf("DRUCK"));
  ReadOnlyFolder readOnly(t);
  Start(t);
  const auto books = t.Books();
  Settings settings;  // no "drucker": files under DRUCK/
  ConfiguredPrintDestination destination(settings, t.data);
  Printer printer(destination);
  Machine m{t.console, printer, t.data, t.system, settings};
  Press(t, Program::Main, PrintJanuarysJournal());
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(m); }));
  ExpectText(t.console, 11, 12, "Druck in DRUCK/");
  std::vector<std::filesystem::path> printed;
  for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf("DRUCK"))) printed.push_back(entry.path());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(t.ReadFile("DRUCK/" + printed[0].filename().string()).find("BUCHUNGEN IM MONAT JANUAR"), std::string::npos);
  auto after = t.Books();
  std::erase_if(after, [](const auto& file) { return file.first.starts_with("DRUCK/"); });
  EXPECT_EQ(after, books);
}

TEST(ReadOnlyFolder, APrintFolderThatCannotBeMadeEitherIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root makes the print folder in a folder of mode 0555";
  TestMachine t;
  WriteClosedYear(t, false);
  ReadOnlyFolder readOnly(t);
  Start(t);
  Settings settings;
  ConfiguredPrintDestination destination(settings, t.data);
  Printer printer(destination);
  Machine m{t.console, printer, t.data, t.system, settings};
  Press(t, Program::Main, PrintJanuarysJournal());
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(m); }));
  EXPECT_GE(RowWith(t.console, "FEHLER BEIM DRUCKEN!"), 0) << t.console.Picture();
  EXPECT_GE(RowWith(t.console, "Druckordner: keine Schreibberechtigung"), 0) << t.console.Picture();
  EXPECT_FALSE(t.Exists("DRUCK"));
}

// Whatever dialog got as far as storing, the write batch begins nothing in such a folder.
TEST(ReadOnlyFolder, NoBatchIsApplied) {
  TestMachine t;
  WriteClosedYear(t, false);
  const auto before = t.Snapshot();
  t.data.SetWriteError(EROFS);
  WriteBatch batch(t.data, t.system, "KASSE NEUTRAL");
  batch.WriteRecord("VERW.DAT", 19, 1, "x");
  const FileError error = batch.Apply();
  ASSERT_TRUE(error);
  EXPECT_EQ(Utf8FromCp437(error.message), "Datenordner schreibgeschützt: " + Reason(EROFS));
  EXPECT_FALSE(error.dataUncertain);
  EXPECT_EQ(t.Snapshot(), before);
}

// The password is refused before it is typed, with the create's reason.
TEST(ReadOnlyFolder, TheNewStartPasswordIsRefusedBeforeItIsTyped) {
  TestMachine t;
  WriteClosedYear(t, false);
  const auto before = t.Snapshot();
  ReadOnlyFolder readOnly(t);
  const auto [status, said] = RunMainCommandLineIn(t, "--neustart-passwort");
  EXPECT_EQ(status, std::optional<int>(1));
  EXPECT_NE(said.find("Der Datenordner ist schreibgeschützt (Anlegen einer Datei: Permission denied)"), std::string::npos)
      << said;
  EXPECT_EQ(t.Snapshot(), before);
}

}  // namespace
}  // namespace talkas::test

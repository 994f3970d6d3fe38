/*
 * Gives dialog tests their machine and the checks they share. A TestMachine owns a temporary data
 * directory from construction to destruction, and tests compare its files as maps of bytes or its
 * screen through ExpectText. A listener registered before the tests run prints the screens of
 * living consoles at a failure; it and ExpectText work together so that the same picture is not
 * printed twice.
 */
#include "support/test_machine.h"

#include "datafiles/intent_file.h"

#include "datafiles/number_text.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>


namespace talkas {
std::ostream& operator<<(std::ostream& out, Money amount) { return out << FormatNumberText(amount); }
std::ostream& operator<<(std::ostream& out, VatRate rate) { return out << FormatNumberText(rate) << " %"; }
}  // namespace talkas

namespace talkas::test {

namespace {

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talkas-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot create a temporary directory");
  return made;
}

}  // namespace

TestMachine::TestMachine() : data(MakeTempDir()) {}

// A script with checkpoints left over fails the test even if all its assertions held, since the
// dialog then took another path than the test assumed.
TestMachine::~TestMachine() {
  if (const int unreached = console.PendingCheckpoints())
    ADD_FAILURE() << unreached << " checkpoint(s) of the key script never reached: the program did not wait there";
  // The error code keeps a failed removal from throwing, which in a destructor would end the test
  // process.
  std::error_code ec;
  std::filesystem::remove_all(data.Root(), ec);
}

void TestMachine::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(data.PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestMachine::ReadFile(std::string_view name) const {
  std::ifstream in(data.PathOf(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestMachine::Exists(std::string_view name) const { return std::filesystem::exists(data.PathOf(name)); }

// Keys are paths relative to the data directory, so snapshots of different machines can be
// compared. Only regular files count; an empty subdirectory does not show.
std::map<std::string, std::string> TestMachine::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Root())) {
    if (!entry.is_regular_file()) continue;
    auto rel = std::filesystem::relative(entry.path(), data.Root()).string();
    // The books' identity is random, made by the first batch: the tests that need it read it themselves.
    if (rel == kBooksIdentityFileName) continue;
    files[rel] = ReadFile(rel);
  }
  return files;
}

std::map<std::string, std::string> TestMachine::Books() const {
  auto files = Snapshot();
  files.erase("PROTOKOLL.LOG");
  return files;
}

// A missing log and an empty one give the same foot.
std::string RunFoot(const TestMachine& t) {
  const std::string log = t.Exists("PROTOKOLL.LOG") ? t.ReadFile("PROTOKOLL.LOG") : std::string();
  if (log.empty()) return "\r\nPROTOKOLL: KEIN EINTRAG\r\n";
  const std::size_t line = log.rfind("SIEGEL ");
  // The last seal line must also be the end of the log. Its 81 bytes are "SIEGEL " (7), the number
  // (8), a separator (1), 64 more characters and the line feed; the foot shows the first 16 of
  // those 64.
  if (line == std::string::npos || line + 81 != log.size() || log.back() != '\n')
    return "\r\n" + Cp("PROTOKOLL: ENDE BESCHÄDIGT") + "\r\n";
  const int number = std::stoi(log.substr(line + 7, 8));
  return "\r\nPROTOKOLL: " + std::to_string(number) + (number == 1 ? " EINTRAG" : Cp(" EINTRÄGE")) + ", KOPF " +
         log.substr(line + 16, 16) + "\r\n";
}

// Only the end of the key script is caught; other exceptions pass through to the test.
bool RunUntilKeysRunOut(const std::function<void()>& f) {
  try {
    f();
  } catch (const KeysExhausted&) {
    return true;
  }
  return false;
}

std::string Cp(std::string_view utf8) { return Cp437FromUtf8(utf8); }

void ExpectText(const HeadlessConsole& console, int row, int column, std::string_view utf8, std::source_location where) {
  // One cell for each character: the bytes that do not continue a UTF-8 sequence.
  int cells = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted: "ÄB" is three bytes but two
  // cells.
  for (char byte : utf8) cells += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  const std::string shown = console.Line(row, column, cells);
  if (shown == utf8) return;
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << "row " << row << ", column " << column << ":\n  expected \"" << utf8 << "\"\n     shown \"" << shown
      << "\"\nScreen:\n"
      << console.Picture();
}

namespace {

// Prints the screens of the headless consoles alive at a failure, once for each screen as it stands:
// a failure message that already holds the picture (ExpectText) counts as shown.
class ScreensOnFailure : public ::testing::EmptyTestEventListener {
 public:
  // Each test starts afresh, so a screen already printed for an earlier test is printed again.
  void OnTestStart(const ::testing::TestInfo&) override { shown_.clear(); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const std::string message = result.message();
    const auto& alive = HeadlessConsole::Alive();
    for (std::size_t i = 0; i < alive.size(); ++i) {
      std::string picture = alive[i]->Picture();
      // A picture already in the message is remembered too, so that a later failure on the
      // unchanged screen stays short.
      if (message.find(picture) != std::string::npos || shown_.contains(picture)) {
        shown_.insert(std::move(picture));
        continue;
      }
      std::printf("Screen of headless console %zu of %zu at this failure:\n%s", i + 1, alive.size(), picture.c_str());
      // Flushed at once, so the picture is not lost if the process then aborts.
      std::fflush(stdout);
      shown_.insert(std::move(picture));
    }
  }

 private:
  std::set<std::string> shown_;
};

// Initialised before main, so no test program has to register the listener itself; googletest
// takes ownership of it.
const bool kScreensOnFailure = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreensOnFailure);
  return true;
}();

}  // namespace

}  // namespace talkas::test

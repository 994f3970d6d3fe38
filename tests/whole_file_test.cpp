/*
 * Checks writing a whole buffer and replacing a file by way of a temporary one, with single system
 * calls exchanged in a FileCalls table. ScriptedWrite answers from g_answers and collects the
 * accepted bytes in g_taken. Both are shared by the tests, so each use sets the answers it needs
 * first.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace talkas {
namespace {

// Each write answers with the next entry: a count to take at most, or -errno.
std::vector<long> g_answers;
// Joins the bytes of successive calls, so a lost or repeated piece shows in the comparison.
std::string g_taken;

ssize_t ScriptedWrite(int, const void* bytes, std::size_t count) {
  // With no answers left, a write takes everything it is offered.
  const long answer = g_answers.empty() ? static_cast<long>(count) : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(g_answers.begin());
  if (answer < 0) {
    errno = static_cast<int>(-answer);
    return -1;
  }
  // An answer of 10 with three bytes left takes three, as a real write would.
  const std::size_t n = std::min(count, static_cast<std::size_t>(answer));
  g_taken.append(static_cast<const char*>(bytes), n);
  return static_cast<ssize_t>(n);
}

TEST(WriteAll, GoesOnAfterShortAndInterruptedWritesAndCallsNoTakenByteAFullDisk) {
  struct Case {
    std::vector<long> answers;
    int error;
    std::string taken;
  } cases[] = {
      {{}, 0, "abcdef"},
      {{2, 1, -EINTR, 10}, 0, "abcdef"},
      {{3, 0}, ENOSPC, "abc"},
      {{4, -ENOSPC}, ENOSPC, "abcd"},
      {{-EIO}, EIO, ""},
  };
  FileCalls calls = SystemFileCalls();
  calls.write = ScriptedWrite;
  for (const Case& c : cases) {
    g_answers = c.answers;
    g_taken.clear();
    // The descriptor -1 is never used by the scripted write. In the second case "ab" and "c" are
    // taken, one call is interrupted and "def" follows.
    EXPECT_EQ(WriteAll(-1, "abcdef", calls), c.error);
    EXPECT_EQ(g_taken, c.taken);
  }
}

int FailingFolderSync(int fd) {
  struct stat st {};
  // Only a folder fails; the file's own flush goes through, so the error comes after the rename.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(WriteAsideAndRename, PutsTheFileInPlaceAndReportsAFolderThatCouldNotBeFlushed) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "write_aside_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto target = folder / "ZIEL.TXT";
  const auto temporary = folder / "ZIEL.TXT.neu";
  std::ofstream(target) << "alt";

  FileCalls calls = SystemFileCalls();
  // O_EXCL refuses an existing file, so each later open relies on the call before it having left
  // no temporary.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  AsideResult result = WriteAsideAndRename(fd, temporary, target, "neu", calls);
  // The result is true when there was an error.
  EXPECT_FALSE(result);
  EXPECT_EQ(Contents(target), "neu");

  calls.fsync = FailingFolderSync;
  fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  result = WriteAsideAndRename(fd, temporary, target, "neuer", calls);
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(result.step, AsideResult::Step::FolderSync);
  // The error is reported although the new content is already in place.
  EXPECT_EQ(Contents(target), "neuer");

  // A full disk before the rename leaves the old file and no temporary.
  calls = SystemFileCalls();
  calls.write = ScriptedWrite;
  // Two bytes are taken, then none, which counts as a full disk.
  g_answers = {2, 0};
  fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  result = WriteAsideAndRename(fd, temporary, target, "ganz neu", calls);
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(result.step, AsideResult::Step::Write);
  EXPECT_EQ(Contents(target), "neuer");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace talkas

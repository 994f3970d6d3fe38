// The inputs of the whole-program fuzz targets kept in the repository, replayed as ordinary tests: the
// seed corpus and every input a fuzz run found a fault with (tests/fuzz/regressions/), each through
// the same session as the fuzzer, so a fault once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_session.h"

namespace talkas::test {
namespace {

// The number of inputs replayed; a folder that is not there is a failure, not a pass.
int ReplayEvery(const std::filesystem::path& folder, FirstProgram first) {
  int replayed = 0;
  if (!std::filesystem::is_directory(folder)) {
    ADD_FAILURE() << folder.string() << " is not there";
    return replayed;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().front() == '.') continue;  // .keep holds an empty folder in git
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const SessionResult result = RunSession(bytes.str(), first);
    for (const auto& finding : result.findings) ADD_FAILURE() << finding;
    ++replayed;
  }
  return replayed;
}

const std::filesystem::path kFuzz = std::filesystem::path(TALKAS_TEST_SOURCE_DIR) / "fuzz";

TEST(FuzzReplay, SeedsAndFoundInputsOfTheMainProgram) {
  EXPECT_GT(ReplayEvery(kFuzz / "corpus" / "main_program_fuzz", FirstProgram::Main), 0) << "no seeds";
  ReplayEvery(kFuzz / "regressions" / "main_program_fuzz", FirstProgram::Main);
}

TEST(FuzzReplay, SeedsAndFoundInputsOfTheClosingProgram) {
  EXPECT_GT(ReplayEvery(kFuzz / "corpus" / "closing_program_fuzz", FirstProgram::Closing), 0) << "no seeds";
  ReplayEvery(kFuzz / "regressions" / "closing_program_fuzz", FirstProgram::Closing);
}

// The seeds reach what they are named after: a booking, a deposit, a withdrawal and a cash count are
// written and watched.
TEST(FuzzReplay, TheWritingSeedsWriteABatchTheWatchSees) {
  for (const char* seed : {"booking", "deposit", "withdrawal", "cash_count"}) {
    std::ifstream in(kFuzz / "corpus" / "main_program_fuzz" / seed, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_GE(RunSession(bytes.str(), FirstProgram::Main).batches, 1) << seed;
  }
}

}  // namespace
}  // namespace talkas::test

#include "platform/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace talkas {
namespace {

// What a child started with the parent's signals blocked and ignored and a descriptor left open sees.
TEST(Spawn, TheChildStartsWithNoSignalBlockedNoneIgnoredAndOnlyItsThreeDescriptors) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "spawn_test_status";
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  const int leaked = ::open("/dev/null", O_RDONLY);  // without O_CLOEXEC, as a library might
  ASSERT_GE(leaked, 0);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  int error = 0;
  const pid_t pid = Spawn(
      SpawnRequest{{"/bin/sh", "-c", "grep -E '^Sig(Blk|Ign)' /proc/self/status; ls /proc/self/fd | wc -l"}, false, -1,
                   out, -1, false},
      error);

  ::sigaction(SIGPIPE, &previous, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(leaked);
  ::close(out);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::ifstream in(file);
  std::stringstream seen;
  seen << in.rdbuf();
  std::string blockedLine, ignoredLine, descriptors;
  std::getline(seen, blockedLine);
  std::getline(seen, ignoredLine);
  std::getline(seen, descriptors);
  EXPECT_EQ(blockedLine, "SigBlk:\t0000000000000000");
  ASSERT_TRUE(ignoredLine.starts_with("SigIgn:\t"));
  // Signals 32 and 33 are the C library's own, below SIGRTMIN: its spawn leaves them ignored, and no
  // program can set them.
  const unsigned long long ignored = std::stoull(ignoredLine.substr(8), nullptr, 16) & ~(3ULL << 31);
  EXPECT_EQ(ignored, 0u) << ignoredLine;
  EXPECT_EQ(descriptors, "4");  // ls sees 0, 1, 2 and the folder it lists
  std::filesystem::remove(file);
}

TEST(Spawn, AProgramThatIsNotThereIsNamedAsMissing) {
  int error = 0;
  EXPECT_EQ(Spawn(SpawnRequest{{"kein-solches-programm-da"}, true, -1, -1, -1, false}, error), -1);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace talkas

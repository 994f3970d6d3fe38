#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datafiles/books_access.h"
#include "datafiles/write_batch.h"
#include "platform/data_lock.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

TEST(DataLock, OneProgramAtATimeAndFreeAgainWhenItEnds) {
  TestMachine t;
  std::string refusal;
  {
    auto first = TakeBooks(t.data, refusal);
    ASSERT_TRUE(first) << refusal;
    std::string second;
    EXPECT_FALSE(TakeBooks(t.data, second));
    EXPECT_EQ(second, "Die Kasse wird bereits benutzt.\nBitte zuerst das andere Programm beenden.");
  }
  EXPECT_TRUE(TakeBooks(t.data, refusal)) << refusal;
  EXPECT_TRUE(t.Exists(kLockFileName));
}

TEST(DataLock, ARefusedStartReadsNoDataFileAndFinishesNoBatch) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 4     150      92 ");
  IntentFile journal;
  journal.files = {{"VERW.DAT", true, 19, {{0, " 3     100      "}}}};
  journal.operations = {{OperationKind::Write, "VERW.DAT", 0, " 5     160      "}};
  std::string refusal;
  auto first = DataLock::Take(t.data, refusal);
  ASSERT_TRUE(first);
  t.WriteFile(kIntentFileName, EncodeIntentFile(journal));  // the batch the first program is applying
  EXPECT_FALSE(TakeBooks(t.data, refusal));
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     150      92 ");
  EXPECT_TRUE(t.Exists(kIntentFileName));
}

TEST(DataLock, AHandedOverDescriptorIsTakenOnlyWhenItIsThisLock) {
  TestMachine t;
  t.WriteFile("other", "x");
  const int other = ::open(t.data.PathOf("other").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  for (const std::string& value : {std::to_string(other), std::string("junk"), std::string("99999")}) {
    SCOPED_TRACE(value);
    ::setenv(kLockHandOverVariable, value.c_str(), 1);
    std::string refusal;
    auto lock = DataLock::Take(t.data, refusal);
    ASSERT_TRUE(lock) << refusal;
    EXPECT_EQ(std::getenv(kLockHandOverVariable), nullptr);  // no later child sees it
    std::string second;
    EXPECT_FALSE(DataLock::Take(t.data, second));  // a real lock was taken, not the named descriptor
  }
  EXPECT_EQ(::fcntl(other, F_GETFD), FD_CLOEXEC);  // left alone
  ::close(other);
}

// A descriptor of this very talkas.lock is taken over only when it holds the lock: one that another
// program's lock keeps waiting (opened beside it, handed in by whatever started this one) is refused
// as any second program is, and the two never work on the books side by side.
TEST(DataLock, AHandedOverDescriptorOfTheLockThatAnotherProgramHoldsIsRefused) {
  TestMachine t;
  int held[2], done[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    ::close(held[0]);
    ::close(done[1]);
    std::string refusal;
    auto lock = DataLock::Take(t.data, refusal);
    const char ok = lock ? 'j' : 'n';
    [[maybe_unused]] ssize_t n = ::write(held[1], &ok, 1);
    char ignored;
    n = ::read(done[0], &ignored, 1);  // until the test is through
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(done[0]);
  char ok = 0;
  ASSERT_EQ(::read(held[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'j');

  const int handed = ::open(t.data.PathOf(kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(handed, 0);
  ::setenv(kLockHandOverVariable, std::to_string(handed).c_str(), 1);
  std::string refusal;
  EXPECT_FALSE(DataLock::Take(t.data, refusal));
  EXPECT_EQ(refusal, "Die Kasse wird bereits benutzt.\nBitte zuerst das andere Programm beenden.");
  EXPECT_EQ(std::getenv(kLockHandOverVariable), nullptr);

  ::close(done[1]);
  ::close(held[0]);
  int status = 0;
  ::waitpid(other, &status, 0);
  // The other program has ended: now the same descriptor really holds the lock once taken.
  ::setenv(kLockHandOverVariable, std::to_string(handed).c_str(), 1);
  auto lock = DataLock::Take(t.data, refusal);
  EXPECT_TRUE(lock) << refusal;
  std::string second;
  EXPECT_FALSE(DataLock::Take(t.data, second));
}

// The descriptors a shell started through the printer command holds, as the names they lead to.
std::string DescriptorsOfAPrinterCommand(const TestMachine& t) {
  const auto out = t.data.PathOf("fds.txt");
  CommandPrintDestination command("ls -l /proc/$$/fd > " + out.string());
  EXPECT_FALSE(command.Deliver("TEST", "x"));
  return t.ReadFile("fds.txt");
}

TEST(DataLock, IsNotInheritedByAPrinterCommandOrTheYearChangeScript) {
  TestMachine t;
  std::string refusal;
  auto lock = DataLock::Take(t.data, refusal);
  ASSERT_TRUE(lock);
  EXPECT_EQ(DescriptorsOfAPrinterCommand(t).find("talkas.lock"), std::string::npos);
  {
    // Only across the exec of the hand-over does it pass on (which shows the check above can see it).
    const LockHandOver passesOn;
    EXPECT_NE(DescriptorsOfAPrinterCommand(t).find("talkas.lock"), std::string::npos);
  }
  EXPECT_EQ(DescriptorsOfAPrinterCommand(t).find("talkas.lock"), std::string::npos);
  EXPECT_EQ(std::getenv(kLockHandOverVariable), nullptr);

  const auto out = t.data.PathOf("script-fds.txt");
  t.WriteFile("wechsel.bat", "ls -l /proc/$$/fd > " + out.string() + "\n");
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(t.Dir());  // the script runs in the data directory
  RealSystemServices system;
  EXPECT_EQ(system.RunScript(t.data.PathOf("wechsel.bat").string()), 0);
  std::filesystem::current_path(here);
  const std::string fds = t.ReadFile("script-fds.txt");
  EXPECT_NE(fds.find("wechsel.log"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("talkas.lock"), std::string::npos) << fds;
}

}  // namespace
}  // namespace talkas::test

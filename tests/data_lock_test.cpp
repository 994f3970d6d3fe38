#include <gtest/gtest.h>
#include <fcntl.h>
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
  Journal journal;
  journal.files = {{"VERW.DAT", true, 19, {{0, " 3     100      "}}}};
  journal.operations = {{OperationKind::Write, "VERW.DAT", 0, " 5     160      "}};
  std::string refusal;
  auto first = DataLock::Take(t.data, refusal);
  ASSERT_TRUE(first);
  t.WriteFile(kJournalFileName, EncodeJournal(journal));  // the batch the first program is applying
  EXPECT_FALSE(TakeBooks(t.data, refusal));
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     150      92 ");
  EXPECT_TRUE(t.Exists(kJournalFileName));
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

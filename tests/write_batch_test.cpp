#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "datafiles/write_batch.h"
#include "screen/kit.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

// While it lives, no file of this process may grow beyond `bytes`: a write past it fails as on a disk
// that is full from there on.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(WriteBatch, ReadsSeeRemovalsCutsAndWritesInTheirOrder) {
  TestMachine t;
  t.WriteFile("A.DAT", "aaaaaaaaaa");
  WriteBatch batch(t.data);
  batch.CutFile("A.DAT", 4);
  batch.WriteRecord("A.DAT", 2, 4, "xy");
  std::string bytes;
  ASSERT_FALSE(batch.FileBytes("A.DAT", bytes));
  EXPECT_EQ(bytes, "aaaa\0\0xy"s);
  EXPECT_EQ(batch.ReadRecord("A.DAT", 2, 3), "\0\0"s);
  EXPECT_EQ(batch.RecordCount("A.DAT", 2), 4);

  batch.RemoveFile("A.DAT");
  EXPECT_EQ(batch.RecordCount("A.DAT", 2), 0);
  EXPECT_EQ(batch.ReadRecord("A.DAT", 2, 1), "\0\0"s);
  batch.WriteRecord("A.DAT", 3, 1, "new");
  ASSERT_FALSE(batch.FileBytes("A.DAT", bytes));
  EXPECT_EQ(bytes, "new");
  EXPECT_EQ(t.ReadFile("A.DAT"), "aaaaaaaaaa");  // nothing reaches the file before Apply

  ASSERT_FALSE(batch.Apply());
  EXPECT_EQ(t.ReadFile("A.DAT"), "new");
  EXPECT_TRUE(batch.Empty());
}

TEST(WriteBatch, RemovesAndCutsFiles) {
  TestMachine t;
  t.WriteFile("A.DAT", "aaaaaaaaaa");
  t.WriteFile("B.DAT", "bbbbbbbbbb");
  WriteBatch batch(t.data);
  batch.RemoveFile("A.DAT");
  batch.RemoveFile("MISSING.DAT");  // nothing to remove is no failure
  batch.CutFile("B.DAT", 3);
  ASSERT_FALSE(batch.Apply());
  EXPECT_FALSE(t.Exists("A.DAT"));
  EXPECT_FALSE(t.Exists("MISSING.DAT"));
  EXPECT_EQ(t.ReadFile("B.DAT"), "bbb");
}

TEST(WriteBatch, AFileThatCannotBeReadRefusesTheBatchBeforeAnythingIsWritten) {
  TestMachine t;
  t.WriteFile("A.DAT", "aaaa");
  std::filesystem::create_directory(t.data.PathOf("KONTO.DAT"));
  WriteBatch batch(t.data);
  batch.WriteRecord("A.DAT", 4, 1, "xxxx");
  batch.WriteRecord("KONTO.DAT", 49, 1, " 1");
  const auto before = t.Snapshot();
  const FileError error = batch.Apply();
  ASSERT_TRUE(error);
  EXPECT_NE(error.message.find("KONTO.DAT"), std::string::npos) << error.message;
  EXPECT_FALSE(error.dataUncertain);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_TRUE(std::filesystem::is_directory(t.data.PathOf("KONTO.DAT")));
}

TEST(WriteBatch, AWriteThatFailsHalfWayPutsBackEveryFileItTouched) {
  TestMachine t;
  t.WriteFile("A.DAT", "aaaa");
  t.WriteFile("B.DAT", "bbbb");
  WriteBatch batch(t.data);
  batch.WriteRecord("A.DAT", 4, 1, "xxxx");
  batch.RemoveFile("B.DAT");
  batch.WriteRecord("NEW.DAT", 4, 1, "nnnn");
  batch.WriteRecord("C.DAT", 100, 20, "c");  // past the limit: the disk is full here
  const auto before = t.Snapshot();
  FileError error;
  {
    FileSizeLimit limit(1800);  // room for the intent file, not for C.DAT (2000 bytes)
    error = batch.Apply();
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(error.message.rfind("Schreibfehler: ", 0), 0u) << error.message;
  EXPECT_NE(error.message.find("C.DAT"), std::string::npos) << error.message;
  EXPECT_FALSE(error.dataUncertain);
  EXPECT_EQ(t.Snapshot(), before);  // A back, B there again, NEW.DAT and C.DAT gone, no intent file
}

TEST(WriteBatch, WhenPuttingBackFailsTooTheNextStartCompletesTheBatch) {
  TestMachine t;
  t.WriteFile("A.DAT", std::string(300, 'a'));
  WriteBatch batch(t.data);
  batch.WriteRecord("A.DAT", 10, 1, "xxxxxxxxxx");
  batch.WriteRecord("B.DAT", 100, 5, "b");
  // B.DAT cannot be written, and A.DAT cannot be put back.
  // Once B.DAT has failed, every write of A.DAT (its put-back) fails too.
  FileError error;
  {
    bool failed = false;
    FaultInjection disk(t.Dir(), [&](const FileCall& call) {
      if (!call.IsWrite()) return Fault{};
      if (call.file == "B.DAT") failed = true;
      return Fault{call.file == "B.DAT" || (failed && call.file == "A.DAT") ? EIO : 0};
    });
    error = batch.Apply();
  }
  ASSERT_TRUE(error);
  EXPECT_TRUE(error.dataUncertain);
  EXPECT_NE(error.message.find("B.DAT"), std::string::npos) << error.message;
  EXPECT_TRUE(t.Exists(std::string(kIntentFileName)));

  // The notice on the screen does not claim that nothing was stored.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ShowWriteFailure(t.console, error); }));
  EXPECT_EQ(t.console.Line(12, 12, 55), "Die Daten werden beim nächsten Start wiederhergestellt.");

  EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Completed);
  EXPECT_EQ(t.ReadFile("A.DAT"), "xxxxxxxxxx" + std::string(290, 'a'));
  EXPECT_EQ(t.ReadFile("B.DAT"), std::string(400, '\0') + "b" + std::string(99, '\0'));
  EXPECT_FALSE(t.Exists(std::string(kIntentFileName)));
}

}  // namespace
}  // namespace talkas::test

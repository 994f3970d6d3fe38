#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "datafiles/file_hash.h"
#include "datafiles/intent_file.h"
#include "datafiles/write_batch.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

IntentFile Sample() {
  IntentFile j;
  j.files = {{"VERW.DAT", true, 19, {{0, " 3     100      ", Sha256Of(" 3     100      "), Sha256Of(" 4     150      ")}}},
             {"NEU.DAT", false, 0, {}}};
  j.operations = {{OperationKind::Write, "VERW.DAT", 0, " 4     150      "},
                  {OperationKind::Write, "NEU.DAT", 10, "abc\0"s},
                  {OperationKind::Cut, "NEU.DAT", 12, ""}};
  j.action = "BUCHUNG";
  j.subject = 4;
  return j;
}

// The intent file as a batch of t's books writes it: their identity and their folder.
std::string OfTheBooks(const TestMachine& t, IntentFile j) {
  EXPECT_TRUE(WriteBatch::EnsureBooksIdentity(t.data));
  const std::string line = t.ReadFile(kBooksIdentityFileName);
  j.books.id = line.substr(line.find(' ') + 1, 32);
  struct stat st {};
  EXPECT_EQ(::stat(t.data.Root().c_str(), &st), 0);
  j.books.device = st.st_dev;
  j.books.inode = st.st_ino;
  return EncodeIntentFile(j);
}

TEST(IntentFile, ReadsBackOnlyWhenWhole) {
  const std::string bytes = EncodeIntentFile(Sample());
  ASSERT_EQ(DecodeIntentFile(bytes), Sample());
  // Torn at every length, or one byte changed anywhere: never taken for a whole intent file.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(DecodeIntentFile(bytes.substr(0, length))) << "cut to " << length;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(DecodeIntentFile(changed)) << "byte " << at;
  }
  EXPECT_FALSE(DecodeIntentFile(bytes + "x"));
}

TEST(IntentFile, NamesOutsideTheDataDirectoryAreNotTaken) {
  for (const char* name : {"../VERW.DAT", "/tmp/VERW.DAT", "..", ""}) {
    IntentFile j = Sample();
    j.files[0].file = name;
    j.operations[0].file = name;
    EXPECT_FALSE(DecodeIntentFile(EncodeIntentFile(j))) << name;
  }
}

TEST(IntentFile, KeepsOnlyTheBytesTheOperationsChange) {
  const std::vector<BatchOperation> ops = {{OperationKind::Write, "A.DAT", 2, "xx"},
                                           {OperationKind::Write, "A.DAT", 3, "yyy"},
                                           {OperationKind::Write, "B.DAT", 0, "zzzz"},
                                           {OperationKind::Write, "A.DAT", 20, "beyond the end"},
                                           {OperationKind::Cut, "A.DAT", 9, ""}};
  using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;
  EXPECT_EQ(RegionsChanged(ops, "A.DAT", 12), (Spans{{2, 6}, {9, 12}}));
  EXPECT_EQ(RegionsChanged({{OperationKind::Remove, "A.DAT", 0, ""}}, "A.DAT", 12), (Spans{{0, 12}}));
  EXPECT_EQ(RegionsChanged(ops, "C.DAT", 12), Spans{});
}

TEST(Recovery, ATornIntentFileIsDiscardedAndTouchesNoDataFile) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 3     100      92 ");
  const std::string whole = EncodeIntentFile(Sample());
  t.WriteFile(kIntentFileName, whole.substr(0, whole.size() - 1));
  const auto data = t.ReadFile("VERW.DAT");
  EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Discarded);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), data);
  EXPECT_FALSE(t.Exists("NEU.DAT"));
  EXPECT_FALSE(t.Exists(kIntentFileName));
  EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::None);
}

TEST(Recovery, AWholeIntentFileIsCompletedExactlyOnce) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 3     100      92 ");
  t.WriteFile(kIntentFileName, OfTheBooks(t, Sample()));
  EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Completed);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     150      92 ");
  EXPECT_EQ(t.ReadFile("NEU.DAT"), std::string(10, '\0') + "ab");
  EXPECT_FALSE(t.Exists(kIntentFileName));
  // Nothing is left to do; a booking made now is not overwritten by the old batch at the next start.
  WriteBatch batch(t.data);
  batch.WriteBytes("VERW.DAT", 0, " 5     160      ");
  ASSERT_FALSE(batch.Apply());
  EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::None);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 5     160      92 ");
}

TEST(Recovery, ABatchThatCannotBeCompletedIsPutBackOrTheIntentFileStays) {
  // The disk is still full for NEU.DAT: the batch is taken back instead, from the bytes it kept.
  TestMachine t;
  t.WriteFile("VERW.DAT", " 4     150      92 ");  // the first write had been made
  t.WriteFile(kIntentFileName, OfTheBooks(t, Sample()));
  {
    FaultInjection disk(t.Dir(), FaultInjection::FailWhere([](const FileCall& call) { return call.IsWrite() && call.file == "NEU.DAT"; }, ENOSPC));
    EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::PutBack);
  }
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 3     100      92 ");
  EXPECT_FALSE(t.Exists("NEU.DAT"));
  EXPECT_FALSE(t.Exists(kIntentFileName));

  // Neither works: the intent file stays, and the start says why.
  TestMachine u;
  u.WriteFile("VERW.DAT", " 4     150      92 ");
  u.WriteFile(kIntentFileName, OfTheBooks(u, Sample()));
  // No data file takes a byte more; the intent file could still be written.
  const auto full = FaultInjection::FailWhere(
      [](const FileCall& call) { return call.IsWrite() && call.file != kIntentFileName && !call.OfIdentity(); }, ENOSPC);
  WriteBatch::RecoveryResult result;
  {
    FaultInjection disk(u.Dir(), full);
    result = WriteBatch::Recover(u.data);
  }
  EXPECT_EQ(result.outcome, WriteBatch::Recovery::Failed);
  EXPECT_NE(result.error.message.find("VERW.DAT"), std::string::npos) << result.error.message;
  EXPECT_TRUE(u.Exists(kIntentFileName));
  // A batch on these books is refused rather than made on top of them.
  WriteBatch batch(u.data);
  batch.WriteBytes("VERW.DAT", 0, " 5     160      ");
  FileError refused;
  {
    FaultInjection disk(u.Dir(), full);
    refused = batch.Apply();
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(refused.dataUncertain);
  EXPECT_EQ(u.ReadFile("VERW.DAT"), " 4     150      92 ");
  EXPECT_TRUE(u.Exists(kIntentFileName));
}

TEST(Recovery, ABatchLeftByAFailedPutBackIsFinishedAndTheNextBatchIsRefused) {
  // The next batch was made from the half-written files: it must not be laid over the finished one.
  TestMachine t;
  t.WriteFile("VERW.DAT", " 4     150      92 ");
  t.WriteFile(kIntentFileName, OfTheBooks(t, Sample()));
  WriteBatch batch(t.data);
  batch.WriteBytes("VERW.DAT", 0, " 5     999      ");
  const FileError refused = batch.Apply();
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused.dataUncertain);
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     150      92 ");
  EXPECT_FALSE(t.Exists(kIntentFileName));
}

TEST(Recovery, AnIntentFileThatIsNotARegularFileStopsTheStart) {
  TestMachine t;
  std::filesystem::create_directory(t.data.PathOf(kIntentFileName));
  const auto result = WriteBatch::Recover(t.data);
  EXPECT_EQ(result.outcome, WriteBatch::Recovery::Failed);
  EXPECT_NE(result.error.message.find("talkas.journal"), std::string::npos) << result.error.message;
}

}  // namespace
}  // namespace talkas::test

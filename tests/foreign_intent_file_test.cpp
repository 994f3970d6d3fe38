// An intent file is carried out only over the books it was written for, and only while every region
// it names holds what the batch can have left there; a start says in one line what it did.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "datafiles/books_access.h"
#include "datafiles/intent_file.h"
#include "datafiles/write_batch.h"
#include "screen/recovery_report.h"
#include "support/fault_injection.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using Files = std::map<std::string, std::string>;

// The name a start gives to an intent file it refuses to carry out; the reports below end with it.
const std::string kSetAside = std::string(kIntentFileName) + ".fremd";

// A booking (number 17) whose writes fail and whose put-back fails too: its intent file stays over
// books that are still as they were, as a kill right after the intent file was written leaves them.
void LeaveBookingIntentFile(TestMachine& t, const std::string& cash = " 3     999      ") {
  // The text is 16 bytes long and goes to offset 0, so the batch covers exactly the first 16 bytes
  // of VERW.DAT.
  WriteBatch batch(t.data, t.system, "BUCHUNG");
  // The start's line names this number later: "Buchung Nr. 17".
  batch.NameBooking(17);
  batch.WriteBytes("VERW.DAT", 0, cash);
  // Every write and flush of a data file fails; the intent file, the books' identity and the folder's
  // flushes go through.
  FileError error;
  {
    FaultInjection disk(t.Dir(), FaultInjection::FailWhere(
                                     [](const FileCall& call) {
                                       // The intent file must be exempt, or nothing would be left
                                       // for a start to find. The rule hits every matching call
                                       // and not just the first, so the put-back fails like the
                                       // write before it.
                                       return call.AtTop() && call.file != kIntentFileName && !call.OfIdentity() &&
                                              (call.kind == FileCall::Kind::Write || call.kind == FileCall::Kind::Sync ||
                                               call.kind == FileCall::Kind::Cut);
                                     },
                                     EIO));
    error = batch.Apply();
  }
  // ASSERT macros need a function returning void and leave only that function; the calling test
  // itself goes on.
  ASSERT_TRUE(error.dataUncertain);
  ASSERT_TRUE(t.Exists(kIntentFileName));
}

// Takes the map by value, so the caller's snapshot stays whole. What remains are the files a
// refused intent file must leave byte for byte as they were.
Files WithoutIntentFile(Files files) {
  files.erase(std::string(kIntentFileName));
  files.erase(kSetAside);
  files.erase("talkas.lock");  // the start's own
  return files;
}

// One way to get an intent file that must be refused. plant runs on books that already hold two
// January bookings; reason is the middle part of the line the start reports.
struct BadIntentFile {
  const char* name;
  // Leaves in t an intent file that must not be carried out.
  std::function<void(TestMachine&)> plant;
  const char* reason;  // what the start's line says of it
};

const BadIntentFile kBadIntentFiles[] = {
    {"the intent file of a killed booking from other books, copied in",
     [](TestMachine& t) {
       TestMachine other;
       WriteTwoJanuaryBookings(other);
       LeaveBookingIntentFile(other);
       // These books need an identity of their own before the copy arrives, so that the file names
       // one identity and the folder holds another.
       ASSERT_TRUE(WriteBatch::EnsureBooksIdentity(t.data));
       t.WriteFile(kIntentFileName, other.ReadFile(kIntentFileName));
     },
     "gehört nicht zu diesen Büchern"},
    {"the books' own intent file, put back after a later write",
     [](TestMachine& t) {
       LeaveBookingIntentFile(t);
       // Recover finishes the batch and removes the file, so its bytes have to be saved first.
       const std::string old = t.ReadFile(kIntentFileName);
       ASSERT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Completed);
       WriteBatch deposit(t.data, t.system, "KASSE NEUTRAL EINZAHLUNG");
       deposit.WriteBytes("VERW.DAT", 0, " 3     1234     ");
       ASSERT_FALSE(deposit.Apply());
       // VERW.DAT now holds 1234 where the file knows only the amount before the booking and its
       // own 999. Carrying it out would undo the later deposit.
       t.WriteFile(kIntentFileName, old);
     },
     "VERW.DAT passt nicht dazu"},
    {"the books' own intent file over a region that holds neither its old nor its new bytes",
     [](TestMachine& t) {
       LeaveBookingIntentFile(t);
       std::string admin = t.ReadFile("VERW.DAT");
       // Bytes 6 to 8 lie inside the 16 bytes the batch covers, so the region matches neither the
       // old nor the new state.
       admin.replace(6, 3, "777");
       t.WriteFile("VERW.DAT", admin);
     },
     "VERW.DAT passt nicht dazu"},
    {"a whole intent file with an operation on a file it keeps no before-image of",
     [](TestMachine& t) {
       ASSERT_TRUE(WriteBatch::EnsureBooksIdentity(t.data));
       const std::string line = t.ReadFile(kBooksIdentityFileName);
       IntentFile j;
       // The id is the 32 characters after the first blank of the identity file. Together with the
       // folder's real device and inode it makes the file belong to these books, so that the
       // refusal can come only from its contents.
       j.books.id = line.substr(line.find(' ') + 1, 32);
       struct stat st {};
       ASSERT_EQ(::stat(t.data.Root().c_str(), &st), 0);
       j.books.device = st.st_dev;
       j.books.inode = st.st_ino;
       j.action = "BUCHUNG";
       const std::string admin = t.ReadFile("VERW.DAT");
       j.files = {{"VERW.DAT", true, static_cast<std::int64_t>(admin.size()), {}}};
       // Only VERW.DAT is listed with a before-image, so a write to ANDERE.DAT could not be put
       // back.
       j.operations = {{OperationKind::Write, "ANDERE.DAT", 0, "nicht aus diesen Buechern"}};
       t.WriteFile(kIntentFileName, EncodeIntentFile(j));
     },
     "nicht lesbar"},
};

TEST(ForeignIntentFile, NothingIsWrittenTheFileIsKeptUnderANewNameAndTheStartSaysSo) {
  for (const BadIntentFile& bad : kBadIntentFiles) {
    SCOPED_TRACE(bad.name);
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    bad.plant(t);
    // Taken after planting, since several of the plants change the books themselves.
    const Files before = t.Snapshot();
    const std::string planted = t.ReadFile(kIntentFileName);

    std::string refusal, report;
    {
      // TakeBooks stands for a program start. A refused intent file does not keep the user out:
      // the lock is still given, and the reason goes into report, not refusal.
      const auto lock = TakeBooks(t.data, refusal, &report);
      ASSERT_TRUE(lock) << refusal;
    }
    EXPECT_EQ(WithoutIntentFile(t.Snapshot()), WithoutIntentFile(before));
    EXPECT_FALSE(t.Exists(kIntentFileName));
    // The refused file is moved aside with its bytes unchanged, so nothing of it is lost.
    EXPECT_EQ(t.ReadFile(kSetAside), planted);
    EXPECT_FALSE(t.Exists("ANDERE.DAT"));
    EXPECT_EQ(report, Cp("talkas.journal " + std::string(bad.reason) + ": nicht ausgeführt, abgelegt als " + kSetAside + "."));
    // The next start finds nothing more to do.
    EXPECT_EQ(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::None);
  }
}

TEST(ForeignIntentFile, AnIntentFileBeyondTheLargestBatchIsNotReadAndNothingIsWritten) {
  for (const bool byItsHead : {false, true}) {
    SCOPED_TRACE(byItsHead ? "its head states more" : "the file is larger");
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    const auto path = t.data.PathOf(kIntentFileName);
    if (byItsHead) {
      std::string head = "TALKAS-JOURNAL-2";
      // Eight equal bytes read the same in either byte order, and 0x7f leaves the sign bit clear,
      // so the stated length is huge and positive however it is read. Only 100 bytes really
      // follow.
      for (int i = 0; i < 8; ++i) head += static_cast<char>(0x7f);
      t.WriteFile(kIntentFileName, head + std::string(100, 'x'));
    } else {
      t.WriteFile(kIntentFileName, "");
      // One byte over the limit, so the bound itself is tested and not just some very large file.
      std::filesystem::resize_file(path, kLargestIntentFile + 1);  // sparse
    }
    const Files before = byItsHead ? t.Snapshot() : Files{};  // a sparse file is not read here either
    const auto size = std::filesystem::file_size(path);
    const auto result = WriteBatch::Recover(t.data);
    // Unlike a foreign intent file, this one is not set aside: recovery fails, and the file keeps
    // its name and size.
    EXPECT_EQ(result.outcome, WriteBatch::Recovery::Failed);
    EXPECT_EQ(result.error.message, Cp("talkas.journal zu groß"));
    EXPECT_EQ(std::filesystem::file_size(path), size);
    if (byItsHead) {
      EXPECT_EQ(t.Snapshot(), before);
    }
  }
}

TEST(RecoveryReport, TheStartSaysInOneLineWhetherTheInterruptedActionWasFinishedOrDropped) {
  struct Case {
    const char* name;
    bool diskStaysFull;
    const char* line;
  };
  const Case cases[] = {
      {"carried out", false, "Die unterbrochene Buchung Nr. 17 wurde vervollständigt."},
      {"put back", true, "Die unterbrochene Buchung Nr. 17 wurde verworfen; bitte neu eingeben."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    const std::string admin = t.ReadFile("VERW.DAT");
    LeaveBookingIntentFile(t);
    std::string refusal, report;
    {
      // Optional, because only one case has a fault. The reset below ends it before the books are
      // read again.
      std::optional<FaultInjection> full;
      // Only writes to PROTOKOLL.LOG fail. That is enough to keep the batch from being completed,
      // so recovery puts the old bytes back instead; without the fault it carries the booking
      // through.
      if (c.diskStaysFull)
        full.emplace(t.Dir(), FaultInjection::FailWhere(
                                  [](const FileCall& call) { return call.IsWrite() && call.file == "PROTOKOLL.LOG"; }, ENOSPC));
      const auto lock = TakeBooks(t.data, refusal, &report);
      full.reset();
      ASSERT_TRUE(lock) << refusal;
    }
    EXPECT_EQ(report, Cp(c.line));
    // The first 16 bytes show which way it went: the new cash text after completion, the bytes
    // from before the booking after the put-back.
    EXPECT_EQ(t.ReadFile("VERW.DAT").substr(0, 16), c.diskStaysFull ? admin.substr(0, 16) : " 3     999      ");
    // ShowRecoveryReport waits for a key, so one has to be queued before the call.
    t.console.Press("x");
    ShowRecoveryReport(t.console, report);
    // report holds one byte per character, so its size is the number of columns; c.line would
    // count an ä twice in UTF-8.
    EXPECT_EQ(t.console.Line(10, 3, static_cast<int>(report.size())), c.line);
  }
}

}  // namespace
}  // namespace talkas::test

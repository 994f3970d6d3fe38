// Every action that writes, cut off at every step that changes the disk (the process ends before the
// step, or the step is a torn write and the process ends), and with the disk failing from every step
// on: after the next start's recovery the files are, byte for byte, what they were before the action
// or what they are after it. The recovery itself is cut off at each of its steps too.
//
// An action is one row of kActions: its books, its keys up to its last confirmation, and the dialog
// that runs it (a closing: a row whose run calls RunMonthClosing or RunYearClosing). An action of
// more than one batch may also end between them: each batch's result counts as a sound state. Every
// action today is one batch; the year closing runs its archive script before its batch, while the
// old year is still whole (here the archive is made before, and the closing only checks it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "closing/closing_program.h"
#include "datafiles/change_log.h"
#include "datafiles/write_batch.h"
#include "main/admin/new_start.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/cash_count.h"
#include "main/bookings/cash_deposit.h"
#include "platform/file_calls.h"
#include "support/booking_fixture.h"
#include "support/fault_injection.h"
#include "support/power_cut.h"
#include "support/test_machine.h"
#include "support/year_change_script.h"

namespace talkas::test {
namespace {

using Files = std::map<std::string, std::string>;

struct Action {
  const char* name;
  // Writes the books and presses the keys up to the last confirmation of the action, no further: the
  // dialog then waits for a key, with the failure notice on the screen when the batch failed.
  void (*prepare)(TestMachine&);
  void (*run)(Machine&);
  // The write batches an undisturbed run applies: a state between two batches counts as sound only
  // where the action is meant to leave it, so an action that is split by mistake shows.
  std::size_t batches = 1;
  // The batch removes files that were there: they are moved into the holding folder, not copied.
  bool movesAside = false;
};

// The books of a year in use besides: the company, January's opening balance, a file of another case
// and things in the folder that are not books.
void WriteMoreBooks(TestMachine& t) {
  WriteTwoJanuaryBookings(t);
  t.WriteFile("FIRMA.DAT", Field("MUSTER GMBH", 20) + std::string(180, ' '));
  t.WriteFile("BESTAND.DAT", Field(" 400", 16));
  t.WriteFile("buchfeb.dat", BookingHeaderBytes(" 0"));
  t.WriteFile("notes.txt", "Notizen");
}

const Action kActions[] = {
    {"booking",
     [](TestMachine& t) {
       WriteTwoJanuaryBookings(t);
       t.console.Press(keys::Return);  // January
       PressBookingKeys(t, {.accountDowns = 1, .amount = "2500"});
       t.console.Press("j");  // Buchung O.K.
     },
     [](Machine& m) { EnterBooking(m); }},
    {"change of the amount and the account",
     [](TestMachine& t) {
       WriteTwoJanuaryBookings(t);
       PressChangeOfTheFirstJanuaryBooking(t);
     },
     [](Machine& m) { ChangeBooking(m); }},
    {"cash deposit",
     [](TestMachine& t) {
       WriteTwoJanuaryBookings(t);
       PressNeutralKeys(t, {.amount = "5000"});
     },
     [](Machine& m) { DepositCash(m); }},
    {"cash withdrawal",
     [](TestMachine& t) {
       WriteTwoJanuaryBookings(t);
       PressNeutralKeys(t, {.kind = 2, .amount = "50000"});
     },
     [](Machine& m) { DepositCash(m); }},
    {"cash count",
     [](TestMachine& t) {
       WriteTwoJanuaryBookings(t);
       t.console.Type("12");
       t.console.Press(keys::Return, 16);
       t.console.Press("j");  // Eingabe O.K.
     },
     [](Machine& m) { CountCash(m); }},
    {"new start",
     [](TestMachine& t) {
       WriteMoreBooks(t);
       t.console.Type("KOBALT");
       t.console.Type("123456");
       t.console.Press({keys::Return, "j"});
       t.console.Type("93");
       t.console.Press({keys::Return, "j"});
     },
     [](Machine& m) { NewStart(m); },
     1,
     true},
    {"month closing",
     [](TestMachine& t) {
       WriteMoreBooks(t);
       t.console.Press({keys::Return, "j"});  // January, Sind Sie sicher
       t.console.Press({"x", "x"});           // the two screens of totals
     },
     [](Machine& m) { RunMonthClosing(m); }},
    {"year closing",
     [](TestMachine& t) {
       WriteClosedYearOfTwoBookings(t);
       // The archive of 92 made by an earlier run that was broken off: the closing checks it and goes on.
       // Its mark and the log carry the clock's time, which each preparation leaves the same.
       EXPECT_EQ(RunYearChangeScript(t.Dir()), 0);
       std::filesystem::remove(t.data.PathOf("wechsel.log"));
       std::filesystem::remove(t.data.PathOf("JAHR1992/ARCHIV.TXT"));
       t.WriteFile("JAHR1992/ARCHIV.TXT", "JAHR 1992\nABSCHLUSS 2026-12-22 09:15:00\n");
       t.console.Press("j");  // Sind Sie sicher
       t.console.Type("93");
       t.console.Press({keys::Return, "j"});
       t.console.Press({"n", "j"});  // the first account dropped, the second kept
     },
     [](Machine& m) { RunYearClosing(m); },
     1,
     true},
};

Files Before(const Action& action) {
  TestMachine t;
  action.prepare(t);
  return t.Snapshot();
}

// The calls that change the disk which the tests below cut at, fail or tear: those of the batches
// and their recovery. The books' identity, written aside and renamed with the first batch, is left
// out: a temporary of it left by a cut is no part of the books.
bool IsStep(const FileCall& call) { return !call.OfIdentity(); }

// The books an undisturbed run leaves after each of its batches (the last is the state after the
// action; an action of two batches, such as a year closing around its script, also leaves the one
// between them), and the number of disk steps it took.
struct UndisturbedRun {
  std::vector<Files> states;
  int steps = 0;
  std::vector<FileCall> calls;  // each step, in order
  const Files& after() const { return states.back(); }
};

bool IsIntentFileRemoval(const FileCall& call) {
  return call.kind == FileCall::Kind::Remove && call.file == kIntentFileName;
}

UndisturbedRun Undisturbed(const Action& action) {
  TestMachine t;
  action.prepare(t);
  UndisturbedRun run;
  {
    FaultInjection watch(t.Dir(), [&](const FileCall& call) {
      if (!IsStep(call)) return Fault{};
      ++run.steps;
      run.calls.push_back(call);
      if (IsIntentFileRemoval(call)) {
        Files now = t.Snapshot();
        now.erase(std::string(kIntentFileName));
        // The files the batch removed wait in the holding folder until the intent file has gone.
        std::erase_if(now, [](const auto& file) { return file.first.starts_with(std::string(kHoldingFolderName) + "/"); });
        run.states.push_back(now);
      }
      return Fault{};
    });
    RunUntilKeysRunOut([&] { action.run(t); });
  }
  EXPECT_EQ(run.states.size(), action.batches);
  EXPECT_EQ(run.states.back(), t.Snapshot());
  // Every step of the move aside is one the tests below cut at.
  const std::string held = std::string(kHoldingFolderName) + "/";
  const auto drops = std::count_if(run.calls.begin(), run.calls.end(), [&](const FileCall& call) {
    return call.kind == FileCall::Kind::Remove && call.file.starts_with(held);
  });
  EXPECT_EQ(drops > 0, action.movesAside);
  return run;
}

constexpr int kCutOff = 77;

// Runs f in a child process that the rule may end; true when the rule ended it, false when f ran through.
bool CutOffInChild(const std::function<void()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    f();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  return WIFEXITED(status) && WEXITSTATUS(status) == kCutOff;
}

enum class Cut { BeforeStep, TornWrite };

// In the child: the process ends before step k, or step k writes half its bytes and the process ends.
FaultInjection::Rule CutOffAtStep(int k, Cut how) {
  auto count = std::make_shared<int>(0);
  return [=](const FileCall& call) {
    if (!IsStep(call)) return Fault{};
    ++*count;
    if (*count > k) ::_exit(kCutOff);  // right after the torn write
    if (*count < k) return Fault{};
    if (how == Cut::BeforeStep) ::_exit(kCutOff);
    return Fault{EIO, call.bytes / 2};
  };
}

std::string Describe(const Files& files) {
  std::string text;
  for (const auto& [name, bytes] : files) text += name + " (" + std::to_string(bytes.size()) + " bytes) ";
  return text;
}

// The books are as before the action or as one of its batches left them.
void ExpectBeforeOrAfter(const TestMachine& t, const Files& before, const UndisturbedRun& run) {
  const Files now = t.Snapshot();
  EXPECT_TRUE(now == before || std::find(run.states.begin(), run.states.end(), now) != run.states.end())
      << Describe(now);
  EXPECT_FALSE(t.Exists(kIntentFileName));
  // No file lost in the holding folder: what a batch moved aside is back, or gone with the batch.
  std::error_code ec;
  EXPECT_TRUE(!t.Exists(kHoldingFolderName) || std::filesystem::is_empty(t.data.PathOf(kHoldingFolderName), ec));
  // The change log has no entry of the action, or one whole entry for each batch that was applied,
  // and the data files are what its last entries wrote.
  const auto entries = [](const Files& files) {
    const auto log = files.find(std::string(kChangeLogFileName));
    return log == files.end() ? 0u : CheckChangeLogBytes(log->second).entries.size();
  };
  const auto state = std::find(run.states.begin(), run.states.end(), now);
  const std::size_t applied = state == run.states.end() ? 0u : static_cast<std::size_t>(state - run.states.begin()) + 1;
  // Books without a log get a baseline entry with their first applied batch; until then the check
  // finds the log missing.
  const bool baseline = !before.contains(std::string(kChangeLogFileName));
  const ChangeLogCheck log = CheckChangeLog(t.data);
  EXPECT_EQ(log.whole, !baseline || applied > 0) << log.reason;
  EXPECT_EQ(log.entries.size(), entries(before) + applied + (baseline && applied > 0 ? 1 : 0));
  EXPECT_EQ(log.baseline, baseline && applied > 0);
}

TEST(CrashInjection, EveryActionCutOffAtEveryStepIsWholeOrNotAtAllAfterTheNextStart) {
  for (const Action& action : kActions) {
    SCOPED_TRACE(action.name);
    const Files before = Before(action);
    const UndisturbedRun run = Undisturbed(action);
    const int steps = run.steps;
    const Files& after = run.after();
    ASSERT_NE(before, after);
    ASSERT_GT(steps, 4);
    bool sawBefore = false, sawAfter = false;
    for (int k = 1; k <= steps; ++k) {
      for (Cut how : {Cut::BeforeStep, Cut::TornWrite}) {
        if (how == Cut::TornWrite && !run.calls[static_cast<std::size_t>(k - 1)].IsWrite()) continue;  // tear only writes
        SCOPED_TRACE("step " + std::to_string(k) + (how == Cut::TornWrite ? " torn" : " cut off before"));
        TestMachine t;
        action.prepare(t);
        ASSERT_TRUE(CutOffInChild([&] {
          FaultInjection cut(t.Dir(), CutOffAtStep(k, how));
          RunUntilKeysRunOut([&] { action.run(t); });
        }));
        EXPECT_NE(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Failed);
        ExpectBeforeOrAfter(t, before, run);
        sawBefore = sawBefore || t.Snapshot() == before;
        sawAfter = sawAfter || t.Snapshot() == after;
      }
    }
    // Cut off early the action is lost, cut off late it is completed: both ends are reached.
    EXPECT_TRUE(sawBefore && sawAfter);
  }
}

// The folder `to` holds exactly what `from` holds, `to` itself staying the same folder.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const auto& entry : std::filesystem::directory_iterator(to)) std::filesystem::remove_all(entry.path());
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

TEST(CrashInjection, ARecoveryCutOffAtEveryStepIsTakenUpAgainByTheNextStart) {
  for (const Action& action : kActions) {
    SCOPED_TRACE(action.name);
    const Files before = Before(action);
    const UndisturbedRun run = Undisturbed(action);
    const int steps = run.steps;
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE("action cut off before step " + std::to_string(k));
      // The books the action leaves when cut off before step k, the start of every recovery below.
      TestMachine cut;
      action.prepare(cut);
      ASSERT_TRUE(CutOffInChild([&] {
        FaultInjection cutOff(cut.Dir(), CutOffAtStep(k, Cut::BeforeStep));
        RunUntilKeysRunOut([&] { action.run(cut); });
      }));
      // Each recovery starts from a copy of those books laid back into the same folder: the intent file
      // belongs to the folder it was written in, and a copy elsewhere is other books.
      TestMachine saved;
      CopyFolder(cut.data.Root(), saved.data.Root());
      for (int j = 1;; ++j) {
        SCOPED_TRACE("recovery before its step " + std::to_string(j));
        TestMachine& t = cut;
        CopyFolder(saved.data.Root(), t.data.Root());
        const bool recoveryCutOff = CutOffInChild([&] {
          FaultInjection cutOff(t.Dir(), CutOffAtStep(j, Cut::BeforeStep));
          WriteBatch::Recover(t.data);
        });
        EXPECT_NE(WriteBatch::Recover(t.data).outcome, WriteBatch::Recovery::Failed);
        ExpectBeforeOrAfter(t, before, run);
        if (!recoveryCutOff) break;  // the recovery had fewer steps than j
      }
    }
  }
}

// What the failure notice says (row 12 of its box), or "" when the action reported no failure.
std::string Notice(const TestMachine& t) {
  if (t.console.Line(10, 12, 32) != "FEHLER BEIM SCHREIBEN DER DATEN!") return "";
  std::string line = t.console.Line(12, 12, 56);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

const std::string kNotStored = "Die Eingabe wurde nicht gespeichert.";
const std::string kRestoredAtNextStart = "Die Daten werden beim nächsten Start wiederhergestellt.";

TEST(FailedWrites, FromEveryStepOnOrAtOneStepOnlyTheMessageSaysWhatHappened) {
  for (const Action& action : kActions) {
    SCOPED_TRACE(action.name);
    const Files before = Before(action);
    const UndisturbedRun run = Undisturbed(action);
    const int steps = run.steps;
    const Files& after = run.after();
    std::map<std::string, int> notices;
    for (int k = 1; k <= steps + 1; ++k) {
      for (bool staysFull : {true, false}) {
        for (int error : {ENOSPC, EIO}) {
          SCOPED_TRACE("failing " + std::string(staysFull ? "from" : "only at") + " step " + std::to_string(k) +
                       " with " + std::to_string(error));
          TestMachine t;
          action.prepare(t);
          int count = 0;
          {
            FaultInjection disk(t.Dir(), [&](const FileCall& call) {
              if (!IsStep(call)) return Fault{};
              ++count;
              const bool fails = staysFull ? count >= k : count == k;
              return fails ? Fault{error, call.bytes / 2} : Fault{};
            });
            RunUntilKeysRunOut([&] { action.run(t); });
          }
          const std::string notice = Notice(t);
          ++notices[notice];
          if (notice.empty()) {
            // Reported as done: it is, at the latest once the next start has run.
            WriteBatch::Recover(t.data);
            EXPECT_EQ(t.Snapshot(), after);
          } else if (notice == kNotStored) {
            EXPECT_EQ(t.Snapshot(), before);
          } else {
            ASSERT_EQ(notice, kRestoredAtNextStart);
            EXPECT_TRUE(t.Exists(kIntentFileName));
            const auto outcome = WriteBatch::Recover(t.data).outcome;
            // A torn intent file (its removal failed too) is discarded: no data file was touched then.
            EXPECT_NE(outcome, WriteBatch::Recovery::Failed);
            EXPECT_NE(outcome, WriteBatch::Recovery::None);
            ExpectBeforeOrAfter(t, before, run);
          }
          // A single failure is always put right at once.
          if (!staysFull) {
            EXPECT_NE(notice, kRestoredAtNextStart);
          }
        }
      }
    }
    EXPECT_GT(notices[""], 0);
    EXPECT_GT(notices[kNotStored], 0);
    EXPECT_GT(notices[kRestoredAtNextStart], 0);
  }
}


// Power cuts: every file call of an action is recorded through the table of file calls; at every
// point of it the disk is built as a power cut may leave it (what was flushed, and any part of what
// was not), the next start's recovery runs on it, and the books must be as before the action or as
// one of its batches left them. The flushes may fail too, each once: a failed flush must never be
// taken for done.
// A test of a row names it by its name.
[[maybe_unused]] void PrintTo(const Action& action, std::ostream* out) { *out << action.name; }

namespace power_cut {

// What an action did to the disk, and what it left.
// The books of a folder: its files without the books' identity (random, made with the first batch)
// and the identity's temporary, which hold no money, and without the files of a batch's holding
// folder, which the next start deletes when no intent file needs them.
Files BooksOf(Files files) {
  const std::string identity(kBooksIdentityFileName);
  files.erase(identity);
  files.erase(identity + ".neu");
  const std::string held = std::string(kHoldingFolderName) + "/";
  std::erase_if(files, [&](const auto& file) { return file.first.starts_with(held); });
  return files;
}

struct Recorded {
  // The folder the action ran in: an intent file is carried out only in the folder of its books.
  std::unique_ptr<TestMachine> machine;
  std::unique_ptr<CallRecording> calls;
  Files after;
};

Recorded Record(const Action& action, int failingFlush = 0) {
  Recorded run;
  run.machine = std::make_unique<TestMachine>();
  TestMachine& t = *run.machine;
  action.prepare(t);
  run.calls = std::make_unique<CallRecording>(t.Dir());
  run.calls->FailFlush(failingFlush);
  RunUntilKeysRunOut([&] { action.run(t); });
  run.calls->Stop();
  run.after = ReadFolder(t.Dir());
  // The events are the whole story of the disk: no write went past the table.
  EXPECT_TRUE(run.calls->Untracked().empty()) << run.calls->Untracked().front();
  EXPECT_EQ(run.calls->Complete(), run.after);
  run.after = BooksOf(run.after);
  return run;
}

bool IsIntentFile(const DiskEvent& e) { return e.folder == 0 && e.name == kIntentFileName; }

// The books each batch of the run left: the folder when its intent file went.
std::vector<Files> BatchStates(const CallRecording& calls) {
  std::vector<Files> states;
  for (std::size_t i = 0; i < calls.Events().size(); ++i)
    if (calls.Events()[i].kind == DiskEvent::Kind::Remove && IsIntentFile(calls.Events()[i]))
      states.push_back(BooksOf(calls.Complete(i + 1)));
  return states;
}

std::string Differences(const Files& from, const Files& to) {
  std::string text;
  for (const auto& [name, bytes] : to) {
    const auto was = from.find(name);
    if (was == from.end()) text += " +" + name;
    else if (was->second != bytes) text += " ~" + name;
  }
  for (const auto& [name, bytes] : from)
    if (!to.contains(name)) text += " -" + name;
  return text.empty() ? " none" : text;
}

std::string Story(const CallRecording& calls) {
  std::string text;
  for (std::size_t i = 0; i < calls.Events().size(); ++i) text += "\n  " + std::to_string(i + 1) + ": " + calls.Describe(i);
  return text;
}

// The books after the next start on a disk, each disk recovered once, laid out in the folder the
// action ran in.
class NextStart {
 public:
  explicit NextStart(TestMachine& folder) : scratch_(folder) {}
  struct Result {
    Files books;
    WriteBatch::Recovery outcome = WriteBatch::Recovery::None;
  };
  const Result& On(const Files& disk) {
    auto found = done_.find(disk);
    if (found != done_.end()) return found->second;
    Result result{BooksOf(disk)};
    if (disk.contains(std::string(kIntentFileName))) {
      FillFolder(scratch_.Dir(), disk);
      // The scratch folder's own flushes do not matter, and they are what would take the time.
      const FileCalls system = Calls();
      Calls().fsync = [](int) { return 0; };
      result.outcome = WriteBatch::Recover(scratch_.data).outcome;
      Calls() = system;
      result.books = BooksOf(ReadFolder(scratch_.Dir()));
    }
    return done_.emplace(disk, std::move(result)).first->second;
  }

 private:
  TestMachine& scratch_;
  std::map<Files, Result> done_;
};

// What the power cuts of a run came to.
struct Cuts {
  int disks = 0;      // different disks that a power cut may leave
  int recovered = 0;  // of them with an intent file for the next start
  int before = 0;     // that ended as before the action
  int after = 0;      // that ended as after it
};

// A power cut after any event of the run, with any of the disks it may leave, gives one of the sound
// books after the next start. Reports the first few cuts that do not.
Cuts ExpectBeforeOrAfterAtEveryCut(const CallRecording& calls, const std::vector<Files>& sound, NextStart& next) {
  Cuts cuts;
  int failures = 0;
  for (std::size_t cut = 0; cut <= calls.Events().size() && failures < 3; ++cut) {
    for (const Files& disk : calls.AfterPowerCut(cut)) {
      const NextStart::Result& start = next.On(disk);
      ++cuts.disks;
      cuts.recovered += disk.contains(std::string(kIntentFileName)) ? 1 : 0;
      cuts.before += start.books == sound.front() ? 1 : 0;
      cuts.after += start.books == sound.back() ? 1 : 0;
      if (start.outcome != WriteBatch::Recovery::Failed &&
          std::find(sound.begin(), sound.end(), start.books) != sound.end())
        continue;
      ++failures;
      ADD_FAILURE() << "power cut after event " << cut << " (" << (cut ? calls.Describe(cut - 1) : "none")
                    << "): after the next start the books differ from before in" << Differences(sound.front(), start.books)
                    << " and from after in" << Differences(sound.back(), start.books) << "\nThe run:" << Story(calls);
      break;
    }
  }
  return cuts;
}

class PowerCut : public ::testing::TestWithParam<Action> {};


TEST_P(PowerCut, AtEveryPointTheBooksAreBeforeOrAfterAndWhatWasStoredStays) {
  const Action& action = GetParam();
  std::vector<Files> sound{Before(action)};
  const Recorded run = Record(action);
  const std::vector<Files> batches = BatchStates(*run.calls);
  ASSERT_EQ(batches.size(), action.batches);
  ASSERT_EQ(batches.back(), run.after);
  ASSERT_NE(sound.front(), run.after);
  sound.insert(sound.end(), batches.begin(), batches.end());
  NextStart next(*run.machine);
  const Cuts cuts = ExpectBeforeOrAfterAtEveryCut(*run.calls, sound, next);
  // Cut early the action is lost, cut late the next start completes it.
  EXPECT_GT(cuts.before, 0);
  EXPECT_GT(cuts.after, 0);
  EXPECT_GT(cuts.recovered, 0);
  std::printf("%d disks after a power cut, %d with an intent file\n", cuts.disks, cuts.recovered);
  // The action has ended and said so: a power cut now takes nothing of it away.
  EXPECT_EQ(next.On(run.calls->Flushed(run.calls->Events().size())).books, run.after);
}

TEST_P(PowerCut, AFlushThatFailsIsNeverTakenForDone) {
  const Action& action = GetParam();
  std::vector<Files> sound{Before(action)};
  const Recorded undisturbed = Record(action);
  const std::vector<Files> batches = BatchStates(*undisturbed.calls);
  sound.insert(sound.end(), batches.begin(), batches.end());
  ASSERT_GT(undisturbed.calls->Flushes(), 2);
  for (int failing = 1; failing <= undisturbed.calls->Flushes(); ++failing) {
    SCOPED_TRACE("flush " + std::to_string(failing) + " fails");
    const Recorded run = Record(action, failing);
    NextStart next(*run.machine);
    ExpectBeforeOrAfterAtEveryCut(*run.calls, sound, next);
    // Whatever the program left and said, a power cut after its end changes nothing of it.
    EXPECT_EQ(next.On(run.calls->Flushed(run.calls->Events().size())).books, next.On(run.after).books);
  }
}

// The order that makes the intent file work, read off the calls of an undisturbed run: the intent
// file is whole on the disk, with its name, before any other file is touched; every file a batch
// writes is flushed before its intent file goes; every name created, removed or renamed is flushed
// with its folder before that too, and the intent file's own removal after it. What an action writes
// outside its batches (none does today) is flushed before the action ends.
TEST_P(PowerCut, EachFileIsFlushedBeforeTheIntentFileGoesAndEachFolderAfterEachChangeOfAName) {
  const Action& action = GetParam();
  const Recorded run = Record(action);
  const CallRecording& calls = *run.calls;
  const std::vector<DiskEvent>& events = calls.Events();
  using Kind = DiskEvent::Kind;
  const auto isIntent = [&](std::size_t j, Kind kind) { return events[j].kind == kind && IsIntentFile(events[j]); };
  // Where the next event of the kind on the node is, searching [from, to); none: SIZE_MAX.
  const auto next = [&](Kind kind, int node, std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j)
      if (events[j].kind == kind && events[j].node == node) return j;
    return SIZE_MAX;
  };
  // For each event, what it must be on the disk by: the removal of its batch's intent file, or the end.
  std::vector<std::size_t> due(events.size(), events.size());
  std::size_t batches = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!isIntent(i, Kind::Create)) continue;
    ++batches;
    const int intent = events[i].node;
    std::size_t removal = i + 1;
    while (removal < events.size() && !isIntent(removal, Kind::Remove)) ++removal;
    ASSERT_LT(removal, events.size()) << "the intent file of the batch from event " << i + 1 << " stays";
    SCOPED_TRACE("the batch of events " + std::to_string(i + 1) + " to " + std::to_string(removal + 1));
    std::fill(due.begin() + static_cast<std::ptrdiff_t>(i), due.begin() + static_cast<std::ptrdiff_t>(removal), removal);
    std::size_t firstOther = i + 1;
    while (firstOther < removal && (events[firstOther].node == intent || events[firstOther].kind == Kind::FolderSync)) ++firstOther;
    std::size_t written = i;
    for (std::size_t j = i; j < firstOther; ++j)
      if (events[j].kind == Kind::Write) written = j;
    EXPECT_NE(next(Kind::FileSync, intent, written, firstOther), SIZE_MAX)
        << "the intent file is not flushed before " << calls.Describe(firstOther);
    EXPECT_NE(next(Kind::FolderSync, 0, i, firstOther), SIZE_MAX)
        << "the intent file's name is not flushed before " << calls.Describe(firstOther);
    std::size_t following = removal + 1;
    while (following < events.size() && !isIntent(following, Kind::Create)) ++following;
    EXPECT_NE(next(Kind::FolderSync, 0, removal, following), SIZE_MAX) << "the intent file's removal is not flushed";
    due[removal] = following;
  }
  EXPECT_EQ(batches, action.batches);
  for (std::size_t j = 0; j < events.size(); ++j) {
    const DiskEvent& e = events[j];
    if (IsIntentFile(e)) continue;  // its name's flushes are checked above
    // The files a batch held aside are deleted once its intent file is gone; a power cut that keeps
    // them leaves them to the next start, which deletes them.
    if (e.kind == Kind::Remove && (calls.NameOf(e.folder) == std::string(kHoldingFolderName) + "/" ||
                                   (e.folder == 0 && e.name == kHoldingFolderName)))
      continue;
    if (e.kind == Kind::Write || e.kind == Kind::Cut) {
      std::size_t last = j;
      for (std::size_t k = j; k < due[j]; ++k)
        if ((events[k].kind == Kind::Write || events[k].kind == Kind::Cut) && events[k].node == e.node) last = k;
      EXPECT_NE(next(Kind::FileSync, e.node, last, due[j]), SIZE_MAX)
          << calls.NameOf(e.node) << " is not flushed after its last write (event " << last + 1 << ") in time";
    } else if (e.kind == Kind::Create || e.kind == Kind::CreateFolder || e.kind == Kind::Remove || e.kind == Kind::Rename) {
      EXPECT_NE(next(Kind::FolderSync, e.folder, j, due[j]), SIZE_MAX)
          << calls.Describe(j) << " (event " << j + 1 << ") is not flushed with its folder in time";
      if (e.kind == Kind::Rename && e.toFolder != e.folder) {
        EXPECT_NE(next(Kind::FolderSync, e.toFolder, j, due[j]), SIZE_MAX) << calls.Describe(j);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAction, PowerCut, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<Action>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace power_cut

}  // namespace
}  // namespace talkas::test

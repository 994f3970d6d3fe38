// The monthly journal of a full month (99,999 bookings on 999 accounts), whole and by account, against
// its floor in the same run: the same rows formatted in fixed point and written by a small program of
// its own (journal_floor.cpp). Both run as child processes, taken in turn, each file written and synced;
// the time is the wall time from fork to exit, the memory the child's peak resident set (getrusage of
// the child, started by the small launcher bench/peak_rss.cpp). Fails when the journal takes more than twice its floor or its peak reaches 16 MB.
#include <benchmark/benchmark.h>

#include "child_run.h"
#include "generated_books.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/closing_files.h"
#include "datafiles/write_batch.h"

#if defined(TALKAS_JOURNAL_FLOOR) && defined(TALKAS_JOURNAL_RUN)

namespace talkas {
namespace {

constexpr double kMostTimesTheFloor = 2.0;
constexpr double kMostPeakMegabytes = 16.0;

// January at the limits: VERW.DAT, BESTAND.DAT, KONTO.DAT and BUCHJAN.DAT, written in one batch.
class FullMonth {
 public:
  FullMonth() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasse-stream-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_.emplace(pattern);
    WriteBatch batch(*dir_);
    AdminRecord admin{bench::kBookings, Money::Pfennig(1234550), "92 "};
    batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, admin.Encode());
    batch.WriteRecord(kOpeningBalanceFileName, kOpeningBalanceRecordLength, 1,
                      OpeningBalanceRecord{Money::Dm(1000)}.Encode());
    batch.WriteBytes(kAccountFileName, 0, bench::LimitAccountFile());
    batch.WriteBytes("BUCHJAN.DAT", 0, bench::LimitBookingFile(true));
    if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
  }
  ~FullMonth() { std::filesystem::remove_all(dir_->Root()); }
  const DataDirectory& dir() const { return *dir_; }

 private:
  std::optional<DataDirectory> dir_;
};

const FullMonth& Month() {
  static const FullMonth month;
  return month;
}

ChildRun RunChild(const std::vector<std::string>& arguments) {
  const ChildRun run = RunMeasured(arguments, std::filesystem::current_path());
  if (run.status != 0) throw std::runtime_error(arguments[0] + " failed");
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_JournalAgainstItsFloor(benchmark::State& state, const char* mode) {
  const DataDirectory& dir = Month().dir();
  const std::string root = dir.Root().string();
  const std::string floorOut = (dir.Root() / "floor.txt").string();
  auto floorRun = [&] { return RunChild({TALKAS_JOURNAL_FLOOR, root, mode, floorOut}); };
  auto journalRun = [&] {
    const ChildRun run = RunChild({TALKAS_JOURNAL_RUN, root, mode});
    std::filesystem::remove_all(dir.PathOf("DRUCK"));
    return run;
  };
  floorRun();  // the books into the page cache, the programs loaded once
  journalRun();
  std::vector<double> floorTimes, journalTimes;
  double floorPeak = 0, journalPeak = 0;
  for (auto _ : state) {
    const ChildRun f = floorRun();
    const ChildRun j = journalRun();
    floorTimes.push_back(f.seconds);
    journalTimes.push_back(j.seconds);
    floorPeak = std::max(floorPeak, f.PeakMegabytes());
    journalPeak = std::max(journalPeak, j.PeakMegabytes());
  }
  const double ratio = Median(journalTimes) / Median(floorTimes);
  state.counters["journal_ms"] = Median(journalTimes) * 1000;
  state.counters["floor_ms"] = Median(floorTimes) * 1000;
  state.counters["ratio"] = ratio;
  state.counters["journal_peak_MB"] = journalPeak;
  state.counters["floor_peak_MB"] = floorPeak;
  if (ratio > kMostTimesTheFloor)
    state.SkipWithError(("the journal takes " + std::to_string(ratio) + " times its floor").c_str());
  else if (journalPeak >= kMostPeakMegabytes)
    state.SkipWithError(("the journal's peak is " + std::to_string(journalPeak) + " MB").c_str());
}
BENCHMARK_CAPTURE(BM_JournalAgainstItsFloor, WholeMonth, "month")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_JournalAgainstItsFloor, ByAccount, "konten")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();

}  // namespace
}  // namespace talkas

#endif

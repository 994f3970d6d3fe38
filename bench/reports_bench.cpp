// How fast the monthly journal is over a full month: 99,999 bookings on 999 accounts, each mode read
// from the files and printed into memory. The sorted journal must stay within twice the time of the
// whole-month journal: it sorts the bookings to their accounts in one pass instead of one pass per
// account.
#include <benchmark/benchmark.h>

#include "generated_books.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/write_batch.h"
#include "main/reports/monthly_journal.h"
#include "platform/testing/test_doubles.h"

namespace talkas {
namespace {

using bench::kBookings;
using bench::AccountName;


// The months of the growth benchmark: an eighth, a quarter, half and all of the full month.
struct GrowthMonth {
  int month;
  int bookings;
};
constexpr GrowthMonth kGrowthMonths[] = {{2, 12500}, {3, 25000}, {4, 50000}, {1, kBookings}};

// January of a generated year: VERW.DAT, BESTAND.DAT, KONTO.DAT and BUCHJAN.DAT, and the smaller
// months of the growth benchmark, written in one batch.
class GeneratedMonth {
 public:
  GeneratedMonth() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasse-journal-XXXXXX").string();
    dir_.emplace(::mkdtemp(pattern.data()));
    WriteBatch batch(*dir_);
    AdminRecord admin{kBookings, Money::Pfennig(1234550), "92 "};
    batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, admin.Encode());
    batch.WriteRecord(kOpeningBalanceFileName, kOpeningBalanceRecordLength, 1, OpeningBalanceRecord{Money::Dm(1000)}.Encode());

    const std::string accounts = bench::LimitAccountFile();
    batch.WriteBytes(kAccountFileName, 0, accounts);

    const std::string bookings = bench::LimitBookingFile(true);
    batch.WriteBytes("BUCHJAN.DAT", 0, bookings);
    for (const GrowthMonth& m : kGrowthMonths)
      if (m.bookings != kBookings) batch.WriteBytes(BookingMonthOf(m.month).bookingFileName, 0, bench::LimitBookingFile(true, m.bookings));
    if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
  }
  ~GeneratedMonth() { std::filesystem::remove_all(dir_->Root()); }
  const DataDirectory& dir() const { return *dir_; }

 private:
  std::optional<DataDirectory> dir_;
};

const GeneratedMonth& Month() {
  static const GeneratedMonth month;
  return month;
}

std::size_t JournalRun(JournalMode mode, int month = 1) { return bench::JournalRun(Month().dir(), month, mode); }

void BM_Journal(benchmark::State& state, JournalMode mode) {
  Month();
  for (auto _ : state) benchmark::DoNotOptimize(JournalRun(mode));
  state.counters["bytes"] = static_cast<double>(JournalRun(mode));
}
BENCHMARK_CAPTURE(BM_Journal, WholeMonth, JournalMode::WholeMonth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Journal, ByAccount, JournalMode::ByAccount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Journal, SingleAccount, JournalMode::SingleAccount)->Unit(benchmark::kMillisecond);

// Each mode over an eighth, a quarter, half and all of the full month on the same 999 accounts: the
// time fitted to a straight line in the bookings (BigO "N" and the RMS of the fit, which stays small
// when the time per booking does not grow with the month).
void BM_JournalGrowth(benchmark::State& state, JournalMode mode) {
  Month();
  const int bookings = static_cast<int>(state.range(0));
  int month = 1;
  for (const GrowthMonth& m : kGrowthMonths)
    if (m.bookings == bookings) month = m.month;
  for (auto _ : state) benchmark::DoNotOptimize(JournalRun(mode, month));
  state.SetComplexityN(bookings);
}
void GrowthArgs(benchmark::internal::Benchmark* b) {
  for (const GrowthMonth& m : kGrowthMonths) b->Arg(m.bookings);
  b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_JournalGrowth, WholeMonth, JournalMode::WholeMonth)->Apply(GrowthArgs);
BENCHMARK_CAPTURE(BM_JournalGrowth, ByAccount, JournalMode::ByAccount)->Apply(GrowthArgs);
BENCHMARK_CAPTURE(BM_JournalGrowth, SingleAccount, JournalMode::SingleAccount)->Apply(GrowthArgs);

// The sorted journal against the whole month, runs taken in turn: fails when it takes more than twice
// as long.
void BM_JournalByAccountWithinTwiceWholeMonth(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Month();
  double whole = 0, sorted = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(JournalRun(JournalMode::WholeMonth));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(JournalRun(JournalMode::ByAccount));
    auto t2 = Clock::now();
    whole += std::chrono::duration<double>(t1 - t0).count();
    sorted += std::chrono::duration<double>(t2 - t1).count();
  }
  const double ratio = sorted / whole;
  state.counters["ratio"] = ratio;
  if (ratio > 2.0) state.SkipWithError(("ByAccount takes " + std::to_string(ratio) + " times WholeMonth").c_str());
}
BENCHMARK(BM_JournalByAccountWithinTwiceWholeMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace talkas

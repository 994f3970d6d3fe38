// How fast "BUCHUNGSLISTE" answers over a full month of 99,999 bookings: the month read once when the
// list opens, then every scroll key drawing the table's thirteen lines, and a search through the whole
// month that finds nothing. A key must cost no more than drawing its screen, whatever the month holds.
#include <benchmark/benchmark.h>

#include "generated_books.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "datafiles/booking_file.h"
#include "datafiles/closing_files.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_list.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"

namespace talkas {
namespace {

// January of 99,999 bookings and its opening balance.
class FullJanuary {
 public:
  FullJanuary() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasse-liste-XXXXXX").string();
    dir_.emplace(::mkdtemp(pattern.data()));
    WriteBatch batch(*dir_);
    batch.WriteRecord(kOpeningBalanceFileName, kOpeningBalanceRecordLength, 1,
                      OpeningBalanceRecord{Money::Dm(1000)}.Encode());
    batch.WriteBytes("BUCHJAN.DAT", 0, bench::LimitBookingFile(false));
    if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
  }
  ~FullJanuary() { std::filesystem::remove_all(dir_->Root()); }
  DataDirectory& dir() { return *dir_; }

 private:
  std::optional<DataDirectory> dir_;
};

FullJanuary& Books() {
  static FullJanuary books;
  return books;
}

// The list opened on January with `keys` after the month choice, and left.
void RunList(benchmark::State& state, const std::function<void(HeadlessConsole&)>& keys) {
  DataDirectory& dir = Books().dir();
  for (auto _ : state) {
    HeadlessConsole console;
    MemoryPrintDestination printed;
    Printer printer(printed);
    FakeSystemServices system;
    Settings settings;
    Machine m{console, printer, dir, system, settings};
    console.Press(keys::Return);  // JANUAR
    keys(console);
    console.Press(keys::Escape);
    benchmark::DoNotOptimize(BookingList(m));
  }
}

void BM_BookingListOpenAndLeave(benchmark::State& state) {
  RunList(state, [](HeadlessConsole&) {});
}
BENCHMARK(BM_BookingListOpenAndLeave)->Unit(benchmark::kMillisecond);

// A thousand keys: the ends, pages and single lines all through the month. Less the time of opening and
// leaving, a thousandth of it is one key.
void BM_BookingListThousandScrollKeys(benchmark::State& state) {
  RunList(state, [](HeadlessConsole& console) {
    for (int round = 0; round < 100; ++round)
      console.Press({keys::End, keys::PageUp, keys::Up, keys::Up, keys::Home, keys::PageDown, keys::Down,
                     keys::PageDown, keys::End, keys::Up});
  });
}
BENCHMARK(BM_BookingListThousandScrollKeys)->Unit(benchmark::kMillisecond);

// A text and a number that no booking has: each search reads all 99,999 bookings.
void BM_BookingListSearchesFindingNothing(benchmark::State& state) {
  RunList(state, [](HeadlessConsole& console) {
    console.Press("/");
    console.Type("NIRGENDS");
    console.Press({keys::Return, keys::Escape, "/"});
    for (int i = 0; i < 8; ++i) console.Press(keys::Delete);
    console.Type("4711.47");
    console.Press({keys::Return, keys::Escape});
  });
}
BENCHMARK(BM_BookingListSearchesFindingNothing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talkas

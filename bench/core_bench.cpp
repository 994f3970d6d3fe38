// How fast the pieces on every screen and in every file are: number texts, templates, record writes, and
// a round trip through the main menu on the headless console.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "datafiles/booking_file.h"
#include "datafiles/number_text.h"
#include "datafiles/write_batch.h"
#include "main/main_program.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"
#include "screen/number_template.h"

namespace talkas {
namespace {

// mkdtemp fills in the X's within `pattern` itself, so it needs a writable string. Each call makes
// a new folder, which the caller must remove.
std::filesystem::path TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kasse-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

void BM_FormatNumberText(benchmark::State& state) {
  Money v = Money::Pfennig(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumberText(v));
    // Adding 1.37 each pass gives 0.01, 1.38, 2.75 and so on, so the texts vary in digits and
    // length.
    v += Money::Pfennig(137);
  }
}
BENCHMARK(BM_FormatNumberText);

void BM_ParseNumberText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumberText(" 123456.78   "));
}
BENCHMARK(BM_ParseNumberText);

void BM_FormatTemplate(benchmark::State& state) {
  Money v = Money::Pfennig(1);
  for (auto _ : state) {
    // The VAT split is inside the loop, so its cost is part of the measured time.
    const VatSplit split = SplitVat(v, VatRate::Percent(7));
    benchmark::DoNotOptimize(FormatTemplate(" ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {v, split.vat, split.net}));
    v += Money::Pfennig(311);
  }
}
BENCHMARK(BM_FormatTemplate);

// One booking's worth of record writes: four files through one batch.
void BM_WriteBatchOfABooking(benchmark::State& state) {
  DataDirectory dir(TempDir());
  BookingRecord b;
  b.monthName = " JANUAR   ";
  b.gross = Money::Dm(115);
  int n = 1;
  for (auto _ : state) {
    WriteBatch batch(dir);
    batch.WriteBytes("VERW.DAT", 0, " 1     100      ");
    batch.WriteRecord("KONTO.DAT", 49, 2, "MIETE");
    batch.WriteRecord("MONAT.DAT", 25, 1, "0");
    batch.WriteRecord("BUCHJAN.DAT", 129, 1 + n, b.Encode());
    benchmark::DoNotOptimize(batch.Apply());
    // Runs from 1 to 1000 and back to 1 (1000 % 1000 + 1), so the bookings go to records 2 to 1001
    // and BUCHJAN.DAT stops growing however many iterations are run.
    n = n % 1000 + 1;
  }
  std::filesystem::remove_all(dir.Root());
}
BENCHMARK(BM_WriteBatchOfABooking);

// One iteration is a whole program run, not one key: it builds the console and the test doubles,
// queues 204 keys and then lets the program consume them. Only the data folder is shared between
// iterations.
void BM_MainMenuRoundTrips(benchmark::State& state) {
  DataDirectory dir(TempDir());
  for (auto _ : state) {
    HeadlessConsole console;
    MemoryPrintDestination printed;
    Printer printer(printed);
    FakeSystemServices system;
    Settings settings;
    Machine m{console, printer, dir, system, settings};
    console.Press({keys::Return, keys::Return});
    // Each Down is taken back by an Up, so the 200 keys cost redrawing without moving the
    // selection on.
    for (int i = 0; i < 100; ++i) console.Press({keys::Down, keys::Up});
    console.Press({keys::Up, keys::Return});
    benchmark::DoNotOptimize(RunMainProgram(m));
  }
  std::filesystem::remove_all(dir.Root());
}
BENCHMARK(BM_MainMenuRoundTrips);

}  // namespace
}  // namespace talkas

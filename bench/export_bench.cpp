// The exports over a full year at the limits of the formats: 12 months of 99,999 bookings on 999
// accounts. Each is run as the user runs it, `talkas --export-datev` or `--export-gdpdu` in the data
// directory, against its floor in the same run: the plain program bench/export_floor.cpp doing the same
// reading and writing, runs taken in turn. Time is the wall time of the child process, memory its peak
// resident set (getrusage of the child, started by the small launcher bench/peak_rss.cpp), so the program's code and
// libraries count as well.
#include <benchmark/benchmark.h>

#include "child_run.h"
#include "generated_books.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/text_files.h"

namespace talkas {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A closed year's books of 92: every month the generated 99,999 bookings (January's), January closed,
// the other record files of a year, and a datev.conf naming all 999 accounts as automatic accounts.
// Written straight into a temporary folder: only the exports read them.
class FullYear {
 public:
  FullYear() {
    std::string pattern = (fs::temp_directory_path() / "kasse-export-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    data_ = root_ / "daten";
    out_ = root_ / "ziel";
    fs::create_directories(data_);
    fs::create_directories(out_);
    WriteBytes(data_ / kAdminFileName, AdminRecord{bench::kBookings, Money::Dm(900000), "92 "}.Encode());
    const std::string month = bench::LimitBookingFile(false);
    for (int m = 1; m <= 12; ++m) WriteBytes(data_ / BookingMonthOf(m).bookingFileName, month);
    WriteBytes(data_ / kAccountFileName, bench::LimitAccountFile());
    std::string months;
    for (int m = 1; m <= 12; ++m) months += MonthStatusRecord{m == 1 ? " 1" : " 0", std::string(10, ' '), Money()}.Encode();
    WriteBytes(data_ / kMonthStatusFileName, months);
    std::string balances;
    for (int m = 0; m < 13; ++m) balances += OpeningBalanceRecord{Money::Dm(1000)}.Encode();
    WriteBytes(data_ / kOpeningBalanceFileName, balances);
    std::string texts = TextFileHeader{1000}.Encode();
    for (int t = 1; t <= 999; ++t) texts += TextRecord{"TEXT " + std::to_string(t)}.Encode();
    WriteBytes(data_ / kTextFileName, texts);
    for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}) {
      std::string amounts;
      for (int m = 1; m <= 12; ++m) amounts += YearSeriesFile::Encode(Money::Pfennig(100050 * m));
      WriteBytes(data_ / series, amounts);
    }
    std::string config = "berater = 1001\nmandant = 1\nkontenrahmen = 03\nkasse = 1000\n";
    for (int k = 1; k <= bench::kAccounts; ++k)
      config += "konto " + bench::AccountName(k) + " = " + std::to_string(4000 + k) + " automatik\n";
    WriteBytes(data_ / "datev.conf", config);
    for (const auto& entry : fs::directory_iterator(data_))
      if (entry.path().extension() == ".DAT") recordFiles_.push_back(entry.path().filename().string());
    std::sort(recordFiles_.begin(), recordFiles_.end());
  }
  ~FullYear() { fs::remove_all(root_); }
  const fs::path& data() const { return data_; }
  const fs::path& out() const { return out_; }
  const std::vector<std::string>& recordFiles() const { return recordFiles_; }

 private:
  fs::path root_, data_, out_;
  std::vector<std::string> recordFiles_;
};

const FullYear& Year() {
  static const FullYear year;
  return year;
}

// One run of a program to its end, in the folder cwd; throws unless it ends with the status expected.
ChildRun Run(const std::vector<std::string>& args, const fs::path& cwd, int expectedStatus = 0) {
  const ChildRun run = RunMeasured(args, cwd);
  if (run.status != expectedStatus)
    throw std::runtime_error(args[0] + " " + args[1] + " ended with status " + std::to_string(run.status));
  return run;
}

std::string Talkas() { return std::string(TALKAS_BIN_DIR) + "/talkas"; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The runs of an export and of its floor, taken in turn: the medians, their ratio and the peaks.
struct Against {
  std::vector<double> exportSeconds, floorSeconds;
  double exportPeak = 0, floorPeak = 0;
  // One run of each, first the one and then the other in turn, so that neither always meets the
  // other's writes still going to the disk. The export's run.
  ChildRun InTurn(const std::vector<std::string>& exportArgs, const std::vector<std::string>& floorArgs,
                  const fs::path& cwd, int exportStatus = 0) {
    const bool floorFirst = floorSeconds.size() % 2 == 0;
    ChildRun floor, exported;
    if (floorFirst) floor = Run(floorArgs, cwd);
    exported = Run(exportArgs, cwd, exportStatus);
    if (!floorFirst) floor = Run(floorArgs, cwd);
    exportSeconds.push_back(exported.seconds);
    floorSeconds.push_back(floor.seconds);
    exportPeak = std::max(exportPeak, exported.PeakMegabytes());
    floorPeak = std::max(floorPeak, floor.PeakMegabytes());
    return exported;
  }
  void Report(benchmark::State& state, double mostRatio, double mostMegabytes) const {
    const double ratio = Median(exportSeconds) / Median(floorSeconds);
    state.counters["export_ms"] = Median(exportSeconds) * 1000;
    state.counters["floor_ms"] = Median(floorSeconds) * 1000;
    state.counters["ratio"] = ratio;
    state.counters["peak_MB"] = exportPeak;
    state.counters["floor_peak_MB"] = floorPeak;
    if (ratio > mostRatio)
      state.SkipWithError(("the export takes " + std::to_string(ratio) + " times its floor").c_str());
    else if (exportPeak >= mostMegabytes)
      state.SkipWithError(("the export's peak is " + std::to_string(exportPeak) + " MB").c_str());
  }
};

// Lines after the first two (the header and the column headings).
std::string BookingLines(const std::string& csv) {
  std::size_t at = csv.find("\r\n");
  at = csv.find("\r\n", at + 2);
  return csv.substr(at + 2);
}

// January's DATEV batch (99,999 lines, 17 MB) against reading the month and writing the same lines:
// within twice the floor, below 32 MB.
void BM_DatevMonthAgainstFloor(benchmark::State& state) {
  const FullYear& year = Year();
  const fs::path floorOut = year.out() / "floor.csv";
  const std::vector<std::string> exportArgs{Talkas(), "--export-datev", "01", year.out().string()};
  const std::vector<std::string> floorArgs{TALKAS_EXPORT_FLOOR, "datev", "BUCHJAN.DAT", "datev.conf", floorOut.string()};
  Run(exportArgs, year.data());
  Run(floorArgs, year.data());
  if (BookingLines(ReadBytes(year.out() / "EXTF_Kasse_1992-01.csv")) != ReadBytes(floorOut)) {
    state.SkipWithError("the floor does not write the export's lines");
    return;
  }
  Against runs;
  for (auto _ : state) {
    const ChildRun exported = runs.InTurn(exportArgs, floorArgs, year.data());
    state.SetIterationTime(exported.seconds);
  }
  runs.Report(state, 2.0, 32.0);
}
BENCHMARK(BM_DatevMonthAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The audit folder of the year (the record files, 155 MB, and index.xml) against copying the same files
// into a new folder, each flushed to the disk: within 1.5 times the copy, below 32 MB.
void BM_GdpduYearAgainstCopy(benchmark::State& state) {
  const FullYear& year = Year();
  const fs::path exported = year.out() / "GDPDU_1992";
  const fs::path copied = year.out() / "kopie";
  std::vector<std::string> floorArgs{TALKAS_EXPORT_FLOOR, "copy", year.data().string(), copied.string()};
  floorArgs.insert(floorArgs.end(), year.recordFiles().begin(), year.recordFiles().end());
  const std::vector<std::string> exportArgs{Talkas(), "--export-gdpdu", year.out().string()};
  Against runs;
  for (auto _ : state) {
    fs::remove_all(exported);
    fs::remove_all(copied);
    const ChildRun written = runs.InTurn(exportArgs, floorArgs, year.data());
    state.SetIterationTime(written.seconds);
  }
  fs::remove_all(exported);
  fs::remove_all(copied);
  runs.Report(state, 1.5, 32.0);
}
BENCHMARK(BM_GdpduYearAgainstCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The DATEV batch of the whole year, 1,199,988 bookings, is refused. Against the floor of one month:
// a refusal that read the year would take twelve times that.
void BM_DatevYearRefusedAgainstOneMonth(benchmark::State& state) {
  const FullYear& year = Year();
  const fs::path floorOut = year.out() / "floor.csv";
  const std::vector<std::string> floorArgs{TALKAS_EXPORT_FLOOR, "datev", "BUCHJAN.DAT", "datev.conf", floorOut.string()};
  Against runs;
  for (auto _ : state) {
    const ChildRun refused = runs.InTurn({Talkas(), "--export-datev", "92", year.out().string()}, floorArgs, year.data(), 1);
    state.SetIterationTime(refused.seconds);
  }
  if (fs::exists(year.out() / "EXTF_Kasse_1992.csv")) state.SkipWithError("the year was written");
  runs.Report(state, 0.25, 32.0);
}
BENCHMARK(BM_DatevYearRefusedAgainstOneMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
}  // namespace talkas

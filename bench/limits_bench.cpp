// The programs at the limits of the formats: a month of 99,999 bookings on 999 accounts, nine VAT rates
// and 999 booking texts. The month closing and the journals are measured against their natural
// baseline, reading the booking file once with read(), in the same run (counter "ratio"); the VAT
// return, the statistics load and one booking commit on the full month stand alone. The start of each
// program to its first drawn screen, one key to its screen update and the resident memory are measured
// on the real binaries on a pseudo-terminal.
#include <benchmark/benchmark.h>

#include "generated_books.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "closing/closing_program.h"
#include "closing/month_closing.h"
#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/books_view.h"
#include "datafiles/closing_files.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_commit.h"
#include "main/reports/monthly_journal.h"
#include "main/reports/vat_return.h"
#include "main/statistics/year_series.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"

namespace talkas {
namespace {

using bench::kAccounts;
using bench::kBookings;
using bench::AccountName;


// MONAT.DAT with January open and every other month closed.
std::string MonthFile() {
  std::string months;
  for (int m = 1; m <= 12; ++m) months += MonthStatusRecord{m > 1 ? " 1" : " 0", std::string(10, ' '), Money()}.Encode();
  return months;
}

class FullBooks {
 public:
  FullBooks() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasse-limits-XXXXXX").string();
    dir_.emplace(::mkdtemp(pattern.data()));
    WriteBatch batch(*dir_);
    batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, AdminRecord{kBookings, Money::Dm(900000), "92 "}.Encode());
    std::string balances;
    for (int m = 0; m < 13; ++m) balances += OpeningBalanceRecord{Money::Dm(1000)}.Encode();
    batch.WriteBytes(kOpeningBalanceFileName, 0, balances);
    batch.WriteBytes(kMonthStatusFileName, 0, MonthFile());
    std::string rates;
    for (int r = 0; r < kVatRateRecords; ++r) rates += VatRateRecord{" " + std::to_string(r * 2 + 1), " " + std::to_string(r + 1)}.Encode();
    batch.WriteBytes(kVatRateFileName, 0, rates);
    std::string texts = TextFileHeader{1000}.Encode();
    for (int t = 1; t <= 999; ++t) texts += TextRecord{"TEXT " + std::to_string(t)}.Encode();
    batch.WriteBytes(kTextFileName, 0, texts);
    const std::string accounts = bench::LimitAccountFile();
    batch.WriteBytes(kAccountFileName, 0, accounts);
    const std::string bookings = bench::LimitBookingFile(false);
    batch.WriteBytes("BUCHJAN.DAT", 0, bookings);
    for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}) {
      std::string amounts;
      for (int m = 1; m <= 12; ++m) amounts += YearSeriesFile::Encode(Money::Pfennig(100050 * m));
      batch.WriteBytes(series, 0, amounts);
    }
    std::string fin;
    for (int m = 1; m <= 12; ++m) fin += VatReturnRecord{Money::Dm(1), Money::Dm(2), Money::Dm(3), Money::Dm(4), Money::Dm(5), Money::Dm(6), Money::Dm(7), Money::Dm(8)}.Encode();
    batch.WriteBytes(kVatReturnFileName, 0, fin);
    if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
  }
  ~FullBooks() { std::filesystem::remove_all(dir_->Root()); }
  DataDirectory& dir() { return *dir_; }
  void ReopenJanuary() const {
    std::ofstream(dir_->PathOf(kMonthStatusFileName), std::ios::binary | std::ios::trunc) << MonthFile();
  }

 private:
  std::optional<DataDirectory> dir_;
};

FullBooks& Books() {
  static FullBooks books;
  return books;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The baseline: the whole booking file read once.
std::size_t ReadBookingFileOnce() {
  const int fd = ::open(Books().dir().PathOf("BUCHJAN.DAT").c_str(), O_RDONLY);
  static std::string buffer(1 << 20, '\0');
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  return total;
}

void BM_ReadBookingFileOnce(benchmark::State& state) {
  Books();
  for (auto _ : state) benchmark::DoNotOptimize(ReadBookingFileOnce());
}
BENCHMARK(BM_ReadBookingFileOnce)->Unit(benchmark::kMillisecond);

struct Session {
  HeadlessConsole console;
  MemoryPrintDestination printed;
  Printer printer{printed};
  FakeSystemServices system;
  Settings settings;
  Machine machine{console, printer, Books().dir(), system, settings};
};

// Month closing of January on the headless console: the month, the confirmation, the two result
// screens and the restart notice; MONAT.DAT reopened between runs. Reported with the baseline's ratio.
void BM_MonthClosing(benchmark::State& state) {
  Books();
  double closing = 0, baseline = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Books().ReopenJanuary();
    Session s;
    s.console.Press({keys::Return, "j", " ", " ", " ", " "});
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadBookingFileOnce());
    baseline += Seconds(t0);
    state.ResumeTiming();
    auto t1 = Clock::now();
    try {
      RunMonthClosing(s.machine);
    } catch (const KeysExhausted&) {
    }
    closing += Seconds(t1);
  }
  state.counters["ratio"] = closing / baseline;
}
BENCHMARK(BM_MonthClosing)->Unit(benchmark::kMillisecond)->Iterations(100);

// The closing's write alone: its six records through one write batch with the same name, flushes and
// change-log entry included. What every month closing pays, however many bookings the month holds.
void BM_MonthClosingWriteAlone(benchmark::State& state) {
  Books();
  const std::string year = "92";
  const struct {
    std::string file;
    int recordLength;
    int recordNumber;
    std::string record;
  } writes[] = {
      {std::string(kVatReturnFileName), kVatReturnRecordLength, 1,
       VatReturnRecord{Money::Dm(1), Money::Dm(2), Money::Dm(3), Money::Dm(4), Money::Dm(5), Money::Dm(6),
                       Money::Dm(7), Money::Dm(8)}
           .Encode()},
      {std::string(kMonthStatusFileName), kMonthStatusRecordLength, 1, MonthStatusRecord{" 0", std::string(10, ' '), Money()}.Encode()},
      {YearSeriesFileName(SeriesKind::Income, year), kYearSeriesRecordLength, 1, YearSeriesFile::Encode(Money::Pfennig(100050))},
      {YearSeriesFileName(SeriesKind::Expenses, year), kYearSeriesRecordLength, 1, YearSeriesFile::Encode(Money::Pfennig(100050))},
      {std::string(kOpeningBalanceFileName), kOpeningBalanceRecordLength, 2, OpeningBalanceRecord{Money::Dm(1000)}.Encode()},
      {YearSeriesFileName(SeriesKind::CashBalance, year), kYearSeriesRecordLength, 1, YearSeriesFile::Encode(Money::Pfennig(100050))},
  };
  FakeSystemServices system;
  for (auto _ : state) {
    WriteBatch batch(Books().dir(), system, "MONATSABSCHLUSS");
    for (const auto& w : writes) batch.WriteRecord(w.file, w.recordLength, w.recordNumber, w.record);
    if (FileError error = batch.Apply()) state.SkipWithError(error.message.c_str());
  }
}
BENCHMARK(BM_MonthClosingWriteAlone)->Unit(benchmark::kMillisecond)->Iterations(100);

// The closing's pass over the bookings alone (the three amounts and the rate of each booking read
// and added up), without its screens and its write batch: the work that grows with the month. Its
// CPU time is that of all threads, the decoders included.
void BM_MonthClosingPassAlone(benchmark::State& state) {
  Books();
  double pass = 0, baseline = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadBookingFileOnce());
    baseline += Seconds(t0);
    state.ResumeTiming();
    auto t1 = Clock::now();
    MonthTotals totals;
    const FileError error = ScanBookingAmounts(Books().dir(), "BUCHJAN.DAT", [&](std::span<const BookingAmounts> block) {
      AddBookings(totals, block, RateClasses{VatRate::Percent(15), VatRate::Percent(7)});
    });
    benchmark::DoNotOptimize(totals);
    pass += Seconds(t1);
    if (error) state.SkipWithError(error.message.c_str());
  }
  state.counters["ratio"] = pass / baseline;
}
BENCHMARK(BM_MonthClosingPassAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

std::size_t JournalRun(JournalMode mode) { return bench::JournalRun(Books().dir(), 1, mode); }

void BM_JournalAgainstOneRead(benchmark::State& state, JournalMode mode) {
  Books();
  double journal = 0, baseline = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(JournalRun(mode));
    journal += Seconds(t0);
    state.PauseTiming();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(ReadBookingFileOnce());
    baseline += Seconds(t1);
    state.ResumeTiming();
  }
  state.counters["ratio"] = journal / baseline;
}
BENCHMARK_CAPTURE(BM_JournalAgainstOneRead, WholeMonth, JournalMode::WholeMonth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalAgainstOneRead, ByAccount, JournalMode::ByAccount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalAgainstOneRead, SingleAccount, JournalMode::SingleAccount)->Unit(benchmark::kMillisecond);

// The VAT return of the first quarter from the menu: period, month, confirmation, printed into memory.
void BM_VatReturnQuarter(benchmark::State& state) {
  Books();
  for (auto _ : state) {
    Session s;
    s.console.Press({keys::Down, keys::Return, keys::Return, "j", " ", " "});
    try {
      VatReturn(s.machine);
    } catch (const KeysExhausted&) {
    }
  }
}
BENCHMARK(BM_VatReturnQuarter)->Unit(benchmark::kMicrosecond);

void BM_StatisticsLoad(benchmark::State& state) {
  Books();
  for (auto _ : state)
    for (SeriesKind kind : {SeriesKind::Income, SeriesKind::Expenses, SeriesKind::CashBalance})
      benchmark::DoNotOptimize(LoadCurrentYearSeries(Books().dir(), kind, MonthLabels::Full));
}
BENCHMARK(BM_StatisticsLoad)->Unit(benchmark::kMicrosecond);

// One booking committed behind 99,999 bookings of the month and 999 accounts: the final confirmation,
// the write batch of the four files.
void BM_BookingCommitOnFullMonth(benchmark::State& state) {
  Books();
  BookingValues values;
  values.month = BookingMonthOf(1);
  values.admin = BooksView(Books().dir()).Admin().Value();
  values.bookingNumber = kBookings;
  values.accountRecordNumber = kAccounts + 1;
  values.account = LoadAccounts(Books().dir()).accounts.back();
  values.receiptNumber = ReceiptNumber::Whole(1);
  values.receiptDate = "150192";
  values.comment = "BAR";
  values.gross = Money::Dm(1);
  for (auto _ : state) {
    Session s;
    s.console.Press({"j", "n"});
    try {
      benchmark::DoNotOptimize(CommitBooking(s.machine, values));
    } catch (const KeysExhausted&) {
    }
    state.PauseTiming();
    // Back to the full month: the appended record cut off again.
    std::filesystem::resize_file(Books().dir().PathOf("BUCHJAN.DAT"), static_cast<std::uintmax_t>(kBookings + 1) * kBookingRecordLength);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BookingCommitOnFullMonth)->Unit(benchmark::kMicrosecond);

// --- The real programs on a pseudo-terminal ---

struct Running {
  pid_t pid = -1;
  int fd = -1;
  std::string seen;
  ~Running() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) ::close(fd);
  }
  // Reads until the output holds the text (true) or the time is up.
  bool WaitFor(std::string_view text, double seconds = 5) {
    const auto start = Clock::now();
    while (seen.find(text) == std::string::npos) {
      if (Seconds(start) > seconds) return false;
      if (!ReadSome(100)) continue;
    }
    return true;
  }
  bool ReadSome(int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  void Send(std::string_view keys) { (void)!::write(fd, keys.data(), keys.size()); }
  long ResidentKilobytes(const char* field = "VmRSS:") const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
  }
};

void Start(Running& r, const char* program) {
  winsize size{25, 80, 0, 0};
  r.pid = ::forkpty(&r.fd, nullptr, nullptr, &size);
  if (r.pid == 0) {
    if (::chdir(Books().dir().Root().c_str()) != 0) ::_exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    const std::string path = std::string(TALKAS_BIN_DIR) + "/" + program;
    ::execl(path.c_str(), program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

void BM_StartToFirstScreen(benchmark::State& state, const char* program, const char* firstText) {
  Books();
  Books().ReopenJanuary();
  for (auto _ : state) {
    Running r;
    Start(r, program);
    if (!r.WaitFor(firstText)) {
      state.SkipWithError("no first screen");
      break;
    }
    state.PauseTiming();
    {
      Running gone = std::move(r);
    }
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_StartToFirstScreen, talkas, "talkas", "T A L U M O")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartToFirstScreen, talkas1, "talkas1", "MONATSABSCHLUSS")->Unit(benchmark::kMillisecond)->UseRealTime();

// One arrow key in the main menu to the first bytes of its screen update (curses writes an update in
// one go); the resident memory once the browsing list of the full month is open.
void BM_KeyToScreenUpdate(benchmark::State& state) {
  Books();
  Running r;
  Start(r, "talkas");
  r.WaitFor("T A L U M O");
  r.Send(" ");
  r.WaitFor("Dieses Programm");
  r.Send(" ");
  r.WaitFor("PROGRAMM BEENDEN");
  while (r.ReadSome(50)) {
  }
  const long menuKilobytes = r.ResidentKilobytes();
  bool down = true;
  for (auto _ : state) {
    r.seen.clear();
    r.Send(down ? "\x1bOB" : "\x1bOA");
    down = !down;
    if (!r.ReadSome(1000)) {
      state.SkipWithError("no screen update");
      break;
    }
    state.PauseTiming();
    while (r.ReadSome(2)) {
    }
    state.ResumeTiming();
  }
  // BUCHEN, BUCHUNG ANSCHAUEN, JANUAR, SUCHEN MIT CURSOR: the month of 99,999 bookings is loaded.
  r.Send(down ? "" : "\x1bOA");
  r.Send("\r");
  r.WaitFor("BUCHUNG ANSCHAUEN");
  r.Send("\x1bOB\x1bOB\r");
  r.WaitFor("JANUAR");
  r.Send("\r");
  r.WaitFor("SUCHEN MIT CURSOR");
  r.Send("\x1bOB\r");
  r.WaitFor("KOMMENTAR");
  while (r.ReadSome(200)) {
  }
  state.counters["rss_kB"] = static_cast<double>(r.ResidentKilobytes());
  state.counters["peak_rss_kB"] = static_cast<double>(r.ResidentKilobytes("VmHWM:"));
  state.counters["menu_rss_kB"] = static_cast<double>(menuKilobytes);
  // Of the resident memory: the program's own (heap, stacks) and the pages of its code and libraries.
  state.counters["anon_kB"] = static_cast<double>(r.ResidentKilobytes("RssAnon:"));
  state.counters["file_kB"] = static_cast<double>(r.ResidentKilobytes("RssFile:"));
}
BENCHMARK(BM_KeyToScreenUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// The resident memory of talkas1 through the month closing of the full month, read at the closing's
// totals (before its write): the decoders' threads and the decoded month at their peak.
void BM_ClosingProgramMemory(benchmark::State& state) {
  Books();
  Books().ReopenJanuary();
  for (auto _ : state) {
    Running r;
    Start(r, "talkas1");
    const bool reached = r.WaitFor("MONATSABSCHLUSS") && (r.Send("\r"), r.WaitFor("BITTE BUCHUNGSMONAT")) &&
                         (r.Send("\r"), r.WaitFor("A C H T U N G")) && (r.Send("j"), r.WaitFor("Bitte Taste"));
    if (!reached) {
      state.SkipWithError("no closing totals");
      break;
    }
    state.counters["rss_kB"] = static_cast<double>(r.ResidentKilobytes());
    state.counters["peak_rss_kB"] = static_cast<double>(r.ResidentKilobytes("VmHWM:"));
  }
}
BENCHMARK(BM_ClosingProgramMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace talkas

// The change log PROTOKOLL.LOG at the scale of a month: the bytes one booking adds to it against the
// bytes the booking changes in the data files, and talkas --protokoll-pruefen over a log of 100,000
// bookings against sha256sum of the same log in the same run (time, and the checker's peak resident
// memory from its rusage as the child of a small launcher, bench/peak_rss.cpp).
#include <benchmark/benchmark.h>

#include "child_run.h"
#include "generated_books.h"

#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/booking_file.h"
#include "datafiles/change_log.h"
#include "datafiles/closing_files.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "closing/year_closing.h"
#include "main/bookings/booking_commit.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"

namespace talkas {
namespace {

using Files = std::map<std::string, std::string>;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasse-protokoll-XXXXXX").string();
    dir_.emplace(::mkdtemp(pattern.data()));
  }
  ~TempDir() { std::filesystem::remove_all(dir_->Root()); }
  const DataDirectory& dir() const { return *dir_; }

 private:
  std::optional<DataDirectory> dir_;
};

std::string MonthFile() {
  std::string months;
  for (int m = 1; m <= 12; ++m) months += MonthStatusRecord{" 0", std::string(10, ' '), Money()}.Encode();
  return months;
}

// The books of a new year: 999 accounts, three VAT rates, a booking text, January without a booking.
Files NewBooks() {
  Files books;
  books[std::string(kAdminFileName)] = AdminRecord{0, Money::Dm(1000), "92 "}.Encode();
  books[std::string(kAccountFileName)] = bench::LimitAccountFile();
  books[std::string(kMonthStatusFileName)] = MonthFile();
  books[std::string(kVatRateFileName)] =
      VatRateRecord{" 0", " 1"}.Encode() + VatRateRecord{" 15", " 2"}.Encode() + VatRateRecord{" 7", " 3"}.Encode();
  books[std::string(kTextFileName)] = TextFileHeader{2}.Encode() + TextRecord{"TAGESKASSE"}.Encode();
  books["BUCHJAN.DAT"] = BookingFileHeader{0, std::string(123, '\0')}.Encode();
  return books;
}

void WriteBooks(const DataDirectory& dir, const Files& books) {
  WriteBatch batch(dir);
  for (const auto& [name, bytes] : books) batch.WriteBytes(name, 0, bytes);
  if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
}

Files ReadBooks(const DataDirectory& dir) {
  Files books;
  for (const std::string& name : DataFileNames(dir)) ReadWholeFile(dir, name, books[name]);
  return books;
}

// The bytes that differ between two states of the books, an appended byte counting as one.
std::size_t ChangedBytes(const Files& before, const Files& after) {
  std::size_t changed = 0;
  for (const auto& [name, now] : after) {
    const auto was = before.find(name);
    const std::string old = was == before.end() ? std::string() : was->second;
    for (std::size_t i = 0; i < now.size(); ++i) changed += i >= old.size() || old[i] != now[i];
  }
  return changed;
}

struct Session {
  explicit Session(const DataDirectory& dir) : data(dir), machine{console, printer, data, system, settings} {}
  DataDirectory data;
  HeadlessConsole console;
  MemoryPrintDestination printed;
  Printer printer{printed};
  FakeSystemServices system;
  Settings settings;
  Machine machine;
};

// One booking of the program's own, the final confirmation and its write batch.
void CommitOneBooking(const DataDirectory& dir, int account) {
  Session s(dir);
  BookingValues values;
  values.month = BookingMonthOf(1);
  values.admin = BooksView(dir).Admin().Value();
  values.bookingNumber = static_cast<int>(values.admin.lastBookingNumber) + 1;
  values.accountRecordNumber = account + 1;
  values.account = LoadAccounts(dir).accounts.at(static_cast<std::size_t>(account - 1));
  values.receiptNumber = ReceiptNumber::Whole(values.bookingNumber);
  values.receiptDate = "150192";
  values.comment = "TAGESKASSE";
  values.gross = Money::Pfennig(1150);
  s.console.Press({"j", "n"});
  try {
    CommitBooking(s.machine, values);
  } catch (const KeysExhausted&) {
  }
}

// Bytes per booking: bookings committed by the program on the books of a new year; the log's growth
// per booking against the bytes the booking changed, and the part of it that is the entry's fixed
// text (number, time, action, the two seals).
void BM_ChangeLogBytesPerBooking(benchmark::State& state) {
  TempDir temp;
  WriteBooks(temp.dir(), NewBooks());
  std::size_t logged = 0, changed = 0, bookings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Files before = ReadBooks(temp.dir());
    const auto logBefore = std::filesystem::file_size(temp.dir().PathOf(kChangeLogFileName));
    state.ResumeTiming();
    CommitOneBooking(temp.dir(), static_cast<int>(bookings % 999) + 1);
    state.PauseTiming();
    logged += std::filesystem::file_size(temp.dir().PathOf(kChangeLogFileName)) - logBefore;
    changed += ChangedBytes(before, ReadBooks(temp.dir()));
    ++bookings;
    state.ResumeTiming();
  }
  // The fixed text of an entry: EINTRAG, ZEIT, AKTION BUCHUNG, VORHER and SIEGEL lines.
  constexpr double kHead = 17 + 25 + 15 + 72 + 81;
  const double perBooking = static_cast<double>(logged) / static_cast<double>(bookings);
  const double changedPerBooking = static_cast<double>(changed) / static_cast<double>(bookings);
  state.counters["log_bytes"] = perBooking;
  state.counters["changed_bytes"] = changedPerBooking;
  state.counters["head_bytes"] = kHead;
  state.counters["ratio_beyond_head"] = (perBooking - kHead) / changedPerBooking;
}
BENCHMARK(BM_ChangeLogBytesPerBooking)->Iterations(200)->Unit(benchmark::kMillisecond);

// A log of 100,000 bookings as the program writes them (one entry that makes the books, then one
// per booking with its five writes), and the data files as the log leaves them.
class LongLog {
 public:
  static constexpr int kEntries = 100000;
  LongLog() {
    Files books = NewBooks();
    std::string log;
    ChangeLogEntry first;
    first.number = 1;
    first.previous = std::string(kChainStart);
    first.date = "1992-01-01";
    first.time = "08:00:00";
    first.action = "NEUSTART";
    for (const auto& [name, bytes] : books) first.writes.push_back({OperationKind::Write, name, 0, "", bytes});
    log += EncodeChangeLogEntry(first);
    std::string previous = first.seal;
    std::vector<Money> totals(bench::kAccounts + 1);
    Money cash = Money::Dm(1000), movement;
    for (int n = 1; n <= kEntries; ++n) {
      const int k = (n * 7919) % bench::kAccounts + 1;
      ChangeLogEntry entry;
      entry.number = n + 1;
      entry.previous = previous;
      entry.date = "1992-01-15";
      entry.time = "12:00:00";
      entry.action = "BUCHUNG";
      auto write = [&](const std::string& file, std::int64_t offset, const std::string& after) {
        std::string& bytes = books[file];
        const auto at = static_cast<std::size_t>(offset);
        entry.writes.push_back({OperationKind::Write, file, offset, at < bytes.size() ? bytes.substr(at, after.size()) : "", after});
        if (bytes.size() < at + after.size()) bytes.resize(at + after.size(), '\0');
        bytes.replace(at, after.size(), after);
      };
      const Money gross = Money::Pfennig(1150);
      cash = cash + gross;
      movement = movement + gross;
      totals[static_cast<std::size_t>(k)] = totals[static_cast<std::size_t>(k)] + gross;
      write(std::string(kAdminFileName), 0, AdminRecord{n, cash, "92 "}.Encode().substr(0, 16));
      write(std::string(kAccountFileName), static_cast<std::int64_t>(k) * kAccountRecordLength,
            AccountRecord{bench::AccountName(k), k % 3 ? "EINNAHME" : "AUSGABE ", " 15  ", totals[static_cast<std::size_t>(k)], " 2 "}.Encode());
      write(std::string(kMonthStatusFileName), 0, MonthStatusRecord{" 0", std::string(10, ' '), movement}.Encode());
      write("BUCHJAN.DAT", 0, BookingFileHeader{n, std::string(123, '\0')}.Encode());
      BookingRecord b;
      b.monthName = " JANUAR   ";
      b.receiptNumber = ReceiptNumber::Whole(n);
      b.receiptDate = "150192  ";
      b.accountName = bench::AccountName(k);
      b.accountRecord = k + 1;
      b.accountType = k % 3 ? "EINNAHME" : "AUSGABE ";
      b.rateText = " 15  ";
      b.gross = gross;
      b.vat = Money::Pfennig(150);
      b.net = Money::Dm(10);
      b.comment = "TAGESKASSE";
      b.bookingNumber = n;
      b.rateCode = " 2 ";
      write("BUCHJAN.DAT", static_cast<std::int64_t>(n) * kBookingRecordLength, b.Encode());
      log += EncodeChangeLogEntry(entry);
      previous = entry.seal;
    }
    for (const auto& [name, bytes] : books) std::ofstream(temp_.dir().PathOf(name), std::ios::binary) << bytes;
    std::ofstream(temp_.dir().PathOf(kChangeLogFileName), std::ios::binary) << log;
    logBytes_ = log.size();
  }
  const DataDirectory& dir() const { return temp_.dir(); }
  std::size_t LogBytes() const { return logBytes_; }

 private:
  TempDir temp_;
  std::size_t logBytes_ = 0;
};

LongLog& Long() {
  static LongLog log;
  return log;
}

// talkas --protokoll-pruefen over the 100,000 bookings against sha256sum of the log, in turn.
void BM_ProtokollPruefen100000Entries(benchmark::State& state) {
  const LongLog& log = Long();
  const std::string talkas = std::string(TALKAS_BIN_DIR) + "/talkas";
  double check = 0, floor = 0;
  long peak = 0;
  for (auto _ : state) {
    const ChildRun checked = RunMeasured({talkas, "--protokoll-pruefen"}, log.dir().Root());
    if (checked.status != 0) state.SkipWithError("the log does not check whole");
    const ChildRun hashed = RunMeasured({"sha256sum", std::string(kChangeLogFileName)}, log.dir().Root());
    check += checked.seconds;
    floor += hashed.seconds;
    peak = std::max(peak, checked.peakKilobytes);
  }
  state.counters["check_s"] = check / static_cast<double>(state.iterations());
  state.counters["sha256sum_s"] = floor / static_cast<double>(state.iterations());
  state.counters["ratio"] = check / floor;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
  state.counters["log_MB"] = static_cast<double>(log.LogBytes()) / 1e6;
}
BENCHMARK(BM_ProtokollPruefen100000Entries)->Iterations(5)->Unit(benchmark::kMillisecond);

// The log of a year as its archive keeps it: a baseline over the twelve months' books (each booking
// file of 99,999 bookings standing by its length and hash) and the twelve month closings, 13 entries,
// beside the year's files (155 MB of bookings).
class YearLog {
 public:
  YearLog() {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAE", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
    Files books = NewBooks();
    const std::string bookings = bench::LimitBookingFile(false);
    for (const char* month : kMonths) books[std::string("BUCH") + month + ".DAT"] = bookings;
    for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}) books[series] = std::string(12 * 13, ' ');
    ChangeLogEntry baseline;
    baseline.number = 1;
    baseline.previous = std::string(kChainStart);
    baseline.date = "1992-01-01";
    baseline.time = "08:00:00";
    baseline.action = std::string(kBaselineAction);
    for (const auto& [name, bytes] : books) baseline.writes.push_back({OperationKind::Write, name, 0, "", bytes});
    std::string log = EncodeChangeLogEntry(baseline);
    std::string previous = baseline.seal;
    for (int m = 1; m <= 12; ++m) {
      ChangeLogEntry closing;
      closing.number = m + 1;
      closing.previous = previous;
      closing.date = "1992-12-31";
      closing.time = "18:00:00";
      closing.action = "MONATSABSCHLUSS";
      auto write = [&](const std::string& file, std::size_t offset, const std::string& after) {
        std::string& bytes = books[file];
        closing.writes.push_back({OperationKind::Write, file, static_cast<std::int64_t>(offset), bytes.substr(offset, after.size()), after});
        bytes.replace(offset, after.size(), after);
      };
      write(std::string(kMonthStatusFileName), static_cast<std::size_t>(m - 1) * kMonthStatusRecordLength,
            MonthStatusRecord{" 1", std::string(10, ' '), Money::Dm(m)}.Encode());
      for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"})
        write(series, static_cast<std::size_t>(m - 1) * 13, YearSeriesFile::Encode(Money::Pfennig(100050 * m)));
      log += EncodeChangeLogEntry(closing);
      previous = closing.seal;
    }
    for (const auto& [name, bytes] : books) std::ofstream(temp_.dir().PathOf(name), std::ios::binary) << bytes;
    std::ofstream(temp_.dir().PathOf(kChangeLogFileName), std::ios::binary) << log;
  }
  const DataDirectory& dir() const { return temp_.dir(); }

 private:
  TempDir temp_;
};

// talkas --protokoll-pruefen over the year's 13 entries, which proves the booking files by their
// hashes; sha256sum of the twelve booking files in the same run for what that reading costs.
void BM_ProtokollPruefenYearOf13Entries(benchmark::State& state) {
  const YearLog log;
  const std::string talkas = std::string(TALKAS_BIN_DIR) + "/talkas";
  double check = 0, floor = 0;
  long peak = 0;
  for (auto _ : state) {
    const ChildRun checked = RunMeasured({talkas, "--protokoll-pruefen"}, log.dir().Root());
    if (checked.status != 0) state.SkipWithError("the log does not check whole");
    const ChildRun hashed =
        RunMeasured({"sha256sum", "BUCHJAN.DAT", "BUCHFEB.DAT", "BUCHMAE.DAT", "BUCHAPR.DAT", "BUCHMAI.DAT", "BUCHJUN.DAT",
                     "BUCHJUL.DAT", "BUCHAUG.DAT", "BUCHSEP.DAT", "BUCHOKT.DAT", "BUCHNOV.DAT", "BUCHDEZ.DAT"},
                    log.dir().Root());
    check += checked.seconds;
    floor += hashed.seconds;
    peak = std::max(peak, checked.peakKilobytes);
  }
  state.counters["check_s"] = check / static_cast<double>(state.iterations());
  state.counters["sha256sum_files_s"] = floor / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_ProtokollPruefenYearOf13Entries)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same year after its closing: the archive JAHR1992 holds the year's files, the closing's own
// batch has moved the booking files out and logged them by length and hash, and the check proves each
// against the log's state and against the archive's copy. 14 entries.
void BM_ProtokollPruefenAfterTheYearClosing(benchmark::State& state) {
  const YearLog log;
  const DataDirectory& dir = log.dir();
  const std::filesystem::path archive = dir.PathOf("JAHR1992");
  std::filesystem::create_directories(archive);
  for (const auto& file : std::filesystem::directory_iterator(dir.Root()))
    if (file.is_regular_file()) {
      std::filesystem::copy_file(file.path(), archive / file.path().filename());
      std::filesystem::permissions(archive / file.path().filename(), std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::group_read |
                                                                         std::filesystem::perms::others_read);
    }
  std::ofstream(archive / std::string(kArchiveMarkName)) << "JAHR 1992\n";
  ArchivedFiles archived;
  archived.folder = "JAHR1992";
  if (const std::string reason = CheckYearArchive(dir, archived.folder, &archived.hashes); !reason.empty()) {
    state.SkipWithError(reason.c_str());
    return;
  }
  const MonthStatuses months = LoadMonthStatuses(dir);
  const AdminFile admin = LoadAdminFile(dir);
  const Accounts accounts = LoadAccounts(dir);
  CarriedAccounts carried;
  carried.kept = accounts.accounts;
  WriteBatch batch(dir);
  StoreNewYear(batch, months, admin.admin, "93", accounts.accounts.size(), carried, archived);
  if (FileError error = batch.Apply()) {
    state.SkipWithError(error.message.c_str());
    return;
  }
  const std::string talkas = std::string(TALKAS_BIN_DIR) + "/talkas";
  double check = 0;
  long peak = 0;
  for (auto _ : state) {
    const ChildRun checked = RunMeasured({talkas, "--protokoll-pruefen"}, dir.Root());
    if (checked.status != 0) state.SkipWithError("the log does not check whole");
    check += checked.seconds;
    peak = std::max(peak, checked.peakKilobytes);
  }
  state.counters["check_s"] = check / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_ProtokollPruefenAfterTheYearClosing)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talkas

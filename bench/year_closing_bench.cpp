// The year closing's final write batch over a full year (12 months of 99,999 bookings, 999 accounts)
// against its floor in the same run: copying the books with cp and sync. The batch turns the books
// over and removes the old year's booking files, which the archive holds: counter "ratio" is the
// batch's time over the copy's. The archive check that comes right before it (it reads the books and
// the archive once and gives the batch the hashes) is reported beside it. The peak resident memory of
// one whole closing step (archive check and batch) is measured in a child process ("peak_MB").
#include <benchmark/benchmark.h>

#include "generated_books.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "closing/year_closing.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/change_log.h"
#include "datafiles/closing_files.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"

namespace talkas {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A closed year 92 in `pristine`, its finished archive JAHR1992 beside it, and the books the batch
// works on, laid out afresh from pristine before each run.
class ClosedYear {
 public:
  ClosedYear() {
    std::string pattern = (fs::temp_directory_path() / "kasse-year-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    pristine_ = root_ / "pristine";
    fs::create_directories(pristine_);
    WriteBytes(pristine_ / std::string(kAccountFileName), bench::LimitAccountFile());
    const std::string bookings = bench::LimitBookingFile(false);
    for (int month = 1; month <= 12; ++month) WriteBytes(pristine_ / BookingMonthOf(month).bookingFileName, bookings);
    WriteBytes(pristine_ / std::string(kAdminFileName), AdminRecord{kBookings(), Money::Dm(1000), "92 "}.Encode());
    std::string months, balances;
    for (int month = 1; month <= 12; ++month) months += MonthStatusRecord{" 1", std::string(10, ' '), Money()}.Encode();
    for (int month = 1; month <= 13; ++month) balances += OpeningBalanceRecord{Money::Dm(1000)}.Encode();
    WriteBytes(pristine_ / std::string(kMonthStatusFileName), months);
    WriteBytes(pristine_ / std::string(kOpeningBalanceFileName), balances);
    WriteBytes(pristine_ / std::string(kVatReturnFileName), std::string(12 * kVatReturnRecordLength, ' '));
    for (const char* series : {"JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"})
      WriteBytes(pristine_ / series, std::string(12 * kYearSeriesRecordLength, ' '));
    // The log goes on from an entry before the closing; the batch reads only its end.
    ChangeLogEntry entry;
    entry.number = 1;
    entry.previous = std::string(kChainStart);
    entry.date = "1992-12-31";
    entry.time = "18:00:00";
    entry.action = "FIRMENDATEN";
    WriteBytes(pristine_ / std::string(kChangeLogFileName), EncodeChangeLogEntry(entry));

    books_ = root_ / "books";
    fs::create_directories(books_);
    const fs::path archive = books_ / "JAHR1992";
    fs::create_directories(archive);
    for (const auto& file : fs::directory_iterator(pristine_)) {
      fs::copy_file(file.path(), archive / file.path().filename());
      if (file.path().extension() == ".DAT") fs::permissions(archive / file.path().filename(), fs::perms::owner_read | fs::perms::group_read);
    }
    WriteBytes(archive / std::string(kArchiveMarkName), "JAHR 1992\n");
  }
  ~ClosedYear() {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // The books as before the closing: the small files copied (the batch writes into them), the booking
  // files and FIN.DAT linked (the batch only moves them aside and deletes them).
  void LayOut() const {
    for (const auto& entry : fs::directory_iterator(books_))
      if (entry.path().filename() != "JAHR1992") fs::remove_all(entry.path());
    for (const auto& file : fs::directory_iterator(pristine_)) {
      const std::string name = file.path().filename().string();
      const bool removed = name.starts_with("BUCH") || name == kVatReturnFileName;
      if (removed)
        fs::create_hard_link(file.path(), books_ / name);
      else
        fs::copy_file(file.path(), books_ / name);
    }
  }

  // The floor: the books copied with cp and flushed with sync.
  double Copy() const {
    const fs::path target = root_ / "copy";
    fs::remove_all(target);
    fs::create_directories(target);
    const std::string command = "cp " + (pristine_ / "*.DAT").string() + " " + target.string() + " && sync";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cp failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  // The archive check as the closing makes it right before its batch; the hashes of what it removes.
  ArchivedFiles Check() const {
    ArchivedFiles archived;
    archived.folder = "JAHR1992";
    const std::string reason = CheckYearArchive(Books(), archived.folder, &archived.hashes);
    if (!reason.empty()) throw std::runtime_error(reason);
    return archived;
  }

  // The final batch of the closing, every account carried.
  void Batch(const ArchivedFiles& archived) const {
    const DataDirectory dir = Books();
    const MonthStatuses months = LoadMonthStatuses(dir);
    const AdminFile admin = LoadAdminFile(dir);
    const Accounts accounts = LoadAccounts(dir);
    if (months.error || admin.error || accounts.error) throw std::runtime_error("cannot read the books");
    CarriedAccounts carried;
    carried.kept = accounts.accounts;
    WriteBatch batch(dir);
    StoreNewYear(batch, months, admin.admin, "93", accounts.accounts.size(), carried, archived);
    if (FileError error = batch.Apply()) throw std::runtime_error(error.message);
    if (fs::exists(books_ / "BUCHJAN.DAT")) throw std::runtime_error("the bookings are still there");
  }

  DataDirectory Books() const { return DataDirectory(books_); }
  static std::int64_t kBookings() { return bench::kBookings; }

 private:
  fs::path root_, pristine_, books_;
};

// Peak resident memory (MB) of a child that checks the archive and applies the batch.
double PeakOfOneClosing(const ClosedYear& year) {
  year.LayOut();
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
    long peak = -1;
    try {
      year.Batch(year.Check());
      rusage usage{};
      ::getrusage(RUSAGE_SELF, &usage);
      peak = usage.ru_maxrss;
    } catch (...) {
    }
    (void)!::write(pipe[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(pipe[1]);
  long peak = -1;
  (void)!::read(pipe[0], &peak, sizeof peak);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (peak < 0) throw std::runtime_error("the closing in the child failed");
  return static_cast<double>(peak) / 1024.0;
}

void BM_YearClosingFinalBatchAgainstCopy(benchmark::State& state) {
  const ClosedYear year;
  double copy = 0, batch = 0, check = 0;
  for (auto _ : state) {
    year.LayOut();
    copy += year.Copy();
    const auto checkStart = Clock::now();
    const ArchivedFiles archived = year.Check();
    check += std::chrono::duration<double>(Clock::now() - checkStart).count();
    const auto start = Clock::now();
    year.Batch(archived);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    batch += seconds;
    state.SetIterationTime(seconds);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = 1000 * copy / runs;
  state.counters["batch_ms"] = 1000 * batch / runs;
  state.counters["ratio"] = batch / copy;
  state.counters["check_ms"] = 1000 * check / runs;
  state.counters["peak_MB"] = PeakOfOneClosing(year);
}
BENCHMARK(BM_YearClosingFinalBatchAgainstCopy)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talkas

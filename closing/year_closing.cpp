#include "closing/year_closing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "closing/closing_program.h"
#include "closing/month_closing.h"
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/fields.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "platform/whole_file.h"
#include "screen/kit.h"

namespace talkas {

namespace {

constexpr std::size_t kReasonWidth = 58;

ClosingNext RefuseOpenMonths(Machine& m) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 10, 24, 36, 4);
  SetColours(c, colours::Label);
  WriteAt(c, 11, 30, "Es sind noch nicht alle");
  WriteAt(c, 12, 30, "Monate abgeschlossen.");
  WriteAt(c, 14, 30, "Bitte Taste drücken ..."_cp);
  WaitForKey(c);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

bool IsTwoDigits(std::string_view text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

// Asks until two digits other than the old year's are typed and confirmed with "J" or "j"; nullopt
// when Esc or F10 leaves the question.
std::optional<std::string> AskNewYear(Console& c, std::string_view oldYear) {
  std::string note;
  for (;;) {
    SetColours(c, colours::Text);
    DrawFrame(c, 10, 24, 36, 4);
    if (!note.empty()) WriteAt(c, 12, 30, colours::Label, note);
    WriteAt(c, 11, 30, colours::Question, " Buchungsjahr (JJ) : ");
    const std::optional<std::string> line = c.ReadLineOrLeave(2);
    if (!line) return std::nullopt;
    const std::string& typed = *line;
    note.clear();
    if (!IsTwoDigits(typed)) {
      c.Beep();
      continue;
    }
    // The old year once more would lead its series files and its archive into the new one.
    if (typed == oldYear) {
      c.Beep();
      note = typed + " ist das alte Buchungsjahr.";
      continue;
    }
    WriteAt(c, 14, 26, colours::Question, "Sind Sie sicher  (J)a  (N)ein ?");
    const std::string answer = WaitForKey(c);
    if (answer == "J" || answer == "j") return typed;
  }
}

// What the folder of the old year's archive holds before the closing asks for anything.
enum class ArchiveStart {
  Make,         // none yet, an empty folder, one that an earlier run left unfinished, or something in
                // its place that wechsel.bat will name
  AlreadyMade,  // the finished archive of these very books (a closing broken off after the script)
  Taken,        // a finished archive of other books, or a folder that is not an archive: never touched
};

ArchiveStart FindArchiveStart(const DataDirectory& books, const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path path = books.PathOf(folder);
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::directory) return ArchiveStart::Make;
  if (const std::optional<ArchiveMark> mark = FindArchiveMark(DataDirectory(path))) {
    if (!mark->finished) return ArchiveStart::Make;
    return CheckYearArchive(books, folder).empty() ? ArchiveStart::AlreadyMade : ArchiveStart::Taken;
  }
  return std::filesystem::is_empty(path, ec) && !ec ? ArchiveStart::Make : ArchiveStart::Taken;
}

ClosingNext RefuseTakenFolder(Machine& m, const std::string& folder) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 10, 24, 36, 4);
  SetColours(c, colours::Label);
  WriteAt(c, 11, 26, "Ordner " + folder + " besteht schon.");
  WriteAt(c, 12, 26, "Er wird nicht überschrieben."_cp);
  WriteAt(c, 14, 26, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

// The last line this run added to wechsel.log: the script's reason, or the closing's own. The log
// grows by a few lines a year; only its end is read.
std::string LastLogLine(const DataDirectory& books, std::int64_t from) {
  constexpr std::int64_t kTail = 4096;
  std::optional<RecordFile> log;
  if (RecordFile::OpenExisting(books, kYearChangeLogName, log) || !log) return {};
  const std::int64_t size = log->Size();
  if (size <= from) return {};
  const std::int64_t start = std::max(from, size - kTail);
  std::string tail(static_cast<std::size_t>(size - start), '\0');
  std::size_t got = 0;
  if (log->ReadInto(start, tail.data(), tail.size(), got, kYearChangeLogName)) return {};
  tail.resize(got);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  const std::size_t lineStart = tail.rfind('\n');
  return lineStart == std::string::npos ? tail : tail.substr(lineStart + 1);
}

void AppendToLog(const DataDirectory& books, const std::string& line) {
  const int fd = OpenYearChangeLog(books.PathOf(kYearChangeLogName).string());
  if (fd < 0) return;
  const std::string text = line + '\n';
  WriteAll(fd, text, SystemFileCalls());
  ::close(fd);
}

// The folder's marker that it is unfinished, written as a data file: never through a link.
void MarkUnfinished(const DataDirectory& archive, const std::string& year) {
  const std::string path = archive.PathOf(kUnfinishedArchiveMarkName).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::string text = "JAHR " + year + '\n';
    WriteAll(fd, text, SystemFileCalls());
  }
  ::close(fd);
}

// Runs wechsel.bat and checks every copy it made; the reason (CP437) when there is no archive. An
// archive that fails the check is marked unfinished again, so that the next run fills it afresh.
std::string MakeArchive(Machine& m, const std::optional<std::string>& folder) {
  // The script's output is appended to the log: a link there would lead it out of the data directory,
  // a FIFO would hold the closing with the lock taken.
  struct stat st {};
  const bool logThere = ::lstat(m.data.PathOf(kYearChangeLogName).c_str(), &st) == 0;
  if (logThere && !S_ISREG(st.st_mode)) return std::string("Keine gewöhnliche Datei: "_cp) + std::string(kYearChangeLogName);
  const std::int64_t from = logThere ? st.st_size : 0;
  if (m.system.RunScript(ExecutableFolder() + "/" + std::string(kYearChangeScript)) != 0) {
    const std::string reason = LastLogLine(m.data, from);
    return reason.empty() ? std::string(kYearChangeScript) + " meldet einen Fehler" : Cp437FromUtf8(reason);
  }
  std::string reason = folder ? CheckYearArchive(m.data, *folder) : "kein zweistelliges Buchungsjahr in VERW.DAT";
  if (reason.empty()) return reason;
  AppendToLog(m.data, "talkas1: " + Utf8FromCp437(reason));
  std::error_code ec;
  if (folder && std::filesystem::symlink_status(m.data.PathOf(*folder), ec).type() == std::filesystem::file_type::directory)
    MarkUnfinished(DataDirectory(m.data.PathOf(*folder)), folder->substr(4));
  return reason;
}

// The archive step failed: the reason, and the closing ends with nothing written.
ClosingNext ShowArchiveFailure(Machine& m, std::string reason) {
  Console& c = m.console;
  ClearWorkArea(c);
  SetColours(c, colours::Text);
  DrawFrame(c, 10, 10, 60, 5);
  WriteAt(c, 11, 12, colours::Label, kArchiveFailedNotice);
  reason.resize(std::min<std::size_t>(reason.size(), 2 * kReasonWidth));
  WriteAt(c, 12, 12, colours::Text, reason.substr(0, kReasonWidth));
  if (reason.size() > kReasonWidth) WriteAt(c, 13, 12, reason.substr(kReasonWidth));
  WriteAt(c, 15, 12, colours::Label, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

}  // namespace

void StoreNewYear(WriteBatch& batch, const MonthStatuses& months, const AdminRecord& old, const std::string& newYear,
                  std::size_t accountCount, const CarriedAccounts& carried, const ArchivedFiles& archived) {
  for (int month = 1; month <= 12; ++month)
    batch.PutReopened(month, months.months[static_cast<std::size_t>(month - 1)]);
  batch.Put(AdminRecord{0, old.cashBalance, newYear + " "});

  int record = 2;
  for (AccountRecord account : carried.kept) {
    account.total = Money();
    batch.Put(record++, account);
  }
  if (carried.dropped > 0) {
    for (; record <= static_cast<int>(accountCount) + 1; ++record) batch.PutBlankAccount(record);
    batch.PutHeader(AccountFileHeader{static_cast<std::int64_t>(carried.kept.size()), FitText("", 45)});
  }

  batch.CutFile(kOpeningBalanceFileName, 0);
  batch.Put(1, OpeningBalanceRecord{old.cashBalance});
  // The archive check has just read these files whole: their lengths and hashes go with the removal.
  auto remove = [&](std::string_view file) {
    const auto known = archived.hashes.find(std::string(file));
    batch.RemoveFile(file, known == archived.hashes.end() ? nullptr : &known->second, archived.folder);
  };
  for (int month = 1; month <= 12; ++month) remove(BookingMonthOf(month).bookingFileName);
  remove(kVatReturnFileName);
}


// Every account, kept or dropped; nullopt when Esc or F10 leaves the dialog.
std::optional<CarriedAccounts> CarryOverAccounts(Console& c, const std::vector<AccountRecord>& accounts) {
  SetColours(c, colours::Text);
  DrawFrame(c, 7, 22, 33, 11);
  WriteAt(c, 8, 24, "BITTE KONTEN AUSWÄHLEN."_cp);
  WriteAt(c, 10, 24, "Name:");
  WriteAt(c, 12, 24, "Art :");
  WriteAt(c, 14, 24, "MwSt.:");
  WriteAt(c, 16, 24, "Stand:");
  CarriedAccounts carried;
  for (const AccountRecord& account : accounts) {
    SetColours(c, account.IsIncome() ? colours::Income : colours::Expense);
    WriteAt(c, 10, 31, account.name);
    WriteAt(c, 12, 31, account.type);
    WriteAt(c, 14, 31, account.rateText);
    c.MoveCursor(16, 31);
    WriteNumber(c, account.total);
    WriteAt(c, 18, 24, colours::Text, "KONTO übernehmen  (J)a  (N)ein ?"_cp);
    WriteAt(c, 18, 43, colours::Key, "J");
    const std::string answer = WaitForKey(c);
    if (IsEscapeKey(answer)) return std::nullopt;
    if (answer == "n" || answer == "N")
      ++carried.dropped;
    else
      carried.kept.push_back(account);
    SetColours(c, colours::Text);
    ClearArea(c, 10, 7, 31, 21);
  }
  return carried;
}

// Esc or F10 before the closing's batch: nothing of the books written, back to the closing menu.
ClosingNext LeaveYearClosing(Machine& m) {
  ClearWorkArea(m.console);
  return ClosingNext::Menu;
}

ClosingNext RunYearClosing(Machine& m) {
  Console& c = m.console;
  // What the closing carries into the new year is read before it asks anything.
  const BooksView books(m.data);
  const MonthStatuses months = LoadMonthStatuses(m.data);
  if (months.error) return RefuseUnreadable(m, months.error);
  const Read<AdminRecord> adminRead = books.Admin();
  if (!adminRead) return RefuseUnreadable(m, adminRead.Error());
  const Read<Accounts> accountsRead = books.Accounts();
  if (!accountsRead) return RefuseUnreadable(m, accountsRead.Error());
  int closed = 0;
  for (const MonthStatusRecord& month : months.months) closed += month.IsClosed() ? 1 : 0;
  if (closed < 12) return RefuseOpenMonths(m);
  if (!ConfirmClosing(c, kYearClosingWarning)) return ShowRestartNotice(m, kMonthNoticeLine);

  const AdminRecord& admin = *adminRead;
  // The balance is carried into VERW.DAT and BESTAND.DAT whole or not at all: a balance that does not
  // fit its ten places (a file this program did not write) stops the closing before it changes a thing.
  if (!CashBalanceFits(admin.cashBalance)) return RefuseAmountBeyondLimit(m, LargestAmountFor(kCashBalanceWidth));

  // The old year goes into its archive before the books are turned over, and only a whole, checked
  // copy lets the closing go on: a folder it must not fill stops it before it asks for the year.
  const std::optional<std::string> folder = ArchiveFolderName(admin.bookingYear);
  const ArchiveStart start = folder ? FindArchiveStart(m.data, *folder) : ArchiveStart::Make;
  if (start == ArchiveStart::Taken) return RefuseTakenFolder(m, *folder);
  const std::optional<std::string> year = AskNewYear(c, admin.bookingYear.substr(0, 2));
  if (!year) return LeaveYearClosing(m);
  const std::string& newYear = *year;

  c.Flush();
  if (start == ArchiveStart::Make)
    if (std::string reason = MakeArchive(m, folder); !reason.empty()) return ShowArchiveFailure(m, reason);

  const Accounts& accounts = *accountsRead;
  // Left here, the books stay as they were; the archive made already is the one a later closing finds
  // and checks.
  const std::optional<CarriedAccounts> chosen = CarryOverAccounts(c, accounts.accounts);
  if (!chosen) return LeaveYearClosing(m);
  const CarriedAccounts& carried = *chosen;

  // The batch removes the old bookings: the archive is checked once more right before, as it stands.
  ArchivedFiles archived;
  if (folder) archived.folder = *folder;
  const std::string reason = folder ? CheckYearArchive(m.data, *folder, &archived.hashes) : "kein zweistelliges Buchungsjahr in VERW.DAT";
  if (!reason.empty()) return ShowArchiveFailure(m, reason);
  WriteBatch batch(m.data, m.system, "JAHRESABSCHLUSS");
  StoreNewYear(batch, months, admin, newYear, accounts.accounts.size(), carried, archived);
  if (FileError error = batch.Apply()) return ShowClosingFailure(m, error);
  return ShowRestartNotice(m, carried.dropped > 0 ? kYearNoticeLine : kMonthNoticeLine);
}

}  // namespace talkas

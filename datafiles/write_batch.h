// All record writes of one user action (a booking, a change, a deposit, a closing, a new start) go
// through one write batch. Reads made later in the same action see the pending operations; at the end
// the batch is applied file by file in the order the files were first touched, each file opened,
// changed, flushed and closed before the next. This is the one place that decides durability.
//
// Applying a batch: the intent file (datafiles/intent_file.h) with every operation and the bytes they
// replace is written and flushed (file and directory); then the operations run; then the files the
// batch removed, moved aside into the holding folder by a rename, are deleted; then the intent file
// goes. A failure half-way puts the old bytes back; where even that fails, the intent file stays and
// the next start completes the batch. The signals that end the program wait until a batch is through.
//
// Every batch that is applied appends its entry to the change log (datafiles/change_log.h) as its own
// last operation: the entry is in the intent file at the offset the log had, so it is written exactly
// once when the batch is carried out, and goes again when the batch is put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/file_hash.h"
#include "datafiles/intent_file.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "platform/record_file.h"
#include "platform/system.h"

namespace talkas {

class WriteBatch {
 public:
  // A batch of the programs: the action's name and the local time of its apply go into its change-log
  // entry.
  WriteBatch(const DataDirectory& dir, SystemServices& system, std::string_view action)
      : dir_(dir), system_(&system), action_(action) {}
  // Without a name ("SCHREIBEN") and with the machine's clock: for tests and benchmarks.
  explicit WriteBatch(const DataDirectory& dir) : dir_(dir) {}

  // Whole records, each into its place in its file (datafiles/record_puts.cpp): the dialogs and the
  // closings hand over records, and the file's name and layout stay here.
  void Put(const AdminRecord& admin);
  // Fields 1 and 2 of VERW.DAT only: a booking leaves the year as it is stored.
  void PutCounters(const AdminRecord& admin);
  void PutInitialAdmin(Money openingBalance, std::string_view year);  // AdminRecord::EncodeInitial
  void Put(int month, const MonthStatusRecord& status);
  void PutInitialMonthStatus(int month);                    // MonthStatusRecord::EncodeInitial
  void PutReopened(int month, const MonthStatusRecord& status);  // MonthStatusRecord::EncodeReopened
  // The month closed over its record as stored (MonthStatusRecord::Closed).
  void PutClosed(int month, std::string_view stored, const RateClasses& rates);
  void PutHeader(const AccountFileHeader& header);
  void Put(int recordNumber, const AccountRecord& account);
  // A record of blanks where a year closing dropped an account.
  void PutBlankAccount(int recordNumber);
  // The account after the accounts in use, and the header counting it.
  void AppendAccount(const Accounts& asRead, const AccountRecord& account);
  void Put(int recordNumber, const VatRateRecord& rate);
  void PutHeader(const TextFileHeader& header);
  void PutInitialTextHeader();  // TextFileHeader::EncodeInitial
  void Put(int recordNumber, const TextRecord& text);
  void Put(const CompanyRecord& company);
  void Put(const BookingMonth& month, int recordNumber, const BookingRecord& booking);
  // The booking after the bookings in use of its month (as this batch leaves the file), and the header
  // counting it.
  void AppendBooking(const BookingMonth& month, const BookingRecord& booking);
  // An account record as this batch leaves KONTO.DAT (zero bytes beyond the end): a booking adds its
  // amount to the total the file holds.
  AccountRecord PendingAccount(int recordNumber) const;
  void Put(int month, const VatReturnRecord& figures);
  void Put(int recordNumber, const OpeningBalanceRecord& balance);
  void PutYearSeries(SeriesKind series, std::string_view bookingYear, int month, Money amount);
  // A record written back in the bytes it was read in: an action that does not move a total still
  // names the record in its change-log entry, and the total keeps its stored text.
  void PutAsRead(const AdminFile& asRead);
  void PutAsRead(const MonthStatuses& asRead, int month);
  void PutAsRead(const Accounts& asRead, int recordNumber);

  // Record n (from 1) of a file with the given record length; bytes are cut or zero-padded to it.
  void WriteRecord(std::string_view file, int recordLength, int recordNumber, std::string_view bytes);
  // Raw bytes at an offset (VERW.DAT after a booking writes the first 16 bytes of its record only).
  void WriteBytes(std::string_view file, std::int64_t offset, std::string_view bytes);
  // The file goes; a later write in the same batch creates it afresh. A missing file is no error.
  // A caller that has just read the whole file (the year closing's archive check) gives its length and
  // hash, and the archive folder that holds a copy, so that the batch need not read it again.
  void RemoveFile(std::string_view file, const FileHash* known = nullptr, std::string_view keptIn = {});
  // The file is cut to (or zero-extended to) length bytes.
  void CutFile(std::string_view file, std::int64_t length);

  // The record as the file will hold it once the batch is applied (zero bytes beyond the end).
  std::string ReadRecord(std::string_view file, int recordLength, int recordNumber) const;
  // A read that fails gives zero bytes here and makes Apply refuse with its error (see readError_).
  // Records the file will hold once the batch is applied.
  int RecordCount(std::string_view file, int recordLength) const;
  // Every byte the file will hold once the batch is applied; an error when the file cannot be read.
  FileError FileBytes(std::string_view file, std::string& bytes) const;

  // An action that changes no data file but belongs in the books' history (a cash count): applied,
  // the batch writes its change-log entry alone.
  void LogWithoutWrites() { logAlone_ = true; }
  // The booking the action stores or changes: a start that finds the batch interrupted names it.
  void NameBooking(int number) { subject_ = number; }
  // The batch begins new books (the new start): they get a new identity, so that an intent file of
  // the books before is no longer theirs.
  void RenewBooksIdentity() { renewIdentity_ = true; }

  bool Empty() const { return operations_.empty(); }
  // Applies every pending operation; on failure the message says what went wrong (CP437, for the
  // screen) and what the files held before is put back. Where even that fails, the error says so.
  FileError Apply();
  void Discard() {
    operations_.clear();
    known_.clear();
    readError_ = {};
  }

  const DataDirectory& Directory() const { return dir_; }

  // What the start of a program found of a batch that did not end.
  enum class Recovery {
    None,       // no intent file: the last batch ended
    Discarded,  // a torn intent file: the batch had not touched a data file yet
    Completed,  // the batch was carried out whole
    PutBack,    // the batch could not be carried out (a full disk): the files hold what they held before
    Failed,     // neither: the intent file stays, and the books must not be worked on
    SetAside,   // a whole intent file that is not of these books or does not fit their files: renamed,
                // nothing carried out
  };
  struct RecoveryResult {
    Recovery outcome = Recovery::None;
    FileError error;  // why, when Failed
    // The interrupted action, from the intent file (Completed, PutBack).
    std::string action{};
    int subject = 0;
    // SetAside: the intent file's new name, and why (CP437).
    std::string setAsideAs{}, reason{};
  };
  // Finishes a batch that a kill, a power cut or a failed put-back left behind. Run at the start of
  // both programs before any data file is read; a recovery that is itself cut off is taken up again.
  static RecoveryResult Recover(const DataDirectory& dir);
  // What a start says of its recovery, in one line (CP437); empty when there was nothing to say.
  static std::string RecoveryReport(const RecoveryResult& result);

  // Books without an identity get one (the first start of books from before it was kept); false
  // when it could not be written (a read-only folder), which only the next batch needs.
  static bool EnsureBooksIdentity(const DataDirectory& dir);

 private:
  bool OnlyWrites(std::string_view file) const;
  FileError Prepare(IntentFile& intent) const;
  // The change-log entry of the prepared batch, as the batch's last operation.
  FileError AddChangeLogEntry(IntentFile& intent) const;
  // Redo and undo of an intent file; both may run again on what an earlier, cut-off run left.
  static FileError CarryOut(const DataDirectory& dir, const IntentFile& intent);
  static FileError PutBack(const DataDirectory& dir, const IntentFile& intent);
  const DataDirectory& dir_;
  SystemServices* system_ = nullptr;
  std::string action_;
  std::vector<BatchOperation> operations_;
  bool logAlone_ = false;
  // The first read through the batch that failed (ReadRecord, RecordCount): Apply then refuses, so
  // that no write built on the zero bytes it gave goes through.
  mutable FileError readError_;
  void NoteReadError(FileError error) const {
    if (!readError_) readError_ = std::move(error);
  }
  int subject_ = 0;
  bool renewIdentity_ = false;
  struct KnownRemoval {
    std::string file;
    FileHash hash;
    std::string keptIn;
  };
  std::vector<KnownRemoval> known_;
};

}  // namespace talkas

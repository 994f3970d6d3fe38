// Whole files read at once: each reader opens its file one time and hands back every record in use,
// with the count rule of record_count.h for the files with a counting header. Dialogs, closings and
// reports loop over these instead of opening a file for every record. Each reader exists twice: over
// the data directory, and over a write batch, where it sees the batch's pending operations.
//
// A missing file reads as empty. A file that exists but cannot be read sets `error`; the records are
// then empty and the caller must not build a write on them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/closing_files.h"
#include "datafiles/text_files.h"
#include "platform/record_file.h"

namespace talkas {

class WriteBatch;

// A month's booking file. bookings[i] is record i + 2 of the file.
struct Bookings {
  BookingFileHeader header;
  std::vector<BookingRecord> bookings;
  int recordsInFile = 0;  // whole or partial records, the header included
  FileError error;
  static int RecordNumberOf(std::size_t index) { return static_cast<int>(index) + 2; }
};
Bookings LoadBookings(const DataDirectory& dir, std::string_view bookingFileName);
Bookings LoadBookings(const WriteBatch& batch, std::string_view bookingFileName);

// A month's booking file record by record, for a pass that needs only a few fields of each booking:
// the file is read in pieces and never held whole. `each` gets the index (as in Bookings::bookings)
// and the record's kBookingRecordLength bytes (zero bytes where the file ends) of every record in use,
// by the count rule of LoadBookings, in the order of the file. A missing file holds no bookings. A file
// that cannot be read returns the error, and what was handed out before it must not be used.
FileError ScanBookings(const DataDirectory& dir, std::string_view bookingFileName,
                       const std::function<void(std::size_t index, std::string_view record)>& each);

// The records of every booking in use (the count rule of LoadBookings), kBookingRecordLength bytes each
// in the order of the file, zero bytes where the file ends: a whole month at a tenth of its decoded
// size, read at once. A missing file holds none; a file that cannot be read returns the error and
// leaves `records` empty.
FileError LoadBookingRecords(const DataDirectory& dir, std::string_view bookingFileName, std::string& records);

// The amounts of every booking in use (the count rule of LoadBookings), in the order of the file, handed
// to `eachBlock` a block at a time on the calling thread. A large month is decoded by several threads,
// each taking the next block of the file, while the caller adds up the blocks before it: a closing of
// a full month costs little more than reading the file. A missing file holds no bookings; a file that
// cannot be read returns the error, and the blocks handed out before it must not be used.
FileError ScanBookingAmounts(const DataDirectory& dir, std::string_view bookingFileName,
                             const std::function<void(std::span<const BookingAmounts> block)>& eachBlock);

// Every byte of a file, in pieces of at most buffer.size() bytes in the order of the file, for a copy
// that never holds the file whole. A missing file hands out nothing; a file that cannot be read returns
// the error, and the pieces handed out before it are not the whole file.
FileError ReadInPieces(const DataDirectory& dir, std::string_view fileName, std::span<char> buffer,
                       const std::function<void(std::string_view piece)>& each);

// A month's booking file held open, each booking decoded when it is asked for: a list over the whole
// month without the month in memory. The same bookings, count rule and errors as LoadBookings; the
// file is opened once, and no other program changes it while the data lock is held.
class BookingFileView {
 public:
  static BookingFileView Open(const DataDirectory& dir, std::string_view bookingFileName);
  const FileError& error() const { return error_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Booking `index` (record index + 2). A failed read returns the error, and `booking` is then the
  // record of zero bytes.
  FileError Read(std::size_t index, BookingRecord& booking) const;
  // The records of bookings first .. first + count - 1 (all below size()), kBookingRecordLength bytes
  // each into `into`, zero bytes where the file ends: a pass over the month in pieces of its own size.
  FileError ReadRecords(std::size_t first, std::size_t count, char* into) const;

 private:
  std::optional<RecordFile> file_;
  std::string name_;
  std::size_t count_ = 0;
  FileError error_;
};

// KONTO.DAT. accounts[i] is record i + 2 of the file.
struct Accounts {
  AccountFileHeader header;
  std::vector<AccountRecord> accounts;
  std::vector<std::string> stored;  // the bytes of accounts[i] as read, for a write that gives it back so
  int recordsInFile = 0;
  FileError error;
  static int RecordNumberOf(std::size_t index) { return static_cast<int>(index) + 2; }
};
Accounts LoadAccounts(const DataDirectory& dir);
Accounts LoadAccounts(const WriteBatch& batch);

// TEXTE.DAT. texts[i] is record i + 2 of the file; the header counts the records, its own included.
struct Texts {
  TextFileHeader header;
  std::vector<TextRecord> texts;
  int recordsInFile = 0;
  FileError error;
  static int RecordNumberOf(std::size_t index) { return static_cast<int>(index) + 2; }
};
Texts LoadTexts(const DataDirectory& dir);
Texts LoadTexts(const WriteBatch& batch);

// MWST.DAT: always its nine records, those beyond the end of the file empty.
struct VatRates {
  std::array<VatRateRecord, kVatRateRecords> rates;
  FileError error;
};
VatRates LoadVatRates(const DataDirectory& dir);
VatRates LoadVatRates(const WriteBatch& batch);

// FIN.DAT: the VAT figures of months 1..12 (months[0] is January); months never closed read as 0.
struct VatReturns {
  std::array<VatReturnRecord, 12> months;
  FileError error;
};
VatReturns LoadVatReturns(const DataDirectory& dir);
VatReturns LoadVatReturns(const WriteBatch& batch);

// BESTAND.DAT: the cash at the start of months 1..12 and, as balances[12], at the end of December.
struct OpeningBalances {
  std::array<Money, 13> balances{};
  FileError error;
};
OpeningBalances LoadOpeningBalances(const DataDirectory& dir);
OpeningBalances LoadOpeningBalances(const WriteBatch& batch);

// JEINyy.DAT, JAUSyy.DAT or JKASyy.DAT of a booking year (the year field of VERW.DAT): the amounts of
// months 1..12 (amounts[0] is January); months never closed read as 0.
struct YearSeriesAmounts {
  std::array<Money, 12> amounts{};
  FileError error;
};
YearSeriesAmounts LoadYearSeriesAmounts(const DataDirectory& dir, SeriesKind series, std::string_view bookingYear);
YearSeriesAmounts LoadYearSeriesAmounts(const WriteBatch& batch, SeriesKind series, std::string_view bookingYear);

// VERW.DAT record 1, for an action that must not go on with a year or a balance it could not read.
struct AdminFile {
  AdminRecord admin;
  std::string stored;  // the record's bytes as read, for a write that gives it back so
  FileError error;
};
AdminFile LoadAdminFile(const DataDirectory& dir);
AdminFile LoadAdminFile(const WriteBatch& batch);

// MONAT.DAT: months 1..12 (months[0] is January); a month beyond the end of the file reads as open.
struct MonthStatuses {
  std::array<MonthStatusRecord, 12> months;
  std::array<std::string, 12> stored;  // the bytes of each month as read (zero bytes beyond the end)
  FileError error;
};
MonthStatuses LoadMonthStatuses(const DataDirectory& dir);
MonthStatuses LoadMonthStatuses(const WriteBatch& batch);

// FIRMA.DAT record 1; a missing file reads as ten empty fields.
struct CompanyFile {
  CompanyRecord company;
  FileError error;
};
CompanyFile LoadCompanyFile(const DataDirectory& dir);
CompanyFile LoadCompanyFile(const WriteBatch& batch);

}  // namespace talkas

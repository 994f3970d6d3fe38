// One view of the books for an action: every file the action needs, read over the data directory or
// over a pending write batch (then as the batch will leave it), each giving its values or the error
// that kept it from being read. A missing file keeps its meaning (no records, a month open, an amount
// of 0); a file that is there but cannot be read is an error naming the file, never values of zeros.
// An action reads what it needs before it asks for its first input, so that a refusal comes first.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "platform/record_file.h"

namespace talkas {

class WriteBatch;

// The values of a file that was read, or why it could not be: not both. Asking a failed read for its
// values throws, so a caller that forgot the error stops there instead of going on with zeros.
template <typename T>
class Read {
 public:
  Read(T value) : value_(std::move(value)) {}
  Read(FileError error) : error_(std::move(error)) {
    if (!error_) error_.message = "Lesefehler";  // a failure without words is still a failure
  }
  bool Failed() const { return static_cast<bool>(error_); }
  explicit operator bool() const { return !Failed(); }
  const FileError& Error() const { return error_; }
  const T& Value() const {
    if (Failed()) throw std::logic_error("values of a failed read used: " + error_.message);
    return value_;
  }
  const T& operator*() const { return Value(); }
  const T* operator->() const { return &Value(); }

 private:
  T value_{};
  FileError error_;
};

class BooksView {
 public:
  explicit BooksView(const DataDirectory& dir) : dir_(&dir) {}
  explicit BooksView(const WriteBatch& batch) : batch_(&batch) {}

  // VERW.DAT record 1.
  Read<AdminRecord> Admin() const;
  // MONAT.DAT: month 1..12, or all twelve (months[0] is January); a month beyond the end reads as open.
  Read<MonthStatusRecord> MonthStatus(int month) const;
  Read<std::array<MonthStatusRecord, 12>> MonthStatuses() const;
  // The month's record of MONAT.DAT as it is stored (zero bytes beyond the end), for a write that keeps
  // fields as they were read.
  Read<std::string> MonthStatusBytes(int month) const;
  // The month's booking file, KONTO.DAT, TEXTE.DAT, MWST.DAT: as the readers of readers.h give them.
  Read<::talkas::Bookings> Bookings(const BookingMonth& month) const;
  Read<::talkas::Accounts> Accounts() const;
  Read<::talkas::Texts> Texts() const;
  Read<::talkas::VatRates> VatRates() const;
  // FIRMA.DAT record 1; a missing file is ten empty fields.
  Read<CompanyRecord> Company() const;
  // BESTAND.DAT and FIN.DAT; a month never closed reads as 0.
  Read<::talkas::OpeningBalances> OpeningBalances() const;
  Read<::talkas::VatReturns> VatReturns() const;
  // JEINyy.DAT, JAUSyy.DAT or JKASyy.DAT of the booking year (the year field of VERW.DAT).
  Read<YearSeriesAmounts> YearSeries(SeriesKind series, std::string_view bookingYear) const;

 private:
  const DataDirectory* dir_ = nullptr;
  const WriteBatch* batch_ = nullptr;
};

}  // namespace talkas

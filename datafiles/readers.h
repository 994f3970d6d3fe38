// Whole files read at once: each reader opens its file one time and hands back every record in use,
// with the count rule of record_count.h for the files with a counting header. Dialogs, closings and
// reports loop over these instead of opening a file for every record. Each reader exists twice: over
// the data directory, and over a write batch, where it sees the batch's pending operations.
//
// A missing file reads as empty. A file that exists but cannot be read sets `error`; the records are
// then empty and the caller must not build a write on them.
#pragma once

#include <array>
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

// KONTO.DAT. accounts[i] is record i + 2 of the file.
struct Accounts {
  AccountFileHeader header;
  std::vector<AccountRecord> accounts;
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

// BESTAND.DAT: the cash at the start of months 1..12 and, as balances[12], at the end of December.
struct OpeningBalances {
  std::array<float, 13> balances{};
  FileError error;
};
OpeningBalances LoadOpeningBalances(const DataDirectory& dir);

// JEINyy.DAT, JAUSyy.DAT or JKASyy.DAT of a booking year (the year field of VERW.DAT): the amounts of
// months 1..12 (amounts[0] is January); months never closed read as 0.
struct YearSeriesAmounts {
  std::array<float, 12> amounts{};
  FileError error;
};
YearSeriesAmounts LoadYearSeries(const DataDirectory& dir, SeriesKind series, std::string_view bookingYear);

// VERW.DAT record 1, for an action that must not go on with a year or a balance it could not read.
struct AdminFile {
  AdminRecord admin;
  FileError error;
};
AdminFile LoadAdminFile(const DataDirectory& dir);

// MONAT.DAT: months 1..12 (months[0] is January); a month beyond the end of the file reads as open.
struct MonthStatuses {
  std::array<MonthStatusRecord, 12> months;
  FileError error;
};
MonthStatuses LoadMonthStatuses(const DataDirectory& dir);

}  // namespace talkas

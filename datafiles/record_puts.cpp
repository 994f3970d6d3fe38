// The typed puts of the write batch: each record goes to its file at its place, in its file's length.
#include <string>

#include "datafiles/fields.h"
#include "datafiles/record_count.h"
#include "datafiles/write_batch.h"

namespace talkas {

void WriteBatch::Put(const AdminRecord& admin) { WriteRecord(kAdminFileName, kAdminRecordLength, 1, admin.Encode()); }

// Addresses the file by byte offset, not by record number: offset 0 is where the record that Put
// writes as record 1 begins.
void WriteBatch::PutCounters(const AdminRecord& admin) { WriteBytes(kAdminFileName, 0, admin.EncodeCounters()); }

void WriteBatch::PutInitialAdmin(Money openingBalance, std::string_view year) {
  WriteRecord(kAdminFileName, kAdminRecordLength, 1, AdminRecord::EncodeInitial(openingBalance, year));
}

// The file has no header, so the month itself is the record number, 1 to 12.
void WriteBatch::Put(int month, const MonthStatusRecord& status) {
  WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, status.Encode());
}

void WriteBatch::PutInitialMonthStatus(int month) {
  WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, MonthStatusRecord::EncodeInitial());
}

void WriteBatch::PutReopened(int month, const MonthStatusRecord& status) {
  WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, status.EncodeReopened());
}

void WriteBatch::PutClosed(int month, std::string_view stored, const RateClasses& rates) {
  WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, MonthStatusRecord::Closed(stored, rates));
}

void WriteBatch::PutHeader(const AccountFileHeader& header) {
  WriteRecord(kAccountFileName, kAccountRecordLength, 1, header.Encode());
}

void WriteBatch::Put(int recordNumber, const AccountRecord& account) {
  WriteRecord(kAccountFileName, kAccountRecordLength, recordNumber, account.Encode());
}

// Overwrites one record in place over its full 20 + 8 + 5 + 13 + 3 = 49 bytes. The header's count
// stays as it is, and the accounts behind keep the record numbers that bookings store.
void WriteBatch::PutBlankAccount(int recordNumber) {
  WriteRecord(kAccountFileName, kAccountRecordLength, recordNumber, FitText("", kAccountRecordLength));
}

// Counts the accounts in asRead instead of trusting header.count, and copies the header so that
// its other fields are carried over. With 3 accounts read, the count becomes 4 and the account
// goes to record 5, since the first lies in record 2. asRead is not changed, so a second append
// from the same asRead would land on the same record.
void WriteBatch::AppendAccount(const Accounts& asRead, const AccountRecord& account) {
  AccountFileHeader header = asRead.header;
  header.count = static_cast<std::int64_t>(asRead.accounts.size() + 1);
  PutHeader(header);
  Put(Accounts::RecordNumberOf(asRead.accounts.size()), account);
}

void WriteBatch::Put(int recordNumber, const VatRateRecord& rate) {
  WriteRecord(kVatRateFileName, kVatRateRecordLength, recordNumber, rate.Encode());
}

void WriteBatch::PutHeader(const TextFileHeader& header) {
  WriteRecord(kTextFileName, kTextRecordLength, 1, header.Encode());
}

void WriteBatch::PutInitialTextHeader() {
  WriteRecord(kTextFileName, kTextRecordLength, 1, TextFileHeader::EncodeInitial());
}

// Leaves the header alone: a text added behind the last one also needs PutHeader with the raised
// lastTextRecord.
void WriteBatch::Put(int recordNumber, const TextRecord& text) {
  WriteRecord(kTextFileName, kTextRecordLength, recordNumber, text.Encode());
}

void WriteBatch::Put(const CompanyRecord& company) {
  WriteRecord(kCompanyFileName, kCompanyRecordLength, 1, company.Encode());
}

void WriteBatch::Put(const BookingMonth& month, int recordNumber, const BookingRecord& booking) {
  WriteRecord(month.bookingFileName, kBookingRecordLength, recordNumber, booking.Encode());
}

void WriteBatch::AppendBooking(const BookingMonth& month, const BookingRecord& booking) {
  const std::string& file = month.bookingFileName;
  BookingFileHeader header = BookingFileHeader::Decode(ReadRecord(file, kBookingRecordLength, 1));
  // A count of 4 in a file of 5 records gives 5, and the booking goes to record 6 because record 1
  // is the header. A damaged count of 9 is first brought down to 4 and ends at the same place.
  const int count = RecordsInUse(header.count, RecordCount(file, kBookingRecordLength)) + 1;
  header.count = count;
  WriteRecord(file, kBookingRecordLength, 1, header.Encode());
  Put(month, count + 1, booking);
}

AccountRecord WriteBatch::PendingAccount(int recordNumber) const {
  return AccountRecord::Decode(ReadRecord(kAccountFileName, kAccountRecordLength, recordNumber));
}

void WriteBatch::Put(int month, const VatReturnRecord& figures) {
  WriteRecord(kVatReturnFileName, kVatReturnRecordLength, month, figures.Encode());
}

void WriteBatch::Put(int recordNumber, const OpeningBalanceRecord& balance) {
  WriteRecord(kOpeningBalanceFileName, kOpeningBalanceRecordLength, recordNumber, balance.Encode());
}

void WriteBatch::PutYearSeries(SeriesKind series, std::string_view bookingYear, int month, Money amount) {
  WriteRecord(YearSeriesFileName(series, bookingYear), kYearSeriesRecordLength, month, YearSeriesFile::Encode(amount));
}

// Writes the bytes as they were read, without passing through Encode, so nothing is reformatted on
// the way back.
void WriteBatch::PutAsRead(const AdminFile& asRead) { WriteRecord(kAdminFileName, kAdminRecordLength, 1, asRead.stored); }

void WriteBatch::PutAsRead(const MonthStatuses& asRead, int month) {
  // Months count from 1 and stored from 0: month 3 takes stored[2].
  WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, asRead.stored[static_cast<std::size_t>(month - 1)]);
}

void WriteBatch::PutAsRead(const Accounts& asRead, int recordNumber) {
  // Record 2 gives index 0. Record 1, the header, would give -1, which becomes a huge unsigned
  // index, so at() throws before anything is written.
  const auto index = static_cast<std::size_t>(recordNumber - Accounts::RecordNumberOf(0));
  WriteRecord(kAccountFileName, kAccountRecordLength, recordNumber, asRead.stored.at(index));
}

}  // namespace talkas

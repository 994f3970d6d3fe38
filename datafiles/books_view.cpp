#include "datafiles/books_view.h"

#include "datafiles/write_batch.h"

namespace talkas {

namespace {

// A reader's result as a Read: its error, or the result itself.
template <typename T>
Read<T> ReadOf(T result) {
  if (result.error) return Read<T>(std::move(result.error));
  return Read<T>(std::move(result));
}

}  // namespace

Read<AdminRecord> BooksView::Admin() const {
  AdminFile file = batch_ ? LoadAdminFile(*batch_) : LoadAdminFile(*dir_);
  if (file.error) return file.error;
  return file.admin;
}

Read<std::array<MonthStatusRecord, 12>> BooksView::MonthStatuses() const {
  ::talkas::MonthStatuses file = batch_ ? LoadMonthStatuses(*batch_) : LoadMonthStatuses(*dir_);
  if (file.error) return file.error;
  return file.months;
}

Read<MonthStatusRecord> BooksView::MonthStatus(int month) const {
  const auto months = MonthStatuses();
  if (!months) return months.Error();
  if (month < 1 || month > 12) return FileError{"Kein Monat " + std::to_string(month)};
  return (*months)[static_cast<std::size_t>(month - 1)];
}

Read<std::string> BooksView::MonthStatusBytes(int month) const {
  if (month < 1 || month > 12) return FileError{"Kein Monat " + std::to_string(month)};
  std::string bytes;
  if (FileError error = batch_ ? batch_->FileBytes(kMonthStatusFileName, bytes)
                               : ReadWholeFile(*dir_, kMonthStatusFileName, bytes))
    return error;
  std::string record(static_cast<std::size_t>(kMonthStatusRecordLength), '\0');
  const std::size_t start = static_cast<std::size_t>(month - 1) * kMonthStatusRecordLength;
  if (start < bytes.size()) bytes.copy(record.data(), record.size(), start);
  return record;
}

Read<::talkas::Bookings> BooksView::Bookings(const BookingMonth& month) const {
  return ReadOf(batch_ ? LoadBookings(*batch_, month.bookingFileName) : LoadBookings(*dir_, month.bookingFileName));
}

Read<::talkas::Accounts> BooksView::Accounts() const { return ReadOf(batch_ ? LoadAccounts(*batch_) : LoadAccounts(*dir_)); }

Read<::talkas::Texts> BooksView::Texts() const { return ReadOf(batch_ ? LoadTexts(*batch_) : LoadTexts(*dir_)); }

Read<::talkas::VatRates> BooksView::VatRates() const {
  return ReadOf(batch_ ? LoadVatRates(*batch_) : LoadVatRates(*dir_));
}

Read<CompanyRecord> BooksView::Company() const {
  CompanyFile file = batch_ ? LoadCompanyFile(*batch_) : LoadCompanyFile(*dir_);
  if (file.error) return file.error;
  return file.company;
}

Read<::talkas::OpeningBalances> BooksView::OpeningBalances() const {
  return ReadOf(batch_ ? LoadOpeningBalances(*batch_) : LoadOpeningBalances(*dir_));
}

Read<::talkas::VatReturns> BooksView::VatReturns() const {
  return ReadOf(batch_ ? LoadVatReturns(*batch_) : LoadVatReturns(*dir_));
}

Read<YearSeriesAmounts> BooksView::YearSeries(SeriesKind series, std::string_view bookingYear) const {
  return ReadOf(batch_ ? LoadYearSeriesAmounts(*batch_, series, bookingYear)
                       : LoadYearSeriesAmounts(*dir_, series, bookingYear));
}

}  // namespace talkas

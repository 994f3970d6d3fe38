/*
 * Reads the files of the books and hands each one on as a Read, holding either its values or its
 * error. The constructors set one of the two pointers, so every method asks the pending batch when
 * there is one and the data directory otherwise. The view keeps no file contents: each call loads
 * anew, and the batch or directory must outlive the view.
 */
#include "datafiles/books_view.h"

#include "datafiles/write_batch.h"

namespace talkas {

namespace {

// A reader's result as a Read: its error, or the result itself.
template <typename T>
Read<T> ReadOf(T result) {
  // Read goes by its own error alone, so a result wrapped with its error still inside would pass
  // as good values.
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

namespace {

// MONAT.DAT as read, for one month of it: the file's error, or that of a month number outside 1..12.
Read<MonthStatuses> MonthOf(const MonthStatuses& file, int month) {
  if (file.error) return file.error;
  // The number is checked before the callers subtract 1 for the index, where month 0 would wrap to
  // a huge value. Month 13 gives "Kein Monat 13".
  if (month < 1 || month > 12) return FileError{"Kein Monat " + std::to_string(month)};
  return file;
}

}  // namespace

Read<MonthStatusRecord> BooksView::MonthStatus(int month) const {
  const Read<::talkas::MonthStatuses> file = MonthOf(batch_ ? LoadMonthStatuses(*batch_) : LoadMonthStatuses(*dir_), month);
  if (!file) return file.Error();
  return file->months[static_cast<std::size_t>(month - 1)];
}

Read<std::string> BooksView::MonthStatusBytes(int month) const {
  const Read<::talkas::MonthStatuses> file = MonthOf(batch_ ? LoadMonthStatuses(*batch_) : LoadMonthStatuses(*dir_), month);
  if (!file) return file.Error();
  // Takes the stored bytes from the same index MonthStatus uses for the values: month 7 is
  // stored[6].
  return file->stored[static_cast<std::size_t>(month - 1)];
}

// The result type needs its ::talkas:: prefix because inside the class the plain name Bookings
// means this method.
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

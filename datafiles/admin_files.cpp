/*
 * Converts the admin and month status records between stored bytes and structs, and holds the
 * rules for the two-digit booking year and for the VAT rates kept with a closed month. Some
 * writers encode decoded values, others copy fields of the old record as stored, so that changing
 * one field leaves those as they were. Closed writes the pair of rates that SortedRates reads
 * back.
 */
#include "datafiles/admin_files.h"

#include "datafiles/fields.h"
#include "datafiles/record_codec.h"
#include "datafiles/write_batch.h"

namespace talkas {

namespace {

using A = AdminFields;
using M = MonthStatusFields;

}  // namespace

AdminRecord AdminRecord::Decode(std::string_view record) {
  const RecordReader<A> r(record);
  AdminRecord a;
  a.lastBookingNumber = r.Whole<A::LastBookingNumber>();
  a.cashBalance = r.Amount<A::CashBalance>();
  a.bookingYear = r.Text<A::BookingYear>();
  return a;
}

std::string AdminRecord::Encode() const {
  return RecordWriter<A>()
      .WholeNumber<A::LastBookingNumber>(lastBookingNumber)
      .Amount<A::CashBalance>(cashBalance)
      .Text<A::BookingYear>(bookingYear)
      .Bytes();
}

// Ends with the cash balance, so the booking year is not part of the result.
std::string AdminRecord::EncodeCounters() const {
  return RecordWriter<A>()
      .WholeNumber<A::LastBookingNumber>(lastBookingNumber)
      .Amount<A::CashBalance>(cashBalance)
      .BytesThrough<A::CashBalance>();
}

// The booking number is copied in its stored form, not decoded and formatted again, so only the
// balance changes its value.
std::string AdminRecord::WithCashBalance(std::string_view stored, Money cashBalance) {
  const RecordReader<A> r(stored);
  return RecordWriter<A>()
      .Stored<A::LastBookingNumber>(r.Stored<A::LastBookingNumber>())
      .Amount<A::CashBalance>(cashBalance)
      .Text<A::BookingYear>(r.Text<A::BookingYear>())
      .Bytes();
}

std::string AdminRecord::EncodeInitial(Money openingBalance, std::string_view year) {
  return RecordWriter<A>()
      .Stored<A::LastBookingNumber>("0")
      .Amount<A::CashBalance>(openingBalance)
      .Text<A::BookingYear>(year)
      .Bytes();
}

// Drops blanks and zero bytes wherever they stand: the year closing stores "97 ", which comes back
// as "97".
std::string AdminRecord::YearDigits() const {
  std::string out;
  for (char ch : bookingYear)
    if (ch != ' ' && ch != '\0') out += ch;
  return out;
}

// The century turns at 80: 79 gives 2079, 80 gives 1980. The range is not checked here;
// FullBookingYear passes 0 to 99.
int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

std::optional<int> AdminRecord::FullBookingYear() const {
  const std::string digits = YearDigits();
  if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return std::nullopt;
  return FullYear((digits[0] - '0') * 10 + (digits[1] - '0'));
}

// A year that is not exactly two digits comes back as its own characters, so the result can be
// empty or of another length.
std::string AdminRecord::FourDigitYear() const {
  const std::optional<int> year = FullBookingYear();
  return year ? std::to_string(*year) : YearDigits();
}

// Counts whatever number is not zero as closed, not just the "1" that Closed writes.
bool MonthStatusRecord::IsClosed() const { return !ParseNumberText(closedFlag).IsZero(); }

MonthStatusRecord MonthStatusRecord::Decode(std::string_view record) {
  const RecordReader<M> r(record);
  MonthStatusRecord m;
  m.closedFlag = r.Text<M::ClosedFlag>();
  m.reserved = r.StoredSpan<M::SortedRate1, M::SortedRate2>();
  m.movement = r.Amount<M::Movement>();
  return m;
}

namespace {

constexpr std::size_t kRateTextWidth = PlaceOf<M>(M::SortedRate1).width;
// SortedRates cuts the reserved bytes into two halves of this one width.
static_assert(PlaceOf<M>(M::SortedRate2).width == kRateTextWidth);

// The number text of a rate in the width of its field: " 16", " 7.5"; "16.25" without its blank.
// Empty when even that is longer.
std::string SortedRateText(VatRate rate) {
  std::string text = FormatNumberText(rate);
  if (text.size() > kRateTextWidth && text[0] == ' ') text.erase(0, 1);
  // Never cut to fit: "16.25" shortened to "16.2" would read back as a different rate.
  return text.size() > kRateTextWidth ? std::string() : text;
}

// The explicit length 2 keeps the zero byte in the set; without it the literal would end at the
// blank.
bool Blank(std::string_view text) { return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos; }

}  // namespace

std::optional<RateClasses> MonthStatusRecord::SortedRates() const {
  if (reserved.size() < 2 * kRateTextWidth) return std::nullopt;
  const std::string_view first = std::string_view(reserved).substr(0, kRateTextWidth);
  const std::string_view second = std::string_view(reserved).substr(kRateTextWidth, kRateTextWidth);
  // One rate alone cannot sort turnover, so both must be there. A stored "0" is not blank and
  // counts as a rate.
  if (Blank(first) || Blank(second)) return std::nullopt;
  return RateClasses{ParseRateText(first), ParseRateText(second)};
}

std::string MonthStatusRecord::Closed(std::string_view stored, const RateClasses& rates) {
  const std::string first = SortedRateText(rates.first), second = SortedRateText(rates.second);
  RecordWriter<M> w;
  w.Text<M::ClosedFlag>("1").Stored<M::Movement>(RecordReader<M>(stored).Stored<M::Movement>());
  // Both rates or neither: if one does not fit its field, the month is still marked closed but
  // carries no pair.
  if (!first.empty() && !second.empty()) w.Text<M::SortedRate1>(first).Text<M::SortedRate2>(second);
  return w.Bytes();
}

std::string MonthStatusRecord::Encode() const {
  return RecordWriter<M>()
      .Text<M::ClosedFlag>(closedFlag)
      .StoredSpan<M::SortedRate1, M::SortedRate2>(reserved)
      .Amount<M::Movement>(movement)
      .Bytes();
}

// The rate bytes stay, so SortedRates can still return a pair for a reopened month; only the flag
// tells whether it is closed.
std::string MonthStatusRecord::EncodeReopened() const {
  return RecordWriter<M>()
      .Text<M::ClosedFlag>(" 0")
      .StoredSpan<M::SortedRate1, M::SortedRate2>(reserved)
      .Stored<M::Movement>("0")
      .Bytes();
}

std::string MonthStatusRecord::EncodeInitial() {
  return RecordWriter<M>().Text<M::ClosedFlag>("0").Stored<M::Movement>("0").Bytes();
}

bool CashBalanceFits(Money balance) { return AmountFits(balance, kCashBalanceWidth); }

}  // namespace talkas

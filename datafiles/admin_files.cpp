#include "datafiles/admin_files.h"

#include "datafiles/fields.h"
#include "datafiles/write_batch.h"

namespace talkas {

AdminRecord AdminRecord::Decode(std::string_view record) {
  FieldReader r(record);
  AdminRecord a;
  a.lastBookingNumber = r.Whole(6);
  a.cashBalance = r.Amount(kCashBalanceWidth);
  a.bookingYear = r.Text(3);
  return a;
}

std::string AdminRecord::Encode() const {
  return FieldWriter().WholeNumber(lastBookingNumber, 6).Amount(cashBalance, kCashBalanceWidth).Text(bookingYear, 3).Bytes();
}

std::string AdminRecord::EncodeCounters() const {
  return FieldWriter().WholeNumber(lastBookingNumber, 6).Amount(cashBalance, kCashBalanceWidth).Bytes();
}

std::string AdminRecord::WithCashBalance(std::string_view stored, Money cashBalance) {
  FieldReader r(stored);
  const std::string lastBookingNumber = r.Text(6);
  r.Text(10);
  const std::string bookingYear = r.Text(3);
  return FieldWriter().Text(lastBookingNumber, 6).Amount(cashBalance, kCashBalanceWidth).Text(bookingYear, 3).Bytes();
}

std::string AdminRecord::EncodeInitial(Money openingBalance, std::string_view year) {
  return FieldWriter().Text("0", 6).Amount(openingBalance, kCashBalanceWidth).Text(year, 3).Bytes();
}

std::string AdminRecord::YearDigits() const {
  std::string out;
  for (char ch : bookingYear)
    if (ch != ' ' && ch != '\0') out += ch;
  return out;
}

int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

std::optional<int> AdminRecord::FullBookingYear() const {
  const std::string digits = YearDigits();
  if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return std::nullopt;
  return FullYear((digits[0] - '0') * 10 + (digits[1] - '0'));
}

std::string AdminRecord::FourDigitYear() const {
  const std::optional<int> year = FullBookingYear();
  return year ? std::to_string(*year) : YearDigits();
}

bool MonthStatusRecord::IsClosed() const { return !ParseNumberText(closedFlag).IsZero(); }

MonthStatusRecord MonthStatusRecord::Decode(std::string_view record) {
  FieldReader r(record);
  MonthStatusRecord m;
  m.closedFlag = r.Text(2);
  m.reserved = r.Text(10);
  m.movement = r.Amount(kAmountWidth);
  return m;
}

namespace {

constexpr int kRateTextWidth = 5;

// The number text of a rate in 5 characters: " 16", " 7.5"; "16.25" without its blank. Empty when even
// that is longer.
std::string RateText5(VatRate rate) {
  std::string text = FormatNumberText(rate);
  if (text.size() > kRateTextWidth && text[0] == ' ') text.erase(0, 1);
  return text.size() > kRateTextWidth ? std::string() : text;
}

bool Blank(std::string_view text) { return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos; }

}  // namespace

std::optional<RateClasses> MonthStatusRecord::SortedRates() const {
  if (reserved.size() < 2 * kRateTextWidth) return std::nullopt;
  const std::string_view first = std::string_view(reserved).substr(0, kRateTextWidth);
  const std::string_view second = std::string_view(reserved).substr(kRateTextWidth, kRateTextWidth);
  if (Blank(first) || Blank(second)) return std::nullopt;
  return RateClasses{ParseRateText(first), ParseRateText(second)};
}

std::string MonthStatusRecord::Closed(std::string_view stored, const RateClasses& rates) {
  FieldReader r(stored);
  r.Text(2);
  r.Text(10);
  const std::string movement = r.Text(kAmountWidth);
  const std::string first = RateText5(rates.first), second = RateText5(rates.second);
  const std::string sorted = first.empty() || second.empty() ? std::string() : FieldWriter().Text(first, kRateTextWidth).Text(second, kRateTextWidth).Bytes();
  return FieldWriter().Text("1", 2).Text(sorted, 10).Text(movement, kAmountWidth).Bytes();
}

std::string MonthStatusRecord::Encode() const {
  return FieldWriter().Text(closedFlag, 2).Text(reserved, 10).Amount(movement, kAmountWidth).Bytes();
}

std::string MonthStatusRecord::EncodeReopened() const {
  return FieldWriter().Text(" 0", 2).Text(reserved, 10).Text("0", 13).Bytes();
}

std::string MonthStatusRecord::EncodeInitial() { return FieldWriter().Text("0", 2).Text("", 10).Text("0", 13).Bytes(); }

AdminRecord LoadAdminRecord(const WriteBatch& batch) {
  return AdminRecord::Decode(batch.ReadRecord(kAdminFileName, kAdminRecordLength, 1));
}

MonthStatusRecord LoadMonthStatus(const WriteBatch& batch, int month) {
  return MonthStatusRecord::Decode(batch.ReadRecord(kMonthStatusFileName, kMonthStatusRecordLength, month));
}

bool CashBalanceFits(Money balance) { return AmountFits(balance, kCashBalanceWidth); }

}  // namespace talkas

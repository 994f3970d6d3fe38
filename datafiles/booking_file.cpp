#include "datafiles/booking_file.h"

#include "datafiles/fields.h"

#include "datafiles/number_text.h"

namespace talkas {

namespace {

// Where the fields lie, in the order Decode reads them.
constexpr std::size_t kReceiptNumberAt = 10;
constexpr std::size_t kAccountNameAt = kReceiptNumberAt + 6 + 8;
constexpr std::size_t kAccountRecordAt = kAccountNameAt + 20;
constexpr std::size_t kAccountTypeAt = kAccountRecordAt + 4;
constexpr std::size_t kRateTextAt = kAccountTypeAt + 8;
constexpr std::size_t kGrossAt = kRateTextAt + 5;
constexpr std::size_t kVatAt = kGrossAt + 13;
constexpr std::size_t kNetAt = kVatAt + 13;
constexpr std::size_t kBookingNumberAt = kNetAt + 13 + 20;
static_assert(kBookingNumberAt + 6 + 3 == kBookingRecordLength);

// The bytes of a field; fewer where a short record ends, which reads as the zero bytes beyond it would.
std::string_view FieldAt(std::string_view record, std::size_t at, std::size_t width) {
  return at < record.size() ? record.substr(at, width) : std::string_view();
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

NeutralKind NeutralKindOf(std::int64_t accountRecord, std::string_view accountType) {
  if (accountRecord != 0) return NeutralKind::None;
  const std::string_view type = WithoutTrailingBlanks(accountType);
  if (type == kDepositType) return NeutralKind::In;
  if (type == kWithdrawalType) return NeutralKind::Out;
  return NeutralKind::None;
}

NeutralKind BookingRecord::NeutralIn(std::string_view record) {
  const std::string_view type = FieldAt(record, kAccountTypeAt, 8);
  // Most records are ordinary bookings: the type settles it before the record number is read.
  if (type != kDepositType && type != kWithdrawalType) return NeutralKind::None;
  return NeutralKindOf(ParseCountText(FieldAt(record, kAccountRecordAt, 4)), type);
}

BookingFileHeader BookingFileHeader::Decode(std::string_view record) {
  FieldReader r(record);
  BookingFileHeader h;
  h.count = r.Count(6);
  h.reserved = r.Text(123);
  return h;
}

std::string BookingFileHeader::Encode() const {
  return FieldWriter().WholeNumber(count, 6).Raw(reserved, 123).Bytes();
}

BookingRecord BookingRecord::Decode(std::string_view record) {
  FieldReader r(record);
  BookingRecord b;
  b.monthName = r.Text(10);
  b.receiptNumber = r.Receipt(6);
  b.receiptDate = r.Text(8);
  b.accountName = r.Text(20);
  b.accountRecord = r.Count(4);
  b.accountType = r.Text(8);
  b.rateText = r.Text(5);
  b.gross = r.Amount(13);
  b.vat = r.Amount(13);
  b.net = r.Amount(13);
  b.comment = r.Text(20);
  b.bookingNumber = r.Whole(6);
  b.rateCode = r.Text(3);
  return b;
}

std::string_view BookingRecord::AccountNameIn(std::string_view record) { return FieldAt(record, kAccountNameAt, 20); }
std::string_view BookingRecord::AccountTypeIn(std::string_view record) { return FieldAt(record, kAccountTypeAt, 8); }
std::string_view BookingRecord::ReceiptNumberIn(std::string_view record) {
  return FieldAt(record, kReceiptNumberAt, 6);
}
std::string_view BookingRecord::ReceiptDateIn(std::string_view record) {
  return FieldAt(record, kReceiptNumberAt + 6, 8);
}
std::string_view BookingRecord::CommentIn(std::string_view record) { return FieldAt(record, kNetAt + 13, 20); }

std::int64_t BookingRecord::BookingNumberOf(std::string_view record) {
  return ParseWholeNumberText(FieldAt(record, kBookingNumberAt, 6));
}

BookingFieldTexts BookingFieldTexts::Of(std::string_view record) {
  std::size_t at = 0;
  auto next = [&](std::size_t width) {
    const std::string_view field = FieldAt(record, at, width);
    at += width;
    return field;
  };
  BookingFieldTexts f;
  f.monthName = next(10);
  f.receiptNumber = next(6);
  f.receiptDate = next(8);
  f.accountName = next(20);
  f.accountRecord = next(4);
  f.accountType = next(8);
  f.rateText = next(5);
  f.gross = next(13);
  f.vat = next(13);
  f.net = next(13);
  f.comment = next(20);
  f.bookingNumber = next(6);
  f.rateCode = next(3);
  return f;
}

BookingAmounts BookingAmounts::Decode(std::string_view record) {
  RateTexts rates;
  return Decode(record, rates);
}

BookingAmounts BookingAmounts::Decode(std::string_view record, RateTexts& rates) {
  BookingAmounts a;
  if (kAccountTypeAt < record.size()) a.accountTypeFirst = record[kAccountTypeAt];
  a.neutral = BookingRecord::NeutralIn(record);
  a.rate = rates.RateOf(FieldAt(record, kRateTextAt, 5));
  a.gross = ParseNumberText(FieldAt(record, kGrossAt, 13));
  a.vat = ParseNumberText(FieldAt(record, kVatAt, 13));
  a.net = ParseNumberText(FieldAt(record, kNetAt, 13));
  return a;
}

VatRate BookingAmounts::RateTexts::RateOf(std::string_view rateText) {
  if (rateText.size() != 5) return ParseRateText(rateText);
  std::uint64_t key = std::uint64_t{1} << 40;  // taken, whatever the bytes are
  for (std::size_t i = 0; i < 5; ++i) key |= std::uint64_t{static_cast<unsigned char>(rateText[i])} << (8 * i);
  Slot& slot = slots_[(key * 0x9E3779B97F4A7C15u) >> 60];
  if (slot.text != key) slot = {key, ParseRateText(rateText)};
  return slot.rate;
}

std::string BookingRecord::Encode() const {
  return FieldWriter()
      .Text(monthName, 10)
      .Receipt(receiptNumber, 6)
      .Text(receiptDate, 8)
      .Text(accountName, 20)
      .WholeNumber(accountRecord, 4)  // the last of 999 accounts lies in record 1000
      .Text(accountType, 8)
      .Text(rateText, 5)
      .Amount(gross, 13)
      .Amount(vat, 13)
      .Amount(net, 13)
      .Text(comment, 20)
      .WholeNumber(bookingNumber, 6)
      .Text(rateCode, 3)
      .Bytes();
}

}  // namespace talkas

/*
 * Turns the fixed-width records of a month's booking file into values and back. Decode and Encode
 * handle a complete record, while the functions that return views or amounts pick fields straight
 * from the stored bytes for passes over many bookings. Both ways take the field positions from the
 * same record tables. Views point into the caller's buffer, which must outlive them.
 */
#include "datafiles/booking_file.h"

#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/record_codec.h"

namespace talkas {

namespace {

using B = BookingFields;

// Where the fields lie, as constants: the passes over a whole month read them without decoding.
constexpr FieldPlace kAccountRecordAt = PlaceOf<B>(B::AccountRecord);
constexpr FieldPlace kAccountTypeAt = PlaceOf<B>(B::AccountType);
constexpr FieldPlace kRateTextAt = PlaceOf<B>(B::RateText);
constexpr FieldPlace kGrossAt = PlaceOf<B>(B::Gross);
constexpr FieldPlace kVatAt = PlaceOf<B>(B::Vat);
constexpr FieldPlace kNetAt = PlaceOf<B>(B::Net);
// The rate texts are told apart by their bytes packed into one word.
static_assert(kRateTextAt.width <= 5);

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

// Both marks must agree: record 5 with type "EINZAHLU" is an ordinary booking, and so is record 0
// with type "AUSGABE". A damaged number, decoded as -1, is never neutral.
NeutralKind NeutralKindOf(std::int64_t accountRecord, std::string_view accountType) {
  if (accountRecord != 0) return NeutralKind::None;
  const std::string_view type = WithoutTrailingBlanks(accountType);
  if (type == kDepositType) return NeutralKind::In;
  if (type == kWithdrawalType) return NeutralKind::Out;
  return NeutralKind::None;
}

NeutralKind BookingRecord::NeutralIn(std::string_view record) {
  // Both type words fill the eight places of the field, so the stored bytes are compared without
  // trimming.
  const std::string_view type = FieldBytes(record, kAccountTypeAt);
  // Most records are ordinary bookings: the type settles it before the record number is read.
  if (type != kDepositType && type != kWithdrawalType) return NeutralKind::None;
  return NeutralKindOf(ParseCountText(FieldBytes(record, kAccountRecordAt)), type);
}

BookingFileHeader BookingFileHeader::Decode(std::string_view record) {
  using H = BookingHeaderFields;
  const RecordReader<H> r(record);
  BookingFileHeader h;
  h.count = r.Count<H::Count>();
  h.reserved = r.Text<H::Reserved>();
  return h;
}

std::string BookingFileHeader::Encode() const {
  using H = BookingHeaderFields;
  return RecordWriter<H>().WholeNumber<H::Count>(count).Raw<H::Reserved>(reserved).Bytes();
}

BookingRecord BookingRecord::Decode(std::string_view record) {
  const RecordReader<B> r(record);
  BookingRecord b;
  b.monthName = r.Text<B::MonthName>();
  b.receiptNumber = r.Receipt<B::ReceiptNumber>();
  b.receiptDate = r.Text<B::ReceiptDate>();
  b.accountName = r.Text<B::AccountName>();
  // An unreadable number gives -1 here, not 0, since 0 could let a damaged record pass as a
  // deposit.
  b.accountRecord = r.Count<B::AccountRecord>();
  b.accountType = r.Text<B::AccountType>();
  b.rateText = r.Text<B::RateText>();
  b.gross = r.Amount<B::Gross>();
  b.vat = r.Amount<B::Vat>();
  b.net = r.Amount<B::Net>();
  b.comment = r.Text<B::Comment>();
  b.bookingNumber = r.Whole<B::BookingNumber>();
  b.rateCode = r.Text<B::RateCode>();
  return b;
}

std::string_view BookingRecord::AccountNameIn(std::string_view record) {
  return RecordReader<B>(record).View<B::AccountName>();
}
std::string_view BookingRecord::AccountTypeIn(std::string_view record) { return FieldBytes(record, kAccountTypeAt); }
std::string_view BookingRecord::ReceiptNumberIn(std::string_view record) {
  return RecordReader<B>(record).View<B::ReceiptNumber>();
}
std::string_view BookingRecord::ReceiptDateIn(std::string_view record) {
  return RecordReader<B>(record).View<B::ReceiptDate>();
}
std::string_view BookingRecord::CommentIn(std::string_view record) { return RecordReader<B>(record).View<B::Comment>(); }

std::int64_t BookingRecord::BookingNumberOf(std::string_view record) {
  return ParseWholeNumberText(RecordReader<B>(record).View<B::BookingNumber>());
}

// Nothing is parsed or copied: numbers keep their stored blanks, and views of a temporary string
// would dangle.
BookingFieldTexts BookingFieldTexts::Of(std::string_view record) {
  const RecordReader<B> r(record);
  BookingFieldTexts f;
  f.monthName = r.View<B::MonthName>();
  f.receiptNumber = r.View<B::ReceiptNumber>();
  f.receiptDate = r.View<B::ReceiptDate>();
  f.accountName = r.View<B::AccountName>();
  f.accountRecord = r.View<B::AccountRecord>();
  f.accountType = r.View<B::AccountType>();
  f.rateText = r.View<B::RateText>();
  f.gross = r.View<B::Gross>();
  f.vat = r.View<B::Vat>();
  f.net = r.View<B::Net>();
  f.comment = r.View<B::Comment>();
  f.bookingNumber = r.View<B::BookingNumber>();
  f.rateCode = r.View<B::RateCode>();
  return f;
}

BookingAmounts BookingAmounts::Decode(std::string_view record) {
  RateTexts rates;
  return Decode(record, rates);
}

BookingAmounts BookingAmounts::Decode(std::string_view record, RateTexts& rates) {
  BookingAmounts a;
  // In a record cut off before this field the character stays '\0' instead of being read past the
  // end.
  if (kAccountTypeAt.at < record.size()) a.accountTypeFirst = record[kAccountTypeAt.at];
  a.neutral = BookingRecord::NeutralIn(record);
  a.rate = rates.RateOf(FieldBytes(record, kRateTextAt));
  a.gross = ParseNumberText(FieldBytes(record, kGrossAt));
  a.vat = ParseNumberText(FieldBytes(record, kVatAt));
  a.net = ParseNumberText(FieldBytes(record, kNetAt));
  return a;
}

// Parses a text only when its slot does not hold it yet. Each call may write to the slots, so
// threads must not share one table.
VatRate BookingAmounts::RateTexts::RateOf(std::string_view rateText) {
  if (rateText.size() != kRateTextAt.width) return ParseRateText(rateText);
  // Bit 40 lies above the five packed bytes, so no key equals the 0 of an empty slot, even for
  // zero bytes.
  std::uint64_t key = std::uint64_t{1} << 40;  // taken, whatever the bytes are
  // The first byte goes lowest: a text beginning "16" gives 0x3631 in the low bits. The unsigned
  // cast stops bytes from 0x80 up from spreading their sign.
  for (std::size_t i = 0; i < kRateTextAt.width; ++i) key |= std::uint64_t{static_cast<unsigned char>(rateText[i])} << (8 * i);
  // The top four bits of the wrapped product give an index from 0 to 15; the shift must change
  // with the size of slots_.
  Slot& slot = slots_[(key * 0x9E3779B97F4A7C15u) >> 60];
  // Two texts sharing a slot push each other out. That costs another parse but never gives a wrong
  // rate, as the whole key is compared.
  if (slot.text != key) slot = {key, ParseRateText(rateText)};
  return slot.rate;
}

// A field left out here would be lost when a decoded booking is written back, so this list must
// match the one in Decode.
std::string BookingRecord::Encode() const {
  return RecordWriter<B>()
      .Text<B::MonthName>(monthName)
      .Receipt<B::ReceiptNumber>(receiptNumber)
      .Text<B::ReceiptDate>(receiptDate)
      .Text<B::AccountName>(accountName)
      .WholeNumber<B::AccountRecord>(accountRecord)
      .Text<B::AccountType>(accountType)
      .Text<B::RateText>(rateText)
      .Amount<B::Gross>(gross)
      .Amount<B::Vat>(vat)
      .Amount<B::Net>(net)
      .Text<B::Comment>(comment)
      .WholeNumber<B::BookingNumber>(bookingNumber)
      .Text<B::RateCode>(rateCode)
      .Bytes();
}

}  // namespace talkas

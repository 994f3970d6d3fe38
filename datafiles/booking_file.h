// The booking file of a month (BUCHJAN.DAT .. BUCHDEZ.DAT): a header with the number of bookings, then
// one record per booking in the order of entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "datafiles/number_text.h"
#include "datafiles/record_tables.h"

namespace talkas {

inline constexpr int kBookingRecordLength = kBookingTable.Length();

// Money into the till (Einzahlung) or out of it (Auszahlung) that is neither income nor expense. Such a
// booking is marked by its account fields alone: account record 0, which no account has, the name
// "EINZAHLUNG" or "AUSZAHLUNG" and the same word as its type, cut to the eight places of the field, so
// that readers which test the type's first character still see which way the cash moved.
enum class NeutralKind : std::uint8_t { None, In, Out };
inline constexpr std::string_view kDepositName = "EINZAHLUNG";
inline constexpr std::string_view kWithdrawalName = "AUSZAHLUNG";
inline constexpr std::string_view kDepositType = kDepositName.substr(0, 8);
inline constexpr std::string_view kWithdrawalType = kWithdrawalName.substr(0, 8);
// Blanks and zero bytes at the end of the type do not count.
NeutralKind NeutralKindOf(std::int64_t accountRecord, std::string_view accountType);

struct BookingFileHeader {
  std::int64_t count = 0;  // bookings are records 2 .. count + 1; -1 when the count is damaged
  std::string reserved;  // written back as read
  static BookingFileHeader Decode(std::string_view record);
  std::string Encode() const;
};

struct BookingRecord {
  // The fields in the order of the record; their widths are those of BookingFields (record_tables.h).
  std::string monthName;           // MonthName of the booking month
  ReceiptNumber receiptNumber;     // "BELEGNUMMER"
  std::string receiptDate;         // "BELEGDATUM", as typed (TTMMJJ)
  std::string accountName;
  std::int64_t accountRecord = 0;  // -1 when not a whole number; the account's record number in KONTO.DAT (up to 1000 for 999 accounts)
  std::string accountType;         // "EINNAHME" or "AUSGABE"
  std::string rateText;            // the account's rate text
  Money gross;
  Money vat;
  Money net;
  std::string comment;
  std::int64_t bookingNumber = 0;
  std::string rateCode;
  NeutralKind Neutral() const { return NeutralKindOf(accountRecord, accountType); }
  static BookingRecord Decode(std::string_view record);
  std::string Encode() const;
  // The booking number alone, read from the record's bytes without decoding the rest.
  static std::int64_t BookingNumberOf(std::string_view record);
  // The account name's bytes in a whole record (kBookingRecordLength bytes), as Decode reads them.
  static std::string_view AccountNameIn(std::string_view record);
  // Whether a whole record is a neutral booking, from its bytes.
  static NeutralKind NeutralIn(std::string_view record);
  // The account type's bytes in a whole record, likewise.
  static std::string_view AccountTypeIn(std::string_view record);
  // The receipt number's, the receipt date's and the comment's bytes in a whole record, likewise.
  static std::string_view ReceiptNumberIn(std::string_view record);
  static std::string_view ReceiptDateIn(std::string_view record);
  static std::string_view CommentIn(std::string_view record);
};

// Whole records side by side, as LoadBookingRecords and BookingFileView::ReadRecords hand them out: the
// room this many records take, how many a buffer holds, and record i of it.
constexpr std::size_t BookingRecordBytes(std::size_t records) { return records * kBookingRecordLength; }
constexpr std::size_t BookingRecordsIn(std::string_view records) { return records.size() / kBookingRecordLength; }
constexpr std::string_view BookingRecordIn(std::string_view records, std::size_t i) {
  return records.substr(BookingRecordBytes(i), kBookingRecordLength);
}

// Every field of a whole record (kBookingRecordLength bytes) as a view of its bytes, the bytes Decode
// reads each field from: a pass that turns every booking of a month into text needs no record built.
struct BookingFieldTexts {
  std::string_view monthName, receiptNumber, receiptDate, accountName, accountRecord, accountType, rateText, gross,
      vat, net, comment, bookingNumber, rateCode;
  static BookingFieldTexts Of(std::string_view record);
};

// The fields of a booking that a closing adds up, read from the record's bytes without building the
// whole record: one pass over a full month stays free of allocations.
struct BookingAmounts {
  char accountTypeFirst = '\0';  // 'A' for "AUSGABE"; the first byte of the account type as stored
  VatRate rate;                  // the rate text read as a number
  Money gross;
  Money vat;
  Money net;
  NeutralKind neutral = NeutralKind::None;  // neither income nor expense: cash only
  static BookingAmounts Decode(std::string_view record);
  // The same, for a pass over many records: a month holds only a handful of rate texts, and each is
  // read as a number once.
  class RateTexts;
  static BookingAmounts Decode(std::string_view record, RateTexts& rates);
};

class BookingAmounts::RateTexts {
 public:
  VatRate RateOf(std::string_view rateText);

 private:
  struct Slot {
    std::uint64_t text = 0;  // the five bytes and a mark that the slot is taken
    VatRate rate;
  };
  std::array<Slot, 16> slots_{};
};

}  // namespace talkas

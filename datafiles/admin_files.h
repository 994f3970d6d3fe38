// VERW.DAT (the running values of the year) and MONAT.DAT (one status record per month).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "datafiles/record_tables.h"
#include "platform/record_file.h"

namespace talkas {

class WriteBatch;

inline constexpr std::string_view kAdminFileName = kAdminTable.fileName;
inline constexpr int kAdminRecordLength = kAdminTable.Length();
inline constexpr std::string_view kMonthStatusFileName = kMonthStatusTable.fileName;
inline constexpr int kMonthStatusRecordLength = kMonthStatusTable.Length();

struct AdminRecord {
  std::int64_t lastBookingNumber = 0;
  Money cashBalance;
  std::string bookingYear;  // two digits and a blank, as stored
  static AdminRecord Decode(std::string_view record);
  std::string Encode() const;
  // Fields 1 and 2 only: what a new booking writes (the year bytes stay untouched).
  std::string EncodeCounters() const;
  // The stored record with a new cash balance, fields 1 and 3 written back as the text they were read
  // (a cash deposit: "0" of a new start stays "0", not the number text " 0").
  static std::string WithCashBalance(std::string_view stored, Money cashBalance);
  // The record of a new start: the fixed text "0" as last booking number, the opening balance and the
  // two characters of the year as typed.
  static std::string EncodeInitial(Money openingBalance, std::string_view year);
  // The two digits of the year without blanks, as they go into file names.
  std::string YearDigits() const;
  // The booking year as a number (FullYear of its two digits); none when the field holds anything but
  // two digits.
  std::optional<int> FullBookingYear() const;
  // The year in four digits. Anything but two digits is given back as it stands.
  std::string FourDigitYear() const;
};

// Two-digit years: 00 to 79 are 20yy, 80 to 99 19yy.
int FullYear(int twoDigits);

// The two rates a month closing sorts the month's VAT by (rate numbers 1 and 2 of MWST.DAT at closing
// time). A rate of 0 matches no booking; where both are equal, rate number 1 takes the bookings.
struct RateClasses {
  VatRate first;
  VatRate second;
  bool operator==(const RateClasses&) const = default;
};

struct MonthStatusRecord {
  std::string closedFlag;  // any number other than 0 counts as closed
  // Field 2: the rate classes the month closing sorted the month by, two rate texts side by side;
  // blank in a month that is open or was closed before the rates were kept. A text field, so never
  // written as zero bytes.
  std::string reserved;
  Money movement;          // income minus expenses booked in the month
  bool IsClosed() const;
  // The rates the month was sorted by; none while field 2 is blank (or holds no two rate texts).
  std::optional<RateClasses> SortedRates() const;
  static MonthStatusRecord Decode(std::string_view record);
  std::string Encode() const;
  // The stored record closed: flag "1", field 2 the two rates, field 3 the bytes as read (a "0" of a
  // reopened month stays "0" with its blanks). A rate whose text does not fit its field leaves
  // field 2 blank, so that nothing is labelled with a rate it was not sorted by.
  static std::string Closed(std::string_view stored, const RateClasses& rates);
  // The record as a new year begins: flag " 0", reserved as held, movement "0" left-justified (the
  // form the new start writes the movement in).
  std::string EncodeReopened() const;
  // The record of an open month as a new start writes it: the fixed texts "0", blank and "0".
  static std::string EncodeInitial();
};


// The cash balance field holds 10 characters: up to 999,999.99 DM either way; a larger balance is
// refused before anything is written.
inline constexpr int kCashBalanceWidth = AdminFields::fields[AdminFields::CashBalance].width;
bool CashBalanceFits(Money balance);
// The amount fields of the month movement and the account totals.
inline constexpr int kAmountWidth = MonthStatusFields::fields[MonthStatusFields::Movement].width;
static_assert(AccountFields::fields[AccountFields::Total].width == kAmountWidth);

}  // namespace talkas

// What the month closing computes: FIN.DAT (VAT figures per month), BESTAND.DAT (cash at the start of
// each month) and the yearly series JEINyy.DAT, JAUSyy.DAT, JKASyy.DAT. No header records.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "datafiles/record_tables.h"

namespace talkas {

inline constexpr std::string_view kVatReturnFileName = kVatReturnTable.fileName;
inline constexpr int kVatReturnRecordLength = kVatReturnTable.Length();
inline constexpr std::string_view kOpeningBalanceFileName = kOpeningBalanceTable.fileName;
inline constexpr int kOpeningBalanceRecordLength = kOpeningBalanceTable.Length();
inline constexpr int kYearSeriesRecordLength = kYearIncomeTable.Length();
// The one field of a series record: the places a month's amount has.
inline constexpr int kYearSeriesWidth = kYearSeriesRecordLength;

// A month's VAT figures by rate number: 1 and 2 are rate numbers 1 and 2 of MWST.DAT at the closing (kept
// in MONAT.DAT), whatever their percentages; every other rate goes to the other figures.
struct VatReturnRecord {
  Money taxFreeTurnover;
  Money turnover1;
  Money turnover2;
  Money turnoverOther;
  Money vat1;
  Money vat2;
  Money vatOther;
  Money inputVat;
  // True when every figure fits its field.
  bool Fits() const;
  static VatReturnRecord Decode(std::string_view record);
  std::string Encode() const;
};

struct OpeningBalanceRecord {
  Money openingBalance;
  static OpeningBalanceRecord Decode(std::string_view record);
  std::string Encode() const;
};

enum class SeriesKind { Income, Expenses, CashBalance };

// One amount per month (record m for month m).
struct YearSeriesFile {
  static Money Decode(std::string_view record);
  static std::string Encode(Money amount);
};

// "JEIN", "JAUS" or "JKAS", the two digits of the booking year without blanks, ".DAT".
std::string YearSeriesFileName(SeriesKind series, std::string_view bookingYear);

}  // namespace talkas

// KONTO.DAT (the chart of accounts) and MWST.DAT (the VAT rates).
#pragma once

#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kAccountFileName = "KONTO.DAT";
inline constexpr int kAccountRecordLength = 49;
inline constexpr std::string_view kVatRateFileName = "MWST.DAT";
inline constexpr int kVatRateRecordLength = 8;
inline constexpr int kVatRateRecords = 9;

struct AccountFileHeader {
  std::int64_t count = 0;  // 4, accounts are records 2 .. count + 1; -1 when the count is damaged
  std::string reserved;  // 45, written back as read
  static AccountFileHeader Decode(std::string_view record);
  std::string Encode() const;
};

struct AccountRecord {
  std::string name;      // 20
  std::string type;      // 8 "EINNAHME" or "AUSGABE"; readers test the first character
  std::string rateText;  // 5, field 1 of the chosen MWST.DAT record as stored
  Money total;           // 13, opening balance plus every booking's gross amount
  std::string rateCode;  // 3, field 2 of the chosen MWST.DAT record as stored
  bool IsIncome() const { return !type.empty() && type[0] == 'E'; }
  bool IsExpense() const { return !type.empty() && type[0] == 'A'; }
  static AccountRecord Decode(std::string_view record);
  std::string Encode() const;
  // The record of zero bytes, as every record beyond the end of the file reads.
  static AccountRecord BeyondTheEnd();
};

struct VatRateRecord {
  std::string rateText;  // 5, the percentage as number text
  std::string rateCode;  // 3
  VatRate Rate() const;
  static VatRateRecord Decode(std::string_view record);
  std::string Encode() const;
};

}  // namespace talkas

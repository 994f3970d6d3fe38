// KONTO.DAT (the chart of accounts) and MWST.DAT (the VAT rates).
#pragma once

#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "datafiles/record_tables.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kAccountFileName = kAccountTable.fileName;
inline constexpr int kAccountRecordLength = kAccountTable.Length();
inline constexpr std::string_view kVatRateFileName = kVatRateTable.fileName;
inline constexpr int kVatRateRecordLength = kVatRateTable.Length();
inline constexpr int kVatRateRecords = kVatRateTable.records;

struct AccountFileHeader {
  std::int64_t count = 0;  // accounts are records 2 .. count + 1; -1 when the count is damaged
  std::string reserved;  // written back as read
  static AccountFileHeader Decode(std::string_view record);
  std::string Encode() const;
};

struct AccountRecord {
  std::string name;
  std::string type;      // "EINNAHME" or "AUSGABE"; readers test the first character
  std::string rateText;  // field 1 of the chosen MWST.DAT record as stored
  Money total;           // opening balance plus every booking's gross amount
  std::string rateCode;  // field 2 of the chosen MWST.DAT record as stored
  bool IsIncome() const { return !type.empty() && type[0] == 'E'; }
  bool IsExpense() const { return !type.empty() && type[0] == 'A'; }
  static AccountRecord Decode(std::string_view record);
  std::string Encode() const;
  // The record of zero bytes, as every record beyond the end of the file reads.
  static AccountRecord BeyondTheEnd();
};

struct VatRateRecord {
  std::string rateText;  // the percentage as number text
  std::string rateCode;
  VatRate Rate() const;
  static VatRateRecord Decode(std::string_view record);
  std::string Encode() const;
};

}  // namespace talkas

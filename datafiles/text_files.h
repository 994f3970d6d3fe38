// TEXTE.DAT (the ready-made booking texts) and FIRMA.DAT (company and tax office).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kTextFileName = "TEXTE.DAT";
inline constexpr int kTextRecordLength = 20;
inline constexpr std::string_view kCompanyFileName = "FIRMA.DAT";
inline constexpr int kCompanyRecordLength = 200;

struct TextFileHeader {
  // The record number of the last text (texts + 1); written over the whole record, so a longer number
  // text runs on into the reserved bytes and still reads back.
  std::int64_t lastTextRecord = 0;
  static TextFileHeader Decode(std::string_view record);
  std::string Encode() const;
  // The header of a new start: the fixed text "2" (one text, the placeholder), without the leading
  // blank of a number text.
  static std::string EncodeInitial();
};

struct TextRecord {
  std::string text;  // 20
  static TextRecord Decode(std::string_view record);
  std::string Encode() const;
};

struct CompanyRecord {
  enum Field {
    Name1, Name2, Branch, Street, PostcodeTown, Phone, TaxNumber, TaxOffice, TaxOfficeStreet,
    TaxOfficePostcodeTown, FieldCount
  };
  std::array<std::string, FieldCount> fields;  // 20 characters each
  const std::string& operator[](Field f) const { return fields[f]; }
  static CompanyRecord Decode(std::string_view record);
  std::string Encode() const;
};

}  // namespace talkas

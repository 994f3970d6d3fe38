// TEXTE.DAT (the ready-made booking texts) and FIRMA.DAT (company and tax office).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/record_tables.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kTextFileName = kTextTable.fileName;
inline constexpr int kTextRecordLength = kTextTable.Length();
inline constexpr std::string_view kCompanyFileName = kCompanyTable.fileName;
inline constexpr int kCompanyRecordLength = kCompanyTable.Length();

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
  std::string text;
  static TextRecord Decode(std::string_view record);
  std::string Encode() const;
};

struct CompanyRecord {
  using Field = CompanyRecordFields::Field;
  using enum CompanyRecordFields::Field;
  std::array<std::string, FieldCount> fields;  // the text fields of the record, in its order
  const std::string& operator[](Field f) const { return fields[f]; }
  static CompanyRecord Decode(std::string_view record);
  std::string Encode() const;
};

}  // namespace talkas

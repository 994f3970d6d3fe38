// The tax auditor's copy of the books: a folder GDPDU_19yy (or GDPDU_20yy) with the year's record files
// as they are and an index.xml after the GDPdU description standard, which tells the auditor's software
// the layout of every file. The columns come from the record tables the codecs read and write by, so
// the description cannot drift from the files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "main/exports/export_result.h"
#include "main/exports/export_target.h"
#include "platform/record_file.h"

namespace talkas {

enum class ColumnKind { Text, Number, Amount };  // AlphaNumeric, Numeric, Numeric with two decimals

struct GdpduColumn {
  std::string name;         // ASCII
  std::string description;  // UTF-8
  ColumnKind kind = ColumnKind::Text;
  int from = 0;  // first byte of the record, from 1
  int length = 0;
  bool primaryKey = false;
};

// One file family: its record length, the bytes of header records before the data records, and every
// field of a data record.
struct GdpduLayout {
  int recordLength = 0;
  int headerBytes = 0;
  std::vector<GdpduColumn> columns;
};

enum class FileFamily {
  Bookings, Admin, MonthStatus, Accounts, VatRates, Texts, Company, VatReturns, OpeningBalances,
  YearIncome, YearExpenses, YearCash
};
const GdpduLayout& LayoutOf(FileFamily family);

// What the folder holds, planned from the files' names and headers alone: the copies are made as the
// folder is written, a piece of a file at a time.
struct GdpduFolder {
  std::string name;                   // GDPDU_1992
  std::vector<std::string> copies;    // the record files of the year that exist, in the order of index.xml
  std::string index;                  // index.xml
  int bookings = 0;
  std::vector<std::string> problems;  // CP437; any problem means nothing is written
};

GdpduFolder PlanGdpduFolder(const DataDirectory& dir, const ExportStamp& stamp);
ExportResult ExportGdpdu(const DataDirectory& dir, const std::filesystem::path& folder, const ExportStamp& stamp);

}  // namespace talkas

// The accountant's import: the cash bookings of a month or of the booking year as one DATEV booking
// batch (EXTF format, version 13), EXTF_Kasse_<period>.csv, with the accounts named in datev.conf. Cash
// deposits never reach a booking file and so are not part of it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "main/exports/export_result.h"
#include "main/exports/export_target.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr int kDatevWholeYear = 0;

struct DatevBatch {
  ExportFile file;          // name and Windows-1252 bytes, CR LF line ends
  std::string periodName;   // "JANUAR 1992" or "1992", CP437
  int bookings = 0;         // lines in the file
  int datesReplaced = 0;    // receipt dates that do not read as a date of the booking's month
  int zeroAmounts = 0;      // bookings of 0.00, which the import does not take and carry nothing
  bool locked = false;      // every month of the bookings is closed
  std::vector<std::string> problems;  // CP437; any problem means no file
};

// month 1..12, or kDatevWholeYear.
DatevBatch BuildDatevBatch(const DataDirectory& dir, int month, const ExportStamp& stamp);
// Builds the batch and writes it into the folder; nothing is written when anything is missing.
ExportResult ExportDatev(const DataDirectory& dir, int month, const std::filesystem::path& folder,
                         const ExportStamp& stamp);

}  // namespace talkas

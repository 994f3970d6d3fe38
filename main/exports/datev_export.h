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
  ExportFile file;          // name, and from BuildDatevBatch the Windows-1252 bytes, CR LF line ends
  std::string periodName;   // "JANUAR 1992" or "1992", CP437
  int bookings = 0;         // lines in the file
  int datesReplaced = 0;    // receipt dates that do not read as a date of the booking's month
  int zeroAmounts = 0;      // bookings of 0.00, which the import does not take and carry nothing
  bool locked = false;      // every month of the bookings is closed
  std::vector<std::string> problems;  // CP437; any problem means no file
};

// month 1..12, or kDatevWholeYear. The whole file in memory.
DatevBatch BuildDatevBatch(const DataDirectory& dir, int month, const ExportStamp& stamp);
// The same bytes written into the folder as they are made, a buffer at a time; nothing stands under
// the file's name when anything is missing. A period of more bookings than one batch takes is refused
// from the booking files' headers, before a booking is read.
ExportResult ExportDatev(const DataDirectory& dir, int month, const std::filesystem::path& folder,
                         const ExportStamp& stamp);

}  // namespace talkas

// The printed change log "ÄNDERUNGSPROTOKOLL": the check of the whole chain first, then the entries of
// a date range with the bookings' fields old and new in readable form.
#pragma once

#include <string>

#include "datafiles/change_log.h"
#include "datafiles/text_files.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// Dates as YYYY-MM-DD, both ends included; empty: no limit on that side.
struct ChangeLogRange {
  std::string from;
  std::string to;
};

// The date range, the confirmation box, then the report.
Next ChangeLogReport(Machine& m);

// The log of dir checked, then its entries printed as they are read.
void PrintChangeLogReport(Printer& printer, const CompanyRecord& company, const DataDirectory& dir,
                          const ChangeLogRange& range);

}  // namespace talkas

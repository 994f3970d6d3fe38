// The printed reports of the "DRUCKEN" menu. Each one ends in the main menu. The printed yearly series
// are the statistics' own (main/statistics/statistics.h), reached through Next.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

enum class JournalMode {
  WholeMonth,     // "MONAT KOMPLETT"
  ByAccount,      // "BUCHUNGEN SORTIERT"
  SingleAccount,  // "EINZELNE KONTEN"
};

Next BookingPrintMenu(Machine& m);

Next MonthlyJournal(Machine& m, JournalMode mode);
Next VatReturn(Machine& m);
Next AccountOverview(Machine& m);

}  // namespace talkas

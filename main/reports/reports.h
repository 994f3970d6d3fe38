// The printed reports of the "DRUCKEN" menu. Each one ends in the main menu.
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
// The printed chart ("GRAFIKEN") or the printed table ("STATISTIKEN") of a yearly series.
enum class YearlyPrintTarget { Chart, Table };
Next YearlyPrintMenu(Machine& m, YearlyPrintTarget target);

Next MonthlyJournal(Machine& m, JournalMode mode);
Next VatReturn(Machine& m);
Next AccountOverview(Machine& m);

}  // namespace talkas

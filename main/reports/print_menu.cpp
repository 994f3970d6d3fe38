/*
 * Turns a choice in one of two menu bars into the report that runs or the screen that follows. The
 * booking entry of the first menu leads into the second, whose choice sets the mode of the monthly
 * journal. Each path hands back a Next for the caller to act on.
 */
#include "main/reports/print_menu.h"

#include "main/reports/account_overview.h"
#include "main/reports/change_log_report.h"
#include "main/reports/monthly_journal.h"
#include "main/reports/print_run.h"
#include "main/reports/print_viewer.h"
#include "main/reports/vat_return.h"
#include "platform/cp437.h"
#include "screen/kit.h"

namespace talkas {

Next PrintMenu(Machine& m) {
  static const std::vector<std::string> kItems = {
      " BUCHUNGEN          ", " GRAFIKEN           ", " STATISTIKEN        ", " VORSTEUERANMELDUNG ",
      std::string(" KONTENÜBERSICHT    "_cp), std::string(" ÄNDERUNGSPROTOKOLL "_cp),
      " DRUCKE ANSEHEN     ", std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int item = RunMenuBar(m.console, kItems, 6, 3, 8);
  if (item == 8) return ReturnToMainMenu(m);
  ClearMenuColumn(m.console);
  // Items count from 1 in the order of kItems; 8 has already returned, so default stands for item
  // 7, the print runs.
  switch (item) {
    case 1: return BookingPrintMenu(m);
    case 2: return Next::YearChartPrintMenu;
    case 3: return Next::YearTablePrintMenu;
    case 4: return VatReturn(m);
    case 5: return AccountOverview(m);
    case 6: return ChangeLogReport(m);
    default: return ViewPrintRuns(m);
  }
}

Next BookingPrintMenu(Machine& m) {
  static const std::vector<std::string> kItems = {" MONAT KOMPLETT     ", " BUCHUNGEN SORTIERT ",
                                                  " EINZELNE KONTEN    ", std::string(" ZURÜCK ZUM MENUE   "_cp)};
  // Same order as the first three entries of kItems: item 2 takes kModes[1], ByAccount. Item 4 has
  // no mode and must return before the lookup.
  static constexpr JournalMode kModes[] = {JournalMode::WholeMonth, JournalMode::ByAccount,
                                           JournalMode::SingleAccount};
  const int item = RunMenuBar(m.console, kItems, 6, 3, kMenuEscaped);
  if (item == kMenuEscaped) return ReturnToPrintMenu(m);
  if (item == 4) return ReturnToMainMenu(m);
  ClearMenuColumn(m.console);
  return MonthlyJournal(m, kModes[item - 1]);
}

}  // namespace talkas

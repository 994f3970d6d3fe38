// What every printed report shares around its bytes: the confirmation box before the print, the end of
// the run (the stream goes to its destination, and a destination that fails says so), and the way back
// to the main menu.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datafiles/admin_files.h"
#include "datafiles/text_files.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// What a report's PDF pages name in their head besides the company and the time of printing (CP437):
// its title, the report's name where there is none, and its period.
struct ReportHeading {
  std::string title;
  std::string period;
};
// The name of month 1..12 and the year of the books, "JANUAR 1992"; with a later last month
// "JANUAR BIS MÄRZ 1992".
std::string MonthPeriod(const AdminRecord& admin, int month, int lastMonth = 0);
// The year of the books, "1992".
std::string YearPeriod(const AdminRecord& admin);
// What a print run names in its heading, read before the run asks anything: VERW.DAT's year and
// FIRMA.DAT's company.
struct RunBooks {
  AdminRecord admin;
  CompanyRecord company;
};
// The heading's books; none when one cannot be read: the failure is shown as RefuseReport shows it,
// and the main menu follows.
std::optional<RunBooks> ReadRunBooks(Machine& m);
// A menu item as a title: without the blanks around it.
std::string TitleOfItem(std::string_view item);

// The "A C H T U N G ! ! !" box at top row T with inner height H, and one fresh key. On "n", "N", Esc
// or F10 the work area is blanked (the report then ends in the main menu) and false comes back.
bool ConfirmPrintStart(Machine& m, int top, int innerHeight);

// Blanks the work area; the main menu follows.
Next ReturnToMainMenu(Machine& m);
// The same after an escape: the print menu follows.
Next ReturnToPrintMenu(Machine& m);

// Prints the change log's head at the foot and hands the print run to its destination, with the heading
// for its pages. When the destination fails, its reason is shown and waits for a key: the report was
// not printed. Ends in the main menu either way.
Next FinishPrintRun(Machine& m, std::string_view reportName, const ReportHeading& heading = {});
// The same without the foot, for a kept run printed again, which has its own.
Next EndPrintRun(Machine& m, std::string_view reportName);

// A report that cannot be made (a data file that cannot be read): the reason and a key; nothing goes to
// the printer.
Next RefuseReport(Machine& m, const FileError& error);
// The same for a view on the screen.
void ShowViewReadFailure(Console& console, const FileError& error);

}  // namespace talkas

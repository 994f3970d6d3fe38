// What every printed report shares around its bytes: the confirmation box before the print, the end of
// the run (the stream goes to its destination, and a destination that fails says so), and the way back
// to the main menu.
#pragma once

#include <string_view>

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// The "A C H T U N G ! ! !" box at top row T with inner height H, and one fresh key. On "n", "N", Esc
// or F10 the work area is blanked (the report then ends in the main menu) and false comes back.
bool ConfirmPrintStart(Machine& m, int top, int innerHeight);

// Blanks the work area; the main menu follows.
Next ReturnToMainMenu(Machine& m);
// The same after an escape: the print menu follows.
Next ReturnToPrintMenu(Machine& m);

// Prints the change log's head at the foot and hands the print run to its destination. When the
// destination fails, its reason is shown and waits for a key: the report was not printed. Ends in the
// main menu either way.
Next FinishPrintRun(Machine& m, std::string_view reportName);
// The same without the foot, for a kept run printed again, which has its own.
Next EndPrintRun(Machine& m, std::string_view reportName);

// A report that cannot be made (a data file that cannot be read): the reason and a key; nothing goes to
// the printer.
Next RefuseReport(Machine& m, const FileError& error);
// The same for a view on the screen.
void ShowViewReadFailure(Console& console, const FileError& error);

}  // namespace talkas

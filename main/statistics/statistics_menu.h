// "STATISTIK": the yearly series as tables on the screen and printed, and the menus that lead to them.
#pragma once

#include <optional>

#include "main/next.h"
#include "main/statistics/year_series.h"
#include "platform/platform.h"

namespace talkas {

Next StatisticsMenu(Machine& m);
Next YearTableScreen(Machine& m, const YearSeries& series);
Next YearTablePrint(Machine& m, SeriesKind kind);
// The series of a kind for a print run, read before the printer is asked for, and the printer's
// question: none when a read failure was shown (`refused` says where to go next) or the run was not
// started.
std::optional<YearSeries> SeriesToPrint(Machine& m, SeriesKind kind, Next& refused);
// The printed chart ("GRAFIKEN") or the printed table ("STATISTIKEN") of a yearly series, chosen from
// the print menu (Next::YearChartPrintMenu, Next::YearTablePrintMenu).
enum class YearlyPrintTarget { Chart, Table };
Next YearlyPrintMenu(Machine& m, YearlyPrintTarget target);
// Blanks rows 5 to 21 of the work area; the main menu follows.
Next ReturnFromStatistics(Machine& m);

}  // namespace talkas

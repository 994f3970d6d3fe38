// The yearly series of income, expenses and cash balance: loaded from the files of the month closing,
// shown and printed as tables and bar charts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/closing_files.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// The screen views label the months with their full names, the printed chart and table with three
// letters (a full name such as "SEPTEMBER" would push the printed table's amount onto the next line).
enum class MonthLabels { Full, Short };

struct YearSeries {
  std::array<Money, 12> values{};         // January first; months not closed read as 0
  std::string title;                      // 35 characters, the year field as stored in it
  std::array<std::string, 12> labels;
  Money maximum;                          // the largest value, or 0 when none is above 0
  std::string period;                     // the four-digit year, for a print run's heading
  FileError error;                        // VERW.DAT or the series file exists but cannot be read
};

// " EINNAHMEN IM JAHR  ", " AUSGABEN IM JAHR   ", " KASSENSTAND IM JAHR", " ZURÜCK ZUM MENUE   ".
const std::vector<std::string>& YearSeriesMenuItems();
// The title of a kind with the 3-character year field.
std::string YearSeriesTitle(SeriesKind kind, std::string_view yearField);
// The series of a kind for the booking year VERW.DAT holds now.
YearSeries LoadCurrentYearSeries(const DataDirectory& dir, SeriesKind kind, MonthLabels labels);

// The bar of a month: 0 for a value of 0 or less, else the whole part of value * length / maximum.
int BarLength(Money value, Money maximum, int length);
// A blank, the whole DM (rounded down) as number text, " DM".
std::string BarValueText(Money value);

Next YearTableScreen(Machine& m, const YearSeries& series);
Next YearChartScreen(Machine& m, const YearSeries& series);
Next YearTablePrint(Machine& m, SeriesKind kind);
// The series of a kind for a print run, read before the printer is asked for, and the printer's
// question: none when a read failure was shown (`refused` says where to go next) or the run was not
// started.
std::optional<YearSeries> SeriesToPrint(Machine& m, SeriesKind kind, Next& refused);
// The printed chart ("GRAFIKEN") or the printed table ("STATISTIKEN") of a yearly series, chosen from
// the print menu (Next::YearChartPrintMenu, Next::YearTablePrintMenu).
enum class YearlyPrintTarget { Chart, Table };
Next YearlyPrintMenu(Machine& m, YearlyPrintTarget target);
Next YearChartPrint(Machine& m, SeriesKind kind);
// Blanks rows 5 to 21 of the work area; the main menu follows.
Next ReturnFromStatistics(Machine& m);

}  // namespace talkas

// The bar charts of a yearly series, on the screen and printed.
#pragma once

#include "main/next.h"
#include "main/statistics/year_series.h"
#include "platform/platform.h"

namespace talkas {

Next YearChartScreen(Machine& m, const YearSeries& series);
Next YearChartPrint(Machine& m, SeriesKind kind);

}  // namespace talkas

// The yearly series of income, expenses and cash balance, loaded from the files of the month closing.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/closing_files.h"
#include "platform/record_file.h"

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

}  // namespace talkas

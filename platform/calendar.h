// The calendar of the programs: the Gregorian one of the standard library, so that month lengths and
// leap years are worked out in one place.
#pragma once

#include <chrono>

namespace talkas {

// 28 to 31; the month is 1 to 12.
inline int DaysInMonth(int year, int month) {
  const std::chrono::year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                              std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Whether the day is one of the calendar.
inline bool IsCalendarDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

}  // namespace talkas

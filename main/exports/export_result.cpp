#include "main/exports/export_result.h"

namespace talkas {

ExportStamp ExportStamp::Now() { return {std::chrono::system_clock::now(), "talkas " TALKAS_VERSION}; }

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace talkas

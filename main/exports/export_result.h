// What an export tells the user, on the screen or on the command line.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace talkas {

struct ExportResult {
  bool written = false;            // false: nothing was written, the lines say why
  std::vector<std::string> lines;  // CP437; where it wrote what and how many bookings, or the refusal
};

// When and by what an export was made, for the files that record it.
struct ExportStamp {
  std::chrono::system_clock::time_point when;
  std::string program;  // "talkas 1.3.0"
  static ExportStamp Now();
};

// 1 to 9 as "01" to "09", as the export periods write their days and months.
std::string TwoDigits(int n);

}  // namespace talkas

// The print runs kept under DRUCK/, as the screen lists them, and the bytes of one of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace talkas {

struct KeptPrintRun {
  std::filesystem::path raw;  // the raw printer stream, FILE.txt
  std::string date;           // "TT.MM.JJJJ" of the run, blank when the name carries none
  std::string time;           // "HH:MM:SS", likewise
  std::string report;         // the report's name in the file name (CP437), or the whole name
  std::string reportInName;   // the same as the file name holds it, for a run printed again
};

// The raw files of the folder, newest first (their names begin with the date and time of the run;
// files named otherwise follow, by name). A missing folder holds none.
FileError ListKeptPrintRuns(const std::filesystem::path& folder, std::vector<KeptPrintRun>& runs);

// The whole file; a file larger than kKeptPrintRunLimit is refused, it is no print run of these books.
inline constexpr std::uintmax_t kKeptPrintRunLimit = 64u << 20;
FileError ReadKeptPrintRun(const std::filesystem::path& raw, std::string& bytes);

}  // namespace talkas

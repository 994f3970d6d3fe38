// What a print run is, besides its bytes: the name of its file and what its pages say in their head and
// foot. The printer stream itself never carries any of it beyond what the report prints.
#pragma once

#include <ctime>
#include <string>

namespace talkas {

struct PrintRunInfo {
  std::string reportName;  // the last part of the file's name ("MONATSJOURNAL")
  // Texts in CP437, each "" where the run has none.
  std::string company;    // the company as FIRMA.DAT names it
  std::string title;      // the report ("MONATSJOURNAL NACH KONTEN")
  std::string period;     // the month or quarter and the year ("JANUAR 1992")
  std::string chainHead;  // the change log's head as the run's last line prints it
  std::time_t printedAt = 0;  // when the run ended; the printer sets it where it is 0
};

}  // namespace talkas

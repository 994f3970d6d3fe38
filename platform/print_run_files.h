// The files of one print run under DRUCK/: the raw printer stream as YYYY-MM-DD_HHMMSS_REPORT.txt and
// its pages as the PDF of the same name, for the destinations that print on pages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace talkas {

struct PrintRunFiles {
  std::filesystem::path raw;
  std::filesystem::path pdf;
};

// The raw file alone, under a name of its own (a number is added where the name is taken); a file that
// could not be written whole is removed again, so a file under DRUCK/ is always a whole run.
FileError WriteRawPrintFile(const std::filesystem::path& folder, std::string_view reportName,
                            const std::string& bytes, PrintRunFiles& files);

// The reason a print file could not be written, in the words of the screen.
std::string PrintFileReason(int error);

// The raw file is written (and synced) first, so that the run is kept whatever happens to the PDF; a
// file that could not be written whole is removed again. On an error the message says which file of
// the run is there.
FileError WritePrintRunFiles(const std::filesystem::path& folder, std::string_view reportName,
                             const std::string& bytes, PrintRunFiles& files);

// The largest raw print file turned into pages: a month's journal of 99,999 bookings is about 20 MB.
inline constexpr std::int64_t kLargestPrintFile = std::int64_t{64} << 20;

// The PDF of a raw print file kept earlier (under DRUCK/ or in a year archive): FILE.txt becomes FILE.pdf
// beside it, any other name gets ".pdf" added. An older PDF of that name is replaced whole.
FileError WritePdfOfPrintFile(const std::filesystem::path& raw, std::filesystem::path& pdf);

// A file of the run as the screen names it, for example "DRUCK/2026-03-01_101500_MONATSJOURNAL.pdf".
std::string ShownPrintFile(const std::filesystem::path& file);

// A failure message in two parts: what happened (and what to set), then where the print is. The
// report's failure box shows messages in rows of this width, so the first part is filled to it.
inline constexpr std::size_t kPrintMessageRow = 56;
std::string PrintFailureMessage(std::string_view whatHappened, std::string_view whereItIs);

}  // namespace talkas

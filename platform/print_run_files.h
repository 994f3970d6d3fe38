// The files of one print run under DRUCK/: the raw printer stream as YYYY-MM-DD_HHMMSS_REPORT.txt and
// its pages as the PDF of the same name, for the destinations that print on pages.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/print_run_info.h"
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

// The raw file of a run while the run prints: it grows under a hidden name of its own in the folder
// (".druck-PID-N.part", which no list of runs shows) and gets the run's name only when it is whole and
// on the disk, so that a kill or a full disk leaves no part of a run under a run's name. A part file
// left by a killed program is removed at the next run once no process of its number runs.
class RawPrintFileWriter {
 public:
  RawPrintFileWriter() = default;
  RawPrintFileWriter(const RawPrintFileWriter&) = delete;
  RawPrintFileWriter& operator=(const RawPrintFileWriter&) = delete;
  ~RawPrintFileWriter() { Abandon(); }
  // The first piece of a run creates the folder and the part file. After an error the part file is gone,
  // and every further piece of the run gives the same error, until the run is committed or abandoned.
  FileError Write(const std::filesystem::path& folder, std::string_view bytes);
  // The part file synced and renamed to the run's name (never over another file: a number is added
  // where the name is taken, as for WriteRawPrintFile); removed on an error.
  FileError Commit(std::string_view reportName, std::time_t printedAt, PrintRunFiles& files);
  // The part file removed; the next piece begins a new run.
  void Abandon();

 private:
  FileError Fail(std::string_view what, int error);

  int fd_ = -1;
  std::filesystem::path folder_;
  std::filesystem::path part_;
  FileError error_;
};

// The PDF beside a raw file that has just got its name, its pages with the run's head and foot.
FileError WritePdfOfRun(const PrintRunFiles& files, const PrintRunInfo& run);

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

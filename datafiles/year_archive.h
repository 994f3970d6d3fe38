// The year archive: the folder JAHR19yy or JAHR20yy inside the data directory into which wechsel.bat
// copies a closed year, its two markers, and the check that an archive is a whole copy of the books.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/file_hash.h"
#include "platform/record_file.h"

namespace talkas {

// Written first and removed last by wechsel.bat: the folder is still being filled.
inline constexpr std::string_view kUnfinishedArchiveMarkName = "ARCHIV.UNVOLLSTAENDIG";
// Written last: the folder is the finished archive of its year ("JAHR 1992" on its first line).
inline constexpr std::string_view kArchiveMarkName = "ARCHIV.TXT";
inline constexpr std::string_view kYearChangeLogName = "wechsel.log";

// The archive folder of a booking year as VERW.DAT holds it: its first two characters are the year
// (00 to 79 are 20yy, 80 to 99 19yy). None when they are not two digits.
std::optional<std::string> ArchiveFolderName(std::string_view bookingYear);

// A folder that carries either marker is an archive: both programs only show and print there.
struct ArchiveMark {
  std::string year;  // four digits from the marker's "JAHR" line; empty when it names none
  bool finished = false;
};
std::optional<ArchiveMark> FindArchiveMark(const DataDirectory& dir);

// Empty when the folder `archive` inside `books` is the finished archive of the books as they stand:
// both markers right, and every data file, the change log and the settings byte for byte the same
// there and nothing more, each data file read-only. Otherwise the first difference (CP437).
// Every byte is read once, a piece at a time; where `hashes` is given, it receives the length and
// hash of each data file of the books (what the year closing then removes without reading it again).
std::string CheckYearArchive(const DataDirectory& books, std::string_view archive,
                             std::map<std::string, FileHash>* hashes = nullptr);

}  // namespace talkas

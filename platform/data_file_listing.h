// Which entries of the data directory are record files: what the new start removes (through its write
// batch), while the settings and every other file stay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/record_file.h"

namespace talkas {

// True for a name ending in ".DAT" in any letter case ("konto.dat", "Buchjan.Dat").
bool IsDataFileName(std::string_view name);

// The names of the entries of the data directory with a data file name that are regular files or
// symbolic links (a link is one of the books' names; what it points to is not part of them), sorted.
// Directories and other kinds of entries are left out. Nothing outside the directory is looked at.
FileError ListDataFiles(const DataDirectory& dir, std::vector<std::string>& names);

}  // namespace talkas

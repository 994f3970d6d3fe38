// The wipe of the new start: the record files of the data directory go, everything else stays.
#pragma once

#include "platform/record_file.h"

namespace talkas {

// True for a name ending in ".DAT" in any letter case ("konto.dat", "Buchjan.Dat").
bool IsDataFileName(std::string_view name);

// Removes the entries of the data directory whose name is a data file name and that are regular files
// or symbolic links (a link goes as a link; what it points to is never touched). Directories and
// other kinds of entries stay, and so do the settings and every other file. Nothing outside the
// directory itself is looked at. Goes on past a file it cannot remove and says which one failed.
FileError RemoveDataFiles(const DataDirectory& dir);

}  // namespace talkas

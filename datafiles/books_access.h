// What both programs do first, before any data file is read, and what they found: whether the books
// may be written here.
#pragma once

#include <optional>
#include <string>

#include "datafiles/year_archive.h"
#include "platform/data_lock.h"

namespace talkas {

// The lock of the data directory, then a write batch that did not end is completed (or put back), then
// whether the directory can be written (FindOutWhetherWritable). nullopt and the reason (UTF-8, for
// the terminal) when the program must not work on these books: another program has them, or an
// interrupted batch can be neither completed nor put back. What the recovery did, when it did
// something, goes into report (CP437, one line).
std::optional<DataLock> TakeBooks(DataDirectory& dir, std::string& refusal, std::string* report = nullptr);

// Every write needs the lock and a new intent file: a start that could make no lock file, or cannot
// make the intent file (tried under its name, and removed again), leaves the refused create's error
// number in `dir` when it was refused for want of permission. The folder is then read-only for the
// whole run, so that no dialog lets the user type what cannot be stored.
void FindOutWhetherWritable(DataDirectory& dir, const DataLock& lock);

// Why the books are only shown and printed here: the folder is a year archive (its mark, looked for
// each time), or the start could not write in it (the error number of the refused create).
struct ReadOnlyReason {
  std::optional<ArchiveMark> archive;
  int writeError = 0;
};
std::optional<ReadOnlyReason> FindReadOnlyReason(const DataDirectory& dir);

}  // namespace talkas

// What both programs do first, before any data file is read.
#pragma once

#include <optional>
#include <string>

#include "platform/data_lock.h"

namespace talkas {

// The lock of the data directory, then a write batch that did not end is completed (or put back).
// nullopt and the reason (UTF-8, for the terminal) when the program must not work on these books:
// another program has them, or an interrupted batch can be neither completed nor put back.
std::optional<DataLock> TakeBooks(const DataDirectory& dir, std::string& refusal);

}  // namespace talkas

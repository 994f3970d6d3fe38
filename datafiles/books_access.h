// What both programs do first, before any data file is read.
#pragma once

#include <optional>
#include <string>

#include "platform/data_lock.h"

namespace talkas {

// The lock of the data directory, then a write batch that did not end is completed (or put back).
// nullopt and the reason (UTF-8, for the terminal) when the program must not work on these books:
// another program has them, or an interrupted batch can be neither completed nor put back.
// What the recovery did, when it did something, goes into report (CP437, one line).
std::optional<DataLock> TakeBooks(const DataDirectory& dir, std::string& refusal, std::string* report = nullptr);

}  // namespace talkas

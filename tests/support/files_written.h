// The order in which an action writes the data files, observed from outside the program: the kernel
// reports every change and every close after writing of a file in the data directory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace talkas::test {

// The data files (*.DAT) that f changes, in the order they were changed. A file is named once for
// each stretch in which it alone was written; "NAME (still open)" marks a file the next one was
// written before it had been closed. So a sound action that opens, writes and closes each file before
// the next gives each file once.
std::vector<std::string> DataFilesWrittenDuring(const std::filesystem::path& dir, const std::function<void()>& f);

}  // namespace talkas::test

// A program run to its end as a child of the small launcher bench/peak_rss.cpp, for its own wall time
// and peak resident set: the benchmark's memory does not count as the program's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace talkas {

struct ChildRun {
  double seconds = 0;
  long peakKilobytes = 0;
  int status = -1;  // the exit status, 128 + the signal; -1 when the launcher said nothing
  double PeakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
};

// The program and its arguments (a name without a slash is looked up in PATH), run in the folder.
ChildRun RunMeasured(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

}  // namespace talkas

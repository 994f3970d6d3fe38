// The year-change script in tests: the real wechsel.bat of the build, run in a test's data directory.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_machine.h"

namespace talkas::test {

// The wechsel.bat the build puts beside talkas1.
std::string BuiltYearChangeScript();

// The current directory for a scope, as the programs have the data directory.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// Runs the script as the real program does, in the data directory.
int RunYearChangeScript(const std::filesystem::path& dataDirectory, const std::string& script = BuiltYearChangeScript());

// The year closing of t runs the given script (the built one by default) instead of only recording it.
void UseYearChangeScript(TestMachine& t, const std::string& script = BuiltYearChangeScript());

}  // namespace talkas::test

// The actions of both programs that write data files, as the keys that reach each from its program's
// start, for the tests of the books that are only shown and printed (a year archive, a folder that
// cannot be written).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/next.h"
#include "support/test_machine.h"

namespace talkas::test {

enum class Program { Main, Closing };

struct WritingPlaceKeys {
  const char* name;
  Program program;
  std::vector<std::string> keys;  // from the program's menu to the item
};
// Every writing menu item of both programs.
const std::vector<WritingPlaceKeys>& WritingPlaces();

// n times the cursor key down, then the keys that follow.
std::vector<std::string> Down(int times, std::vector<std::string> then);

// The closed year 92 as its archive folder holds it: every month closed, two accounts, January's
// bookings, its VAT figures; marked as an archive unless told otherwise.
void WriteClosedYear(const TestMachine& t, bool marked = true);

void RunProgram(TestMachine& t, Program program);

// The new start and the company data and VAT rates that follow it, as the main program's loop runs
// them; returns the place after them.
Next RunNewStart(Machine& m);
// The keys from the program's start on: the main program's title screens first.
void Press(TestMachine& t, Program program, const std::vector<std::string>& keys);

// "talkas OPTION" as typed in a shell in t's data directory: its exit status and what it wrote to
// standard error.
struct CommandLineRun {
  std::optional<int> status;
  std::string said;
};
CommandLineRun RunMainCommandLineIn(const TestMachine& t, const std::string& option);

}  // namespace talkas::test

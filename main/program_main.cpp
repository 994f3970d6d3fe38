// talkas: the main program of the cash book. The data directory is the current directory.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "main/main_program.h"
#include "main/command_line.h"
#include "platform/terminal_run.h"

int main(int argc, char** argv) {
  using namespace talkas;
  if (auto handled = HandleMainCommandLine(argc, argv)) return *handled;

  const ProgramEnd end = RunOnTerminal(RunMainProgram);
  if (end == ProgramEnd::HandOver) {
    RealSystemServices().RunProgram(ProgramName::Closing);
    return 1;  // only reached when the closing program cannot be started
  }
  return 0;
}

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

  // The hand-over replaces this process; a run that still ends with it could not start the closing
  // program and has said why on stderr.
  return RunOnTerminal(RunMainProgram) == ProgramEnd::HandOver ? 1 : 0;
}

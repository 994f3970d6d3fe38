// talkas: the main program of the cash book. The data directory is the current directory.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "main/main_program.h"
#include "main/command_line.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace kasse;
  if (auto handled = HandleMainCommandLine(argc, argv)) return *handled;

  DataDirectory data(".");
  Settings settings = Settings::Load(data.PathOf(kSettingsFileName));
  auto destination = MakePrintDestination(settings, data);
  Printer printer(*destination);
  RealSystemServices system;
  ProgramEnd end;
  {
    TerminalConsole console;
    Machine m{console, printer, data, system, settings};
    end = RunMainProgram(m);
  }  // the terminal is restored here
  if (end == ProgramEnd::HandOver) {
    system.RunProgram(ProgramName::Closing);
    return 1;  // only reached when the closing program cannot be started
  }
  return 0;
}

// talkas: the main program of the cash book. The data directory is the current directory.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "datafiles/books_access.h"
#include "main/main_program.h"
#include "main/command_line.h"
#include "platform/terminal_run.h"
#include "screen/recovery_report.h"

int main(int argc, char** argv) {
  using namespace talkas;
  if (auto handled = HandleMainCommandLine(argc, argv)) return *handled;

  // Held until the process ends or hands it on to talkas1 through exec.
  std::string report;
  DataDirectory data(".");
  const std::optional<DataLock> lock =
      TakeOrRefuse("talkas", [&](std::string& refusal) { return TakeBooks(data, refusal, &report); });
  if (!lock) return 1;
  // After the lock, so that a start beside a running program names that first.
  if (!RequireTerminal("talkas")) return 1;

  // The hand-over replaces this process; a run that still ends with it could not start the closing
  // program and has said why on stderr.
  const auto run = [&report](Machine& m) {
    ShowRecoveryReport(m.console, report);
    return RunMainProgram(m);
  };
  return RunOnTerminal(data, run) == ProgramEnd::HandOver ? 1 : 0;
}

// What both programs do around their run: the machine of the data directory (the current directory)
// on the real terminal, which is given back before a hand-over and before the run's result reaches
// the caller.
#pragma once

#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/terminal_console.h"

namespace talkas {

// The screens need a terminal on both sides: without one (a pipe, a file, a job from cron) the program
// would end at its first key with nothing said. False after a message on stderr.
inline bool RequireTerminal(const char* program) {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return true;
  std::fprintf(stderr,
               "%s: Ein- und Ausgabe muessen ein Terminal sein; das Kassenbuch laeuft nur im Terminal "
               "(Exporte und Pruefungen ohne Terminal: talkas --help)\n",
               program);
  return false;
}

// `data` is the data directory as the start found it (whether it can be written).
template <typename Run>
auto RunOnTerminal(DataDirectory& data, Run run) {
  Settings settings = Settings::Load(data.PathOf(kSettingsFileName));
  ConfiguredPrintDestination destination(settings, data);
  Printer printer(destination);
  RealSystemServices system;
  TerminalConsole console;
  // What was drawn last (the screen cleared to black) is shown before the terminal goes back.
  system.SetBeforeHandOver([&console] {
    console.Flush();
    console.Restore();
  });
  Machine m{console, printer, data, system, settings};
  return run(m);
}

}  // namespace talkas

// What both programs do around their run: the machine of the data directory (the current directory)
// on the real terminal, which is given back before a hand-over and before the run's result reaches
// the caller.
#pragma once

#include "platform/platform.h"
#include "platform/terminal_console.h"

namespace talkas {

template <typename Run>
auto RunOnTerminal(Run run) {
  DataDirectory data(".");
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

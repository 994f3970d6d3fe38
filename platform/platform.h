// The machine services both programs rely on: console, printer, record files, settings, date, commands
// and the hand-over. Dialogs reach them through one Machine.
#pragma once

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace talkas {

struct Machine {
  Console& console;
  Printer& printer;
  DataDirectory& data;
  SystemServices& system;
  Settings& settings;
};

}  // namespace talkas

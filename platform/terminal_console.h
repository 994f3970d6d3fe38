// The console on a real terminal (ncursesw): the 80x25 grid drawn centred, CP437 shown as Unicode,
// UTF-8 keys turned into CP437, the DOS colours mapped to curses. Restores the terminal on every exit
// path: destruction, Restore() before a hand-over, exit(), an uncaught exception, SIGTERM and SIGHUP
// (those two are held back while record files are being written, see platform/signals.h), and the
// fatal signals of a crash.
#pragma once

#include "platform/console.h"

namespace talkas {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal of stdin/stdout; ends the program with a message on stderr when that is
  // not a terminal curses can drive. Only one may live at a time.
  TerminalConsole();
  ~TerminalConsole() override;
  // Gives the terminal back (idempotent); called before a hand-over.
  void Restore();

 protected:
  std::string NextKey(bool block) override;
  void Sound() override;
  void Present() override;

 private:
  struct State;
  State* state_;
};

}  // namespace talkas

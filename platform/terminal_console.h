// The console on a real terminal (ncursesw): the 80x25 grid drawn centred, CP437 shown as Unicode,
// UTF-8 keys turned into CP437, the DOS colours mapped to curses. Restores the terminal on every exit
// path: destruction, SIGTERM, SIGHUP (deferred while record files are being written).
#pragma once

#include "platform/console.h"

namespace kasse {

class TerminalConsole : public Console {
 public:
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

}  // namespace kasse

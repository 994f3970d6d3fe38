// Provisional back end; replaced by the full ncursesw implementation.
#include "platform/terminal_console.h"

#include <curses.h>
#include <signal.h>

#include <clocale>
#include <cstring>

#include "platform/cp437.h"

namespace kasse {

struct TerminalConsole::State {
  bool active = false;
};

TerminalConsole::TerminalConsole() : state_(new State) {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  state_->active = true;
}

TerminalConsole::~TerminalConsole() {
  Restore();
  delete state_;
}

void TerminalConsole::Restore() {
  if (state_->active) {
    endwin();
    state_->active = false;
  }
}

std::string TerminalConsole::NextKey(bool block) {
  timeout(block ? -1 : 0);
  int ch = getch();
  if (ch == ERR) return "";
  if (ch == KEY_UP) return keys::Up;
  if (ch == KEY_DOWN) return keys::Down;
  if (ch == 10 || ch == 13 || ch == KEY_ENTER) return keys::Return;
  return std::string(1, static_cast<char>(ch));
}

void TerminalConsole::Sound() { beep(); }

void TerminalConsole::Present() {
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line = Utf8FromCp437(Text(r));
    mvaddstr(r - 1, 0, line.c_str());
  }
  refresh();
}

}  // namespace kasse

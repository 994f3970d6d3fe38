// The console on a real terminal, drawn with ncursesw.
//
// The grid is drawn with the wide-character calls (the box and shade characters are Unicode, not the
// VT100 line-drawing set), only the cells that changed since the last Present, and refreshed once.
// Keys come from a blocking get_wch, so an idle program sleeps in read().
//
// Restoring the terminal from a signal handler must not run into curses half-way through an update.
// The handler therefore never calls curses: it writes the terminal's own reset strings, collected at
// start, and the saved tty modes, both async-signal-safe. Present and Restore hold the signals back
// while they talk to curses, so the handler only ever meets the terminal between two updates.
#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string_view>

#include "platform/cp437.h"
#include "platform/curses_keys.h"
#include "platform/signals.h"

namespace talkas {

namespace {

// DOS colour 0..7 (black, blue, green, cyan, red, magenta, brown, light grey) to the curses number.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Signals that end the program: the terminal is restored and the exit status is 128 + the signal.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};
// Signals of a crash: the terminal is restored, then the signal does what it would have done.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Every signal that ends the program, and SIGQUIT, must wait while a sequence of writes runs.
constexpr bool HeldWhileWriting(int sig) {
  for (int held : kHeldSignals)
    if (held == sig) return true;
  return false;
}
constexpr bool AllEndingSignalsHeld() {
  for (int sig : kEndingSignals)
    if (!HeldWhileWriting(sig)) return false;
  return HeldWhileWriting(SIGQUIT);
}
static_assert(AllEndingSignalsHeld());

// What the signal handlers need, prepared while the console starts.
volatile sig_atomic_t g_restoreArmed = 0;
char g_resetBytes[256];
std::size_t g_resetLength = 0;
struct termios g_shellModes;
bool g_haveShellModes = false;

TerminalConsole* g_active = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

void WriteResetAndModes() {
  std::size_t done = 0;
  while (done < g_resetLength) {
    ssize_t n = ::write(STDOUT_FILENO, g_resetBytes + done, g_resetLength - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;  // the terminal is gone (hang-up): nothing left to restore on the screen
    }
    done += static_cast<std::size_t>(n);
  }
  if (g_haveShellModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shellModes);
}

extern "C" void OnEndingSignal(int sig) {
  if (g_restoreArmed) {
    g_restoreArmed = 0;
    WriteResetAndModes();
  }
  ::_exit(128 + sig);
}

extern "C" void OnFatalSignal(int sig) {
  if (g_restoreArmed) {
    g_restoreArmed = 0;
    WriteResetAndModes();
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered with the default action once the handler returns
}

void RestoreActiveAtExit() {
  if (g_active != nullptr) g_active->Restore();
}

void RestoreActiveOnTerminate() {
  if (g_active != nullptr) g_active->Restore();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

void AppendCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  std::size_t length = std::strlen(value);
  if (g_resetLength + length > sizeof g_resetBytes) return;
  std::memcpy(g_resetBytes + g_resetLength, value, length);
  g_resetLength += length;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyph of each CP437 byte; a code the locale cannot show in one column becomes '?' rather than
// shifting the rest of the row.
std::array<wchar_t, 256> MakeGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  for (std::size_t b = 0; b < 256; ++b) {
    auto cp = static_cast<wchar_t>(kCp437ToUnicode[b]);
    glyphs[b] = ::wcwidth(cp) == 1 ? cp : L'?';
  }
  return glyphs;
}

std::string_view NameOfKey(int code) {
  const char* name = keyname(code);
  return name != nullptr ? std::string_view(name) : std::string_view();
}

// What arrived together with an Esc: nothing (the Esc key itself), one key (held with Alt, which the
// terminal sends as Esc and the key), or the rest of a sequence the terminal's description does not
// list, which is swallowed whole and becomes one key of its own.
std::string KeyAfterEscape() {
  timeout(0);
  wint_t next = 0;
  int kind = get_wch(&next);
  if (kind == ERR) return keys::Escape;
  if (kind == KEY_CODE_YES) {
    if (next == KEY_RESIZE) {
      ungetch(KEY_RESIZE);
      return keys::Escape;
    }
    return AltKeyFromCursesCode(static_cast<int>(next), NameOfKey(static_cast<int>(next)));
  }
  if (next == '[' || next == 'O') {
    wint_t more = 0;
    kind = get_wch(&more);
    if (kind == ERR) return AltKeyFromCharacter(static_cast<char32_t>(next));
    // A control sequence ends with a byte from @ to ~; an SS3 sequence is one character long.
    if (next == '[')
      while (kind == OK && !(more >= 0x40 && more <= 0x7e)) kind = get_wch(&more);
    return keys::Other;
  }
  return AltKeyFromCharacter(static_cast<char32_t>(next));
}

// A terminal that cannot put the cursor on a cell (a dumb one, a printing one) would get the screens
// as one long stream of characters: it is refused like a terminal curses does not know.
bool TerminalCanPlaceCursor() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return can;
}

const wchar_t* const kTooSmallHint[] = {L"Das Fenster ist zu klein.", L"Bitte auf mindestens",
                                        L"80 x 24 Zeichen vergrößern."};

}  // namespace

struct TerminalConsole::State {
  SCREEN* screen = nullptr;
  bool active = false;

  // Colours: none (attributes only), 8 (bold for the bright foregrounds) or 16 and more.
  bool colour = false;
  bool colours16 = false;
  // Colour pairs are set up when first used, so a terminal with few pairs still gets the ones the
  // screens need. 0 = not yet set up.
  std::array<std::array<int, 16>, 16> pairs{};
  int nextPair = 1;

  // Where the grid sits on the terminal, and how many of its rows the terminal has (24 or 25).
  int top = 0;
  int left = 0;
  int rowsShown = kScreenRows;
  bool tooSmall = false;
  bool hintShown = false;

  // The grid as last shown; shownValid false forces a full redraw.
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> shown{};
  bool shownValid = false;
  int cursorState = -1;  // what curs_set was last told

  std::array<wchar_t, 256> glyphs{};
  struct sigaction previous[std::size(kEndingSignals) + std::size(kFatalSignals)] = {};

  void Layout() {
    tooSmall = LINES < kScreenRows - 1 || COLS < kScreenColumns;
    top = LINES > kScreenRows ? (LINES - kScreenRows) / 2 : 0;
    left = COLS > kScreenColumns ? (COLS - kScreenColumns) / 2 : 0;
    rowsShown = LINES - top < kScreenRows ? LINES - top : kScreenRows;
    shownValid = false;
    hintShown = false;
    clearok(curscr, TRUE);
  }

  int PairFor(int fg, int bg) {
    int& pair = pairs[static_cast<std::size_t>(fg)][static_cast<std::size_t>(bg)];
    if (pair == 0 && nextPair < COLOR_PAIRS) {
#if NCURSES_EXT_COLORS
      if (init_extended_pair(nextPair, fg, bg) == OK) pair = nextPair++;
#else
      if (nextPair < 256 && init_pair(static_cast<short>(nextPair), static_cast<short>(fg),
                                      static_cast<short>(bg)) == OK)
        pair = nextPair++;
#endif
    }
    return pair;  // 0 (the terminal's default colours) once the terminal has no pair left
  }

  void Draw(int y, int x, const Cell& cell) {
    attr_t attrs = cell.blink ? A_BLINK : A_NORMAL;
    int pair = 0;
    if (!colour) {
      if ((cell.bg & 7) == 7) attrs |= A_REVERSE;
      if (cell.fg >= 8) attrs |= A_BOLD;
    } else {
      int fg = kCursesColour[cell.fg & 7];
      int bg = kCursesColour[cell.bg & 7];
      if (cell.fg >= 8) {
        if (colours16) fg += 8;
        else attrs |= A_BOLD;
      }
      if (cell.bg >= 8 && colours16) bg += 8;
      pair = PairFor(fg, bg);
    }
    wchar_t text[2] = {glyphs[cell.ch], L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, static_cast<short>(pair < 256 ? pair : 0), &pair);
    // The bottom-right cell of the terminal answers ERR although curses has drawn it.
    mvadd_wch(y, x, &cc);
  }

  void ShowHint() {
    erase();
    for (int i = 0; i < static_cast<int>(std::size(kTooSmallHint)) && i < LINES; ++i)
      mvaddnwstr(i, 0, kTooSmallHint[i], COLS);
    if (cursorState != 0) {
      curs_set(0);
      cursorState = 0;
    }
    hintShown = true;
  }
};

TerminalConsole::TerminalConsole() : state_(new State) {
  State& s = *state_;
  std::setlocale(LC_ALL, "");
  // Without a UTF-8 character type curses cannot show the frames and umlauts at all; a terminal today
  // nearly always speaks UTF-8 even when the locale of the session was left unset.
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  s.glyphs = MakeGlyphs();

  g_haveShellModes = ::tcgetattr(STDIN_FILENO, &g_shellModes) == 0;
  std::size_t k = 0;
  for (int sig : kEndingSignals) sigaction(sig, nullptr, &s.previous[k++]);
  for (int sig : kFatalSignals) sigaction(sig, nullptr, &s.previous[k++]);

  s.screen = TerminalCanPlaceCursor() ? newterm(nullptr, stdout, stdin) : nullptr;
  if (s.screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "Das Terminal (TERM=%s) kann nicht benutzt werden.\n", term ? term : "");
    std::exit(1);
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  s.cursorState = 0;
  if (has_colors() && start_color() == OK) {
    s.colour = true;
    s.colours16 = COLORS >= 16;
  }
  s.Layout();
  s.active = true;

  g_resetLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  if (rmcup != nullptr && rmcup != reinterpret_cast<char*>(-1)) AppendCapability("rmcup");
  else if (g_resetLength + 2 <= sizeof g_resetBytes) {
    std::memcpy(g_resetBytes + g_resetLength, "\r\n", 2);  // the shell prompt starts on a line of its own
    g_resetLength += 2;
  }

  g_active = this;
  static bool hooksInstalled = false;
  if (!hooksInstalled) {
    std::atexit(RestoreActiveAtExit);
    g_previousTerminate = std::set_terminate(RestoreActiveOnTerminate);
    hooksInstalled = true;
  }
  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigfillset(&ending.sa_mask);
  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_RESETHAND;
  g_restoreArmed = 1;
  for (int sig : kEndingSignals) sigaction(sig, &ending, nullptr);
  for (int sig : kFatalSignals) sigaction(sig, &fatal, nullptr);
}

TerminalConsole::~TerminalConsole() {
  Restore();
  delete state_;
}

void TerminalConsole::Restore() {
  SignalsDeferred quiet;
  State& s = *state_;
  if (!s.active) return;
  s.active = false;
  g_restoreArmed = 0;
  std::size_t k = 0;
  for (int sig : kEndingSignals) sigaction(sig, &s.previous[k++], nullptr);
  for (int sig : kFatalSignals) sigaction(sig, &s.previous[k++], nullptr);
  curs_set(1);
  endwin();
  delscreen(s.screen);
  s.screen = nullptr;
  if (g_active == this) g_active = nullptr;
}

std::string TerminalConsole::NextKey(bool block) {
  State& s = *state_;
  if (!s.active) return "";
  for (;;) {
    timeout(block ? -1 : 0);
    wint_t ch = 0;
    errno = 0;
    int kind = get_wch(&ch);
    if (kind == ERR) {
      if (!block) return "";
      if (errno == EINTR) continue;
      // A blocking read that fails has lost its terminal: end as on a hang-up rather than spin.
      Restore();
      std::exit(128 + SIGHUP);
    }
    std::string key;
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        s.Layout();
        Present();
        continue;
      }
      key = KeyFromCursesCode(static_cast<int>(ch), NameOfKey(static_cast<int>(ch)));
    } else if (ch == 27) {
      key = KeyAfterEscape();
    } else {
      key = KeyFromCharacter(static_cast<char32_t>(ch));
    }
    // Keys typed blind into a terminal too small to show the screen are dropped.
    if (s.tooSmall) continue;
    return key;
  }
}

void TerminalConsole::Sound() {
  if (state_->active) beep();
}

void TerminalConsole::Present() {
  SignalsDeferred quiet;
  State& s = *state_;
  if (!s.active) return;
  if (s.tooSmall) {
    if (!s.hintShown) s.ShowHint();
    refresh();
    return;
  }
  if (!s.shownValid) erase();
  const Grid& cells = grid();
  for (int r = 0; r < s.rowsShown; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      Cell& before = s.shown[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (s.shownValid && before == cell) continue;
      s.Draw(s.top + r, s.left + c, cell);
      before = cell;
    }
  }
  s.shownValid = true;
  const bool cursorOn = CursorVisible() && CursorRow() >= 1 && CursorRow() <= s.rowsShown;
  if (cursorOn) {
    int column = CursorColumn() < 1 ? 1 : (CursorColumn() > kScreenColumns ? kScreenColumns : CursorColumn());
    move(s.top + CursorRow() - 1, s.left + column - 1);
  }
  if (s.cursorState != (cursorOn ? 1 : 0)) {
    curs_set(cursorOn ? 1 : 0);
    s.cursorState = cursorOn ? 1 : 0;
  }
  refresh();
}

}  // namespace talkas

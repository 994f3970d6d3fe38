// The terminal back end on a pseudo-terminal: the bytes a terminal sends for each key come out in the
// programs' own form, and a SIGTERM that arrives while record files are written waits for the writes,
// then ends the program with the terminal restored.
//
// Each case runs the console in a child process whose terminal is the slave side of a pty; the test
// plays the terminal on the master side (it types, and it swallows what the console draws) and hears
// the keys back through a pipe, one key per line in hex.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/signals.h"
#include "platform/terminal_console.h"

namespace talkas {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

void Tell(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) ::_exit(3);
}

// The child's side: the console on the pty. Every key goes to the pipe as a hex line; "q" ends the
// run, "w" holds the signals back for a while as a write batch does.
[[noreturn]] void RunConsole(int report, const char* term) {
  ::setenv("TERM", term, 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  {
    TerminalConsole console;
    for (;;) {
      std::string key = console.WaitKey();
      if (key == "q") break;
      if (key == "w") {
        SignalsDeferred hold;
        Tell(report, "held");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Tell(report, "done");
        continue;
      }
      Tell(report, Hex(key));
    }
  }
  ::_exit(0);
}

struct ChildRun {
  std::vector<std::string> lines;  // what the child reported
  int status = -1;                 // from waitpid
  bool timedOut = false;
  struct termios modesAfter {};
};

bool IsRaw(int master) {
  struct termios t {};
  return ::tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) == 0 && (t.c_iflag & ICRNL) == 0;
}

// Starts the console, types `typed` once it is in raw mode, calls `whenReported` for each line it
// reports (to send signals at the right moment, or to type more: what it returns is typed) and
// collects everything until the child ends.
template <typename OnLine>
ChildRun PlayTerminal(const std::string& typed, const char* term, OnLine whenReported) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    ::close(pipeFds[0]);
    RunConsole(pipeFds[1], term);
  }
  ::close(pipeFds[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool typedYet = false;
  bool masterOpen = true;
  std::string pending;
  char buffer[4096];
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (!typedYet && IsRaw(master)) {
      if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) break;
      typedYet = true;
    }
    struct pollfd fds[2] = {{pipeFds[0], POLLIN, 0}, {masterOpen ? master : -1, POLLIN, 0}};
    ::poll(fds, 2, typedYet ? 100 : 5);
    if (fds[1].revents != 0) {
      // What the console draws; the test does not look at it, but the pty must not fill up.
      if (::read(master, buffer, sizeof buffer) <= 0) masterOpen = false;
    }
    if (fds[0].revents != 0) {
      ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;  // the child has ended
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        run.lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
        const std::string more = whenReported(pid, run.lines.back());
        if (!more.empty() && ::write(master, more.data(), more.size()) != static_cast<ssize_t>(more.size())) break;
      }
    }
  }
  ::waitpid(pid, &run.status, 0);
  ::tcgetattr(master, &run.modesAfter);
  ::close(master);
  ::close(pipeFds[0]);
  return run;
}

struct KeyCase {
  const char* name;
  std::string typed;                  // bytes from the terminal
  std::vector<std::string> expected;  // keys as the programs see them
  const char* term = "tmux-256color";
};

// Names the case in the test list instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

std::string S(const char* bytes, std::size_t n) { return std::string(bytes, n); }

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeys, ArriveInTheProgramsForm) {
  const KeyCase& c = GetParam();
  // "q" ends the child's run; it goes after the last key is heard back, so that it cannot join the
  // key before it (Esc and a letter typed together are Alt with that letter).
  std::size_t heard = 0;
  ChildRun run = PlayTerminal(c.expected.empty() ? c.typed + "q" : c.typed, c.term,
                              [&](pid_t, const std::string&) -> std::string {
                                return ++heard == c.expected.size() ? "q" : "";
                              });
  ASSERT_FALSE(run.timedOut);
  std::vector<std::string> expected;
  for (const auto& key : c.expected) expected.push_back(Hex(key));
  EXPECT_EQ(run.lines, expected);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeys,
    ::testing::Values(
        KeyCase{"Arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {S("\0H", 2), S("\0P", 2), S("\0K", 2), S("\0M", 2)}},
        KeyCase{"HomeEndInsDel", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~", {S("\0G", 2), S("\0O", 2), S("\0R", 2), S("\0S", 2)}},
        KeyCase{"FunctionKeys", "\x1bOP\x1b[21~\x1b[23~\x1b[24~", {S("\0;", 2), S("\0D", 2), S("\0\x85", 2), S("\0\x86", 2)}},
        KeyCase{"PageKeys", "\x1b[5~\x1b[6~", {S("\0I", 2), S("\0Q", 2)}},
        KeyCase{"ShiftTab", "\x1b[Z", {S("\0\x0f", 2)}},
        KeyCase{"ShiftedArrowIsTheArrow", "\x1b[1;2D\x1b[1;2A", {S("\0K", 2), S("\0H", 2)}},
        KeyCase{"CtrlArrowsAndPages", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
                {S("\0s", 2), S("\0t", 2), S("\0w", 2), S("\0u", 2), S("\0\x84", 2), S("\0v", 2)}},
        KeyCase{"ShiftCtrlAltFunctionKeys", "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1b[21;3~",
                {S("\0T", 2), S("\0^", 2), S("\0h", 2), S("\0q", 2)}},
        KeyCase{"AltLetterDigitArrow", "\x1bq\x1bM\x1b" "1\x1b[1;3A", {S("\0\x10", 2), S("\0\x32", 2), S("\0x", 2), S("\0\x98", 2)}},
        KeyCase{"UnknownSequenceIsOneKey", "a\x1b[99;9~b\x1bOzc", {"a", S("\0\xff", 2), "b", S("\0\xff", 2), "c"}},
        KeyCase{"ReturnAndLineFeed", "\r\n", {"\r", "\r"}},
        KeyCase{"KeypadEnter", "\x1bOM", {"\r"}, "xterm"},
        KeyCase{"BackspaceBothCodes", "\x7f\x08", {"\b", "\b"}},
        KeyCase{"Escape", "\x1b", {"\x1b"}},
        KeyCase{"CtrlCIsAKey", "\x03", {"\x03"}},
        KeyCase{"PlainLettersAndDigits", "aZ7 ,", {"a", "Z", "7", " ", ","}},
        KeyCase{"UmlautsAsCp437", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f\xc2\xb0",
                {"\x84", "\x94", "\x81", "\x8e", "\x99", "\x9a", "\xe1", "\xf8"}},
        KeyCase{"CtrlAtIsExtended", std::string(1, '\0'), {S("\0\x03", 2)}},
        KeyCase{"CharacterWithoutCp437IsAKeyOfItsOwn", "x\xe2\x82\xacy", {"x", S("\0\xff", 2), "y"}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TerminalSignals, TermWaitsForTheWritesThenRestoresAndExits143) {
  ChildRun run = PlayTerminal("w", "tmux-256color", [](pid_t pid, const std::string& line) -> std::string {
    if (line == "held") ::kill(pid, SIGTERM);
    return "";
  });
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"held", "done"}));
  ASSERT_TRUE(WIFEXITED(run.status)) << "killed by the signal instead of ending through the handler";
  EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGTERM);
  EXPECT_NE(run.modesAfter.c_lflag & ICANON, 0u);
  EXPECT_NE(run.modesAfter.c_lflag & ECHO, 0u);
  EXPECT_NE(run.modesAfter.c_lflag & ISIG, 0u);
  EXPECT_NE(run.modesAfter.c_iflag & ICRNL, 0u);
}

}  // namespace
}  // namespace talkas

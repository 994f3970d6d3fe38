// Date, commands and the hand-over between the two programs.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talkas {

// The two programs; the hand-over starts the sibling executable that lies next to the running one.
enum class ProgramName { Main, Closing };

// The local date and time as YYYY-MM-DD HH:MM:SS, from the clock of the machine.
std::string LocalDateTimeNow();

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // The date as MM-DD-YYYY.
  virtual std::string Today() = 0;
  // The local date and time as YYYY-MM-DD HH:MM:SS, read once, so date and time belong together.
  virtual std::string LocalDateTime() = 0;
  // Ends this program and starts the other in its place. It returns only where the other cannot be
  // started (and in tests, which record the call): the caller then ends its run loop.
  virtual void RunProgram(ProgramName program) = 0;
  // Runs a shell script with /bin/sh in the data directory and waits; returns its exit status. The
  // script's output goes to wechsel.log in the data directory, never onto the screen. The wait has a
  // bound: a script that overruns it is ended (its whole process group) and the status is not 0. No
  // signal ends the program before the script has ended, so the data lock is held while it copies.
  virtual int RunScript(const std::string& scriptPath) = 0;
};

class RealSystemServices : public SystemServices {
 public:
  std::string Today() override;
  std::string LocalDateTime() override { return LocalDateTimeNow(); }
  // Gives the terminal back (through the hook), then replaces this process by the other program.
  // Never returns when the exec succeeds; on failure it prints why to stderr and returns, with the
  // terminal already given back.
  void RunProgram(ProgramName program) override;
  int RunScript(const std::string& scriptPath) override;
  // How long a script may run before it is ended: long enough to copy and flush a year of books onto
  // a slow disk.
  void SetScriptTimeLimit(std::chrono::milliseconds limit) { scriptTimeLimit_ = limit; }
  // What gives the terminal back before the hand-over (the console's Restore).
  void SetBeforeHandOver(std::function<void()> hook) { beforeHandOver_ = std::move(hook); }

 private:
  std::function<void()> beforeHandOver_;
  std::chrono::milliseconds scriptTimeLimit_ = std::chrono::minutes(10);
};

// The log of the year-change script, opened for appending as a data file: never through a link, never
// waiting on a FIFO, only a regular file (created where missing). -1 with errno set otherwise (ELOOP for
// a link, EINVAL for anything else that is not a regular file).
int OpenYearChangeLog(const std::string& path = "wechsel.log");

// The folder of the running executable, where its sibling and wechsel.bat lie.
std::string ExecutableFolder();

}  // namespace talkas

// Date, commands and the hand-over between the two programs.
#pragma once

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
  // script's output goes to wechsel.log in the data directory, never onto the screen.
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
  // What gives the terminal back before the hand-over (the console's Restore).
  void SetBeforeHandOver(std::function<void()> hook) { beforeHandOver_ = std::move(hook); }

 private:
  std::function<void()> beforeHandOver_;
};

// The folder of the running executable, where its sibling and wechsel.bat lie.
std::string ExecutableFolder();

}  // namespace talkas

// Date, commands and the hand-over between the two programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talkas {

// The two programs; the hand-over starts the sibling executable that lies next to the running one.
enum class ProgramName { Main, Closing };

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // The date as MM-DD-YYYY.
  virtual std::string Today() = 0;
  // Ends this program and starts the other in its place. The caller restores the terminal before; in
  // tests the call is only recorded and returns, and the caller then ends its run loop.
  virtual void RunProgram(ProgramName program) = 0;
  // Runs a shell script with /bin/sh in the data directory and waits; returns its exit status. The
  // script's output goes to wechsel.log in the data directory, never onto the screen.
  virtual int RunScript(const std::string& scriptPath) = 0;
};

class RealSystemServices : public SystemServices {
 public:
  std::string Today() override;
  // Never returns when the exec succeeds; on failure it prints why to stderr and returns.
  void RunProgram(ProgramName program) override;
  int RunScript(const std::string& scriptPath) override;
};

// The folder of the running executable, where its sibling and wechsel.bat lie.
std::string ExecutableFolder();

}  // namespace talkas

// Stand-ins for the machine services in tests and benchmarks: a printer that keeps its runs in memory
// and system services with a fixed date that only record what they were asked to start or run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/system.h"

namespace talkas {

// Keeps every run in memory.
class MemoryPrintDestination : public PrintDestination {
 public:
  struct Run {
    std::string reportName;
    std::string bytes;
    PrintRunInfo info;
  };
  FileError Write(std::string_view bytes) override {
    pending.append(bytes);
    return {};
  }
  FileError Finish(const PrintRunInfo& run) override {
    runs.push_back({run.reportName, std::move(pending), run});
    pending.clear();
    return {};
  }
  void Abandon() override { pending.clear(); }
  std::vector<Run> runs;
  std::string pending;  // of the run being printed
};

// A fixed date, and a record of what was started.
class FakeSystemServices : public SystemServices {
 public:
  std::string today = "12-22-2026";
  std::string now = "2026-12-22 09:15:00";
  std::vector<ProgramName> started;
  std::vector<std::string> scripts;
  int scriptStatus = 0;
  // Where set, what a script run does instead (the real wechsel.bat in a test's data directory).
  std::function<int(const std::string&)> runScript;
  std::string Today() override { return today; }
  std::string LocalDateTime() override { return now; }
  void RunProgram(ProgramName program) override { started.push_back(program); }
  int RunScript(const std::string& scriptPath) override {
    scripts.push_back(scriptPath);
    return runScript ? runScript(scriptPath) : scriptStatus;
  }
};

}  // namespace talkas

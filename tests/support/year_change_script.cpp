/*
 * Runs the year-change script with a test's data directory as current directory; a test machine's
 * replaced runScript ignores the command it is handed and runs the chosen script.
 */
#include "support/year_change_script.h"

#include "platform/system.h"

namespace talkas::test {

std::string BuiltYearChangeScript() { return TALKAS_BIN_DIR "/wechsel.bat"; }

int RunYearChangeScript(const std::filesystem::path& dataDirectory, const std::string& script) {
  InDirectory here(dataDirectory);
  return RealSystemServices().RunScript(script);
}

void UseYearChangeScript(TestMachine& t, const std::string& script) {
  t.system.runScript = [dir = t.Dir(), script](const std::string&) { return RunYearChangeScript(dir, script); };
}

}  // namespace talkas::test

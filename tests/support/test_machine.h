// A whole machine for dialog tests: a fresh temporary data directory, the headless 80x25 console with
// scripted keys, a printer that keeps its runs in memory and a fixed date.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>

#include "datafiles/money.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"
#include "platform/platform.h"

namespace talkas {
// Amounts and rates in test messages, as their number text.
std::ostream& operator<<(std::ostream& out, Money amount);
std::ostream& operator<<(std::ostream& out, VatRate rate);
}  // namespace talkas

namespace talkas::test {

class TestMachine {
 public:
  TestMachine();
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  HeadlessConsole console;
  MemoryPrintDestination printed;
  Printer printer{printed};
  DataDirectory data;
  FakeSystemServices system;
  Settings settings;
  Machine machine{console, printer, data, system, settings};

  operator Machine&() { return machine; }
  const std::filesystem::path& Dir() const { return data.Root(); }

  // Data files as bytes.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Every file of the data directory with its bytes, to prove that nothing changed.
  std::map<std::string, std::string> Snapshot() const;
  // The same without the change log beside the books, which every action that writes adds to.
  std::map<std::string, std::string> Books() const;
};

// Runs f until it waits for a key the script does not have; false when f returned instead.
bool RunUntilKeysRunOut(const std::function<void()>& f);

// Byte text of a CP437 string written in UTF-8 in a test (for expected screen and file contents).
std::string Cp(std::string_view utf8);

// The foot of every print run: an empty line and the change log's head as the log of t ends (the
// number and the first 16 digits of the seal of its last seal line), or "PROTOKOLL: KEIN EINTRAG".
std::string RunFoot(const TestMachine& t);

// Expects the text (UTF-8, one character a cell; the screen's CP437 bytes are read through the code
// page's table) on the screen from row and column on. A failure names the caller's line and shows the
// whole screen. Whenever any assertion of a test fails, the screens of the headless consoles then
// alive are printed as well.
void ExpectText(const HeadlessConsole& console, int row, int column, std::string_view utf8,
                std::source_location where = std::source_location::current());

}  // namespace talkas::test

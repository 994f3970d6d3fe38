// The line printer: a stream of CP437 bytes with CR LF line ends. One report is one print run; the run is
// delivered to its destination when the report ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/record_file.h"
#include "platform/settings.h"

namespace talkas {

// Where a finished print run goes.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;
  virtual FileError Deliver(std::string_view reportName, const std::string& bytes) = 0;
  // Where the last run that reached the destination went, in the words of the screen (CP437); "" when
  // there is nothing a user could look for.
  const std::string& Delivered() const { return delivered_; }

 protected:
  std::string delivered_;
};

class Printer {
 public:
  explicit Printer(PrintDestination& destination) : destination_(destination) {}

  void PrintText(std::string_view text, bool lineEnd = false);
  // No line end is inserted before n characters (the printer's default is 80).
  void SetPrinterLineWidth(int n) { width_ = n; }
  // Delivers what was printed since the last run and starts a new one.
  FileError EndRun(std::string_view reportName);
  // Drops what was printed since the last run (a report that could not be finished).
  void DiscardRun();
  const std::string& Pending() const { return bytes_; }
  // Where the last run went ("" after a run that failed, was empty or went nowhere to be named).
  const std::string& Delivered() const { return delivered_; }

 private:
  PrintDestination& destination_;
  std::string bytes_;
  std::string delivered_;
  int width_ = 80;
  int column_ = 0;
};

// Each print run becomes a new file under DRUCK/ in the data directory, named by date, time and report.
class FilePrintDestination : public PrintDestination {
 public:
  explicit FilePrintDestination(std::filesystem::path folder) : folder_(std::move(folder)) {}
  FileError Deliver(std::string_view reportName, const std::string& bytes) override;

 private:
  std::filesystem::path folder_;
};

// The print run is piped to a command (for example "lp -o raw"), run by /bin/sh.
class CommandPrintDestination : public PrintDestination {
 public:
  explicit CommandPrintDestination(std::string command) : command_(std::move(command)) {}
  FileError Deliver(std::string_view reportName, const std::string& bytes) override;

 private:
  std::string command_;
};

// The destination the setting "drucker" names: "| COMMAND" pipes each run to a command, "pdf" adds a PDF
// to each file under DRUCK/, "lp" or "lp -d PRINTER" prints that PDF through CUPS, anything else (or no
// setting) writes files under DRUCK/ in the data directory.
std::unique_ptr<PrintDestination> MakePrintDestination(const Settings& settings, const DataDirectory& data);

// The destination the settings name at the moment of each run: they are read again every time, so a
// "drucker" changed while the program runs counts from the next print run on.
class ConfiguredPrintDestination : public PrintDestination {
 public:
  ConfiguredPrintDestination(Settings& settings, const DataDirectory& data) : settings_(settings), data_(data) {}
  FileError Deliver(std::string_view reportName, const std::string& bytes) override {
    settings_.Reread();
    auto destination = MakePrintDestination(settings_, data_);
    FileError error = destination->Deliver(reportName, bytes);
    delivered_ = destination->Delivered();
    return error;
  }

 private:
  Settings& settings_;
  const DataDirectory& data_;
};

}  // namespace talkas

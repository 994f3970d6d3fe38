// The line printer: a stream of CP437 bytes with CR LF line ends. One report is one print run; the run
// goes to its destination piece by piece while the report prints, and is finished (or dropped) when the
// report ends, so that no report is held whole in memory.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/print_run_files.h"
#include "platform/print_run_info.h"
#include "platform/record_file.h"
#include "platform/settings.h"

namespace talkas {

// Where a print run goes. The first Write of a run begins it; Finish makes it whole where it goes,
// Abandon drops what was written of it. After a failed Write the run is abandoned.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;
  virtual FileError Write(std::string_view bytes) = 0;
  virtual FileError Finish(const PrintRunInfo& run) = 0;
  virtual void Abandon() = 0;
  // A whole run in one piece.
  FileError Deliver(std::string_view reportName, std::string_view bytes) {
    PrintRunInfo run;
    run.reportName = std::string(reportName);
    run.printedAt = std::time(nullptr);
    if (FileError error = Write(bytes)) {
      Abandon();
      return error;
    }
    return Finish(run);
  }
  // Where the last run that reached the destination went, in the words of the screen (CP437); "" when
  // there is nothing a user could look for.
  const std::string& Delivered() const { return delivered_; }

 protected:
  std::string delivered_;
};

class Printer {
 public:
  explicit Printer(PrintDestination& destination) : destination_(destination) {}

  // The bytes of a run are handed on in pieces of about this size.
  static constexpr std::size_t kPieceSize = 64 * 1024;

  void PrintText(std::string_view text, bool lineEnd = false);
  // No line end is inserted before n characters (the printer's default is 80).
  void SetPrinterLineWidth(int n) { width_ = n; }
  // Finishes the run printed since the last one and starts a new one; an empty run goes nowhere.
  FileError EndRun(std::string_view reportName);
  FileError EndRun(PrintRunInfo run);
  // Drops what was printed since the last run (a report that could not be finished).
  void DiscardRun();
  // What was printed and not yet handed on: the whole run while it is shorter than one piece.
  const std::string& Pending() const { return bytes_; }
  // Where the last run went ("" after a run that failed, was empty or went nowhere to be named).
  const std::string& Delivered() const { return delivered_; }

 private:
  void HandOn();
  void Reset();

  PrintDestination& destination_;
  std::string bytes_;
  std::string delivered_;
  bool begun_ = false;  // a piece of the run went to the destination
  FileError error_;     // the destination failed; the rest of the run goes nowhere
  int width_ = 80;
  int column_ = 0;
};

// Each print run becomes a new file under DRUCK/ in the data directory, named by date, time and report.
// The file grows aside while the run prints and gets its name when the run is finished.
class FilePrintDestination : public PrintDestination {
 public:
  explicit FilePrintDestination(std::filesystem::path folder) : folder_(std::move(folder)) {}
  FileError Write(std::string_view bytes) override { return raw_.Write(folder_, bytes); }
  FileError Finish(const PrintRunInfo& run) override;
  void Abandon() override { raw_.Abandon(); }

 protected:
  // What follows once the raw file has its name (its pages, the printer); sets delivered_.
  virtual FileError AfterRawFile(const PrintRunFiles& files, const PrintRunInfo& run);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  RawPrintFileWriter raw_;
};

// The print run is piped to a command (for example "lp -o raw"), run by /bin/sh, as it prints. A run
// dropped halfway has reached the command halfway: the pipe is closed early.
class CommandPrintDestination : public PrintDestination {
 public:
  explicit CommandPrintDestination(std::string command) : command_(std::move(command)) {}
  CommandPrintDestination(const CommandPrintDestination&) = delete;
  CommandPrintDestination& operator=(const CommandPrintDestination&) = delete;
  ~CommandPrintDestination() override { Abandon(); }
  FileError Write(std::string_view bytes) override;
  FileError Finish(const PrintRunInfo& run) override;
  void Abandon() override;

 private:
  int Close();

  std::string command_;
  FILE* pipe_ = nullptr;
  pid_t child_ = -1;  // the shell that runs the command
  void (*previousSigpipe_)(int) = nullptr;
  bool taken_ = true;  // every byte so far went into the pipe
};

// The destination the setting "drucker" names: "| COMMAND" pipes each run to a command, "pdf" adds a PDF
// to each file under DRUCK/, "lp" or "lp -d PRINTER" prints that PDF through CUPS, anything else (or no
// setting) writes files under DRUCK/ in the data directory.
std::unique_ptr<PrintDestination> MakePrintDestination(const Settings& settings, const DataDirectory& data);

// The destination the settings name at the start of each run: they are read again every time, so a
// "drucker" changed while the program runs counts from the next print run on.
class ConfiguredPrintDestination : public PrintDestination {
 public:
  ConfiguredPrintDestination(Settings& settings, const DataDirectory& data) : settings_(settings), data_(data) {}
  FileError Write(std::string_view bytes) override {
    if (!current_) {
      settings_.Reread();
      current_ = MakePrintDestination(settings_, data_);
    }
    return current_->Write(bytes);
  }
  FileError Finish(const PrintRunInfo& run) override {
    if (!current_) return {};
    FileError error = current_->Finish(run);
    delivered_ = current_->Delivered();
    current_.reset();
    return error;
  }
  void Abandon() override {
    if (current_) current_->Abandon();
    current_.reset();
  }

 private:
  Settings& settings_;
  const DataDirectory& data_;
  std::unique_ptr<PrintDestination> current_;  // of the run being printed
};

}  // namespace talkas

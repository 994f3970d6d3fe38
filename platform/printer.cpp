#include "platform/printer.h"

#include "platform/print_run_files.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/pdf_print_destination.h"

namespace talkas {

void Printer::PrintText(std::string_view text, bool lineEnd) {
  for (char ch : text) {
    // The control codes for condensed and normal print take no column.
    if (ch == '\x0f' || ch == '\x12') {
      bytes_ += ch;
      continue;
    }
    if (width_ > 0 && column_ >= width_) {
      bytes_ += "\r\n";
      column_ = 0;
    }
    bytes_ += ch;
    ++column_;
  }
  if (lineEnd) {
    bytes_ += "\r\n";
    column_ = 0;
  }
}

FileError Printer::EndRun(std::string_view reportName) {
  std::string bytes;
  bytes.swap(bytes_);
  column_ = 0;
  width_ = 80;
  delivered_.clear();
  if (bytes.empty()) return {};
  FileError error = destination_.Deliver(reportName, bytes);
  if (!error) delivered_ = destination_.Delivered();
  return error;
}

void Printer::DiscardRun() {
  bytes_.clear();
  column_ = 0;
  width_ = 80;
}

FileError FilePrintDestination::Deliver(std::string_view reportName, const std::string& bytes) {
  PrintRunFiles files;
  FileError error = WriteRawPrintFile(folder_, reportName, bytes, files);
  delivered_ = "Druck in " + ShownPrintFile(files.raw);
  return error;
}

FileError CommandPrintDestination::Deliver(std::string_view, const std::string& bytes) {
  const std::string command = Cp437FromUtf8(command_.substr(std::min(command_.find_first_not_of(' '), command_.size())));
  // A printer command that ends early must not kill the program with SIGPIPE.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  FILE* pipe = ::popen(command_.c_str(), "w");
  if (!pipe) {
    std::signal(SIGPIPE, previous);
    return {"Druckbefehl kann nicht gestartet werden: " + PrintFileReason(errno)};
  }
  const bool taken = std::fwrite(bytes.data(), 1, bytes.size(), pipe) == bytes.size() && std::fflush(pipe) == 0;
  const int status = ::pclose(pipe);
  std::signal(SIGPIPE, previous);
  if (status == -1) return {"Druckbefehl " + command + ": " + PrintFileReason(errno)};
  if (WIFSIGNALED(status)) return {"Druckbefehl abgebrochen: " + command};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return {"Druckbefehl nicht gefunden: " + command};
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return {"Druckbefehl endete mit Fehler " + std::to_string(WEXITSTATUS(status)) + ": " + command};
  if (!taken) return {"Druckbefehl hat nicht alles angenommen: " + command};
  delivered_ = "an Druckbefehl " + command + " gegeben";
  return {};
}

namespace {

// A printer command that the settings name but may not: every print run is refused with the reason.
class RefusedPrintDestination : public PrintDestination {
 public:
  explicit RefusedPrintDestination(std::string reason) : reason_(std::move(reason)) {}
  FileError Deliver(std::string_view, const std::string&) override { return {"Kein Druckbefehl: " + reason_}; }

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<PrintDestination> MakePrintDestination(const Settings& settings, const DataDirectory& data) {
  std::string setting = settings.Get("drucker", "");
  if (auto onPages = MakePagePrintDestination(setting, data)) return onPages;
  std::size_t start = setting.find_first_not_of(' ');
  if (start != std::string::npos && setting[start] == '|') {
    std::string command = setting.substr(start + 1);
    if (command.find_first_not_of(' ') != std::string::npos) {
      if (!settings.CommandRefusal().empty())
        return std::make_unique<RefusedPrintDestination>(settings.CommandRefusal());
      return std::make_unique<CommandPrintDestination>(command);
    }
  }
  return std::make_unique<FilePrintDestination>(data.PathOf("DRUCK"));
}

}  // namespace talkas

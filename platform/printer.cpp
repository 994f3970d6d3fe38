#include "platform/printer.h"

#include "platform/print_run_files.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/cp437.h"
#include "platform/pdf_print_destination.h"
#include "platform/spawn.h"

namespace talkas {

void Printer::PrintText(std::string_view text, bool lineEnd) {
  while (!text.empty()) {
    // The control codes for condensed and normal print take no column.
    if (text[0] == '\x0f' || text[0] == '\x12') {
      bytes_ += text[0];
      text.remove_prefix(1);
      continue;
    }
    if (width_ > 0 && column_ >= width_) {
      bytes_ += "\r\n";
      column_ = 0;
    }
    // The characters up to the next control code or the end of the printer line go on at once.
    std::size_t run = text.size();
    for (char code : {'\x0f', '\x12'})
      if (const void* at = std::memchr(text.data(), code, run)) run = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    if (width_ > 0) run = std::min(run, static_cast<std::size_t>(width_ - column_));
    bytes_.append(text.data(), run);
    column_ += static_cast<int>(run);
    text.remove_prefix(run);
  }
  if (lineEnd) {
    bytes_ += "\r\n";
    column_ = 0;
  }
  if (bytes_.size() >= kPieceSize) HandOn();
}

void Printer::HandOn() {
  if (!error_ && !bytes_.empty()) {
    begun_ = true;
    error_ = destination_.Write(bytes_);
    if (error_) destination_.Abandon();
  }
  bytes_.clear();
}

void Printer::Reset() {
  bytes_.clear();
  begun_ = false;
  error_ = {};
  column_ = 0;
  width_ = 80;
}

FileError Printer::EndRun(std::string_view reportName) {
  PrintRunInfo run;
  run.reportName = std::string(reportName);
  return EndRun(std::move(run));
}

FileError Printer::EndRun(PrintRunInfo run) {
  delivered_.clear();
  HandOn();
  FileError error = std::move(error_);
  const bool begun = begun_;
  Reset();
  if (error || !begun) return error;
  if (run.printedAt == 0) run.printedAt = std::time(nullptr);
  error = destination_.Finish(run);
  if (!error) delivered_ = destination_.Delivered();
  return error;
}

void Printer::DiscardRun() {
  if (begun_ && !error_) destination_.Abandon();
  Reset();
}

FileError FilePrintDestination::Finish(const PrintRunInfo& run) {
  PrintRunFiles files;
  if (FileError error = raw_.Commit(run.reportName, run.printedAt, files)) return error;
  return AfterRawFile(files, run);
}

FileError FilePrintDestination::AfterRawFile(const PrintRunFiles& files, const PrintRunInfo&) {
  delivered_ = "Druck in " + ShownPrintFile(files.raw);
  return {};
}

FileError CommandPrintDestination::Write(std::string_view bytes) {
  if (!pipe_) {
    // A printer command that ends early must not kill the program with SIGPIPE.
    previousSigpipe_ = std::signal(SIGPIPE, SIG_IGN);
    // The shell, the way a pipe in a shell starts the command: the bytes on its standard input, the
    // screen's descriptors and whatever else is not closed on exec as they are.
    int ends[2];
    int error = ::pipe2(ends, O_CLOEXEC) == 0 ? 0 : errno;
    if (error == 0) {
      child_ = Spawn(SpawnRequest{{"/bin/sh", "-c", command_}, false, ends[0], -1, -1, false, false}, error);
      ::close(ends[0]);
      if (child_ >= 0 && (pipe_ = ::fdopen(ends[1], "w")) == nullptr) error = errno;
      if (!pipe_) ::close(ends[1]);
      if (!pipe_ && child_ >= 0) {
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      if (!pipe_) child_ = -1;
    }
    taken_ = true;
    if (!pipe_) {
      std::signal(SIGPIPE, previousSigpipe_);
      return {"Druckbefehl kann nicht gestartet werden: " + PrintFileReason(error)};
    }
  }
  // A command that stops taking bytes is told at the end, with its exit status.
  if (taken_) taken_ = std::fwrite(bytes.data(), 1, bytes.size(), pipe_) == bytes.size();
  return {};
}

int CommandPrintDestination::Close() {
  if (!pipe_) return 0;
  if (taken_) taken_ = std::fflush(pipe_) == 0;
  std::fclose(pipe_);  // the command sees the end of its input
  pipe_ = nullptr;
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
  }
  const int error = errno;
  if (ended < 0) status = -1;
  child_ = -1;
  std::signal(SIGPIPE, previousSigpipe_);
  errno = error;
  return status;
}

void CommandPrintDestination::Abandon() { Close(); }

FileError CommandPrintDestination::Finish(const PrintRunInfo&) {
  const std::string command = Cp437FromUtf8(command_.substr(std::min(command_.find_first_not_of(' '), command_.size())));
  if (!pipe_) return {};
  const int status = Close();
  if (status == -1) return {"Druckbefehl " + command + ": " + PrintFileReason(errno)};
  if (WIFSIGNALED(status)) return {"Druckbefehl abgebrochen: " + command};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return {"Druckbefehl nicht gefunden: " + command};
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return {"Druckbefehl endete mit Fehler " + std::to_string(WEXITSTATUS(status)) + ": " + command};
  if (!taken_) return {"Druckbefehl hat nicht alles angenommen: " + command};
  delivered_ = "an Druckbefehl " + command + " gegeben";
  return {};
}

namespace {

// A printer command that the settings name but may not: every print run is refused with the reason.
class RefusedPrintDestination : public PrintDestination {
 public:
  explicit RefusedPrintDestination(std::string reason) : reason_(std::move(reason)) {}
  FileError Write(std::string_view) override { return {"Kein Druckbefehl: " + reason_}; }
  FileError Finish(const PrintRunInfo&) override { return {"Kein Druckbefehl: " + reason_}; }
  void Abandon() override {}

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

#include "platform/printer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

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
  if (bytes.empty()) return {};
  return destination_.Deliver(reportName, bytes);
}

FileError FilePrintDestination::Deliver(std::string_view reportName, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", std::localtime(&now));
  std::string base = std::string(stamp) + "_" + std::string(reportName);
  std::filesystem::path path = folder_ / (base + ".txt");
  for (int i = 2; std::filesystem::exists(path); ++i) path = folder_ / (base + "_" + std::to_string(i) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The path may hold umlauts (the folder of the books); the screen shows CP437.
  if (!out) return {std::string("Druckdatei kann nicht geschrieben werden: "_cp) + Cp437FromUtf8(path.string())};
  return {};
}

FileError CommandPrintDestination::Deliver(std::string_view, const std::string& bytes) {
  // A printer command that ends early must not kill the program with SIGPIPE.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  FILE* pipe = ::popen(command_.c_str(), "w");
  if (!pipe) {
    std::signal(SIGPIPE, previous);
    return {std::string("Druckbefehl kann nicht gestartet werden: ") + ErrorReason(errno)};
  }
  std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), pipe);
  int status = ::pclose(pipe);
  std::signal(SIGPIPE, previous);
  if (written != bytes.size() || status != 0)
    return {std::string("Druckbefehl fehlgeschlagen: ") + Cp437FromUtf8(command_)};
  return {};
}

}  // namespace talkas

namespace talkas {

std::unique_ptr<PrintDestination> MakePrintDestination(const Settings& settings, const DataDirectory& data) {
  std::string setting = settings.Get("drucker", "");
  if (auto onPages = MakePagePrintDestination(setting, data)) return onPages;
  std::size_t start = setting.find_first_not_of(' ');
  if (start != std::string::npos && setting[start] == '|') {
    std::string command = setting.substr(start + 1);
    if (command.find_first_not_of(' ') != std::string::npos)
      return std::make_unique<CommandPrintDestination>(command);
  }
  return std::make_unique<FilePrintDestination>(data.PathOf("DRUCK"));
}

}  // namespace talkas

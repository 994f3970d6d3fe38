#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/record_file.h"
#include "platform/whole_file.h"
#include "platform/text.h"

namespace talkas {

namespace {

// The key of a "key = value" line, or "" for comments and other lines.
std::string KeyOf(std::string_view line) {
  std::string t = Trimmed(line);
  if (t.empty() || t[0] == '#') return "";
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return "";
  return Trimmed(std::string_view(t).substr(0, eq));
}

// A few "key = value" lines: anything larger is not a settings file.
constexpr off_t kLargestSettingsFile = 16 * 1024;

// The lines of the file; ENOENT when it is missing, EFBIG when it is larger than a settings file can
// be. A FIFO or a device in its place is not waited on, a link not followed out of the folder.
int ReadLines(const std::filesystem::path& file, std::vector<std::string>& lines, struct stat& st) {
  lines.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (st.st_size > kLargestSettingsFile) {
    ::close(fd);
    return EFBIG;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<off_t>(text.size()) > kLargestSettingsFile) {
      ::close(fd);
      return EFBIG;
    }
  }
  ::close(fd);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return 0;
}


}  // namespace

Settings Settings::Load(const std::filesystem::path& file) {
  Settings s;
  s.file_ = file;
  std::vector<std::string> lines;
  struct stat st {};
  const int error = ReadLines(file, lines, st);
  if (error == ENOENT) return s;
  const std::string name = Cp437FromUtf8(file.filename().string());
  if (error != 0) {
    if (error == EFBIG)
      s.loadError_ = TooLarge(name);
    else if (error == ELOOP || error == EINVAL)  // a link, a FIFO, a device
      s.loadError_ = name + std::string(": keine gewöhnliche Datei"_cp);
    else
      s.loadError_ = name + ": " + ErrorReason(error);
    s.commandRefusal_ = name + " nicht lesbar";
    return s;
  }
  if (st.st_uid != ::geteuid())
    s.commandRefusal_ = name + std::string(" gehört einem anderen Benutzer"_cp);
  else if (st.st_mode & (S_IWGRP | S_IWOTH))
    s.commandRefusal_ = name + std::string(" ist für andere beschreibbar"_cp);
  for (const auto& line : lines) {
    std::string key = KeyOf(line);
    if (key.empty()) continue;
    s.values_[key] = Trimmed(std::string_view(line).substr(line.find('=') + 1));
  }
  return s;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

bool Settings::Store(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  std::vector<std::string> lines;
  struct stat st {};
  // A file that is there but cannot be read is not replaced by one that only holds this key.
  if (const int error = ReadLines(file, lines, st); error != 0 && error != ENOENT) return false;
  std::string entry = std::string(key) + " = " + std::string(value);
  bool replaced = false;
  for (auto& line : lines) {
    if (KeyOf(line) == key) {
      line = entry;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(entry);
  std::string text;
  for (const auto& line : lines) text += line + '\n';

  // mkstemp makes a name nobody planted a link under, mode 0600 from the start (it may hold a
  // password hash); rename puts it in place whole or not at all.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return !WriteAsideAndRename(fd, temp, file, text);
}

}  // namespace talkas

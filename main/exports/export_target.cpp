#include "main/exports/export_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/cp437.h"
#include "platform/file_calls.h"
#include "platform/record_file.h"
#include "platform/signals.h"

namespace talkas {

namespace {

// A name no one else uses beside the final one; the leading dot keeps it out of the way.
std::string TemporaryName(std::string_view finalName) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
  return "." + std::string(finalName) + suffix + ".neu";
}

std::string WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Calls().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorReason(errno);
    if (n == 0) return ErrorReason(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (Calls().fsync(fd) != 0) return ErrorReason(errno);
  return "";
}

// Creates name in the folder fd (never through a link already there) and writes the bytes whole.
std::string CreateFile(int folder, const std::string& name, std::string_view bytes) {
  const int fd = Calls().openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorReason(errno);
  std::string error = WriteAll(fd, bytes);
  if (Calls().close(fd) != 0 && error.empty()) error = ErrorReason(errno);
  return error;
}

}  // namespace

std::filesystem::path ResolveTarget(const std::filesystem::path& dataRoot, const std::filesystem::path& typed) {
  if (typed.empty()) return dataRoot;
  return typed.is_absolute() ? typed : dataRoot / typed;
}

std::optional<TargetFolder> TargetFolder::Open(const std::filesystem::path& folder, std::string& error) {
  const std::string shown = Cp437FromUtf8(folder.string());
  const int fd = Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT)
      error = "Der Zielordner " + shown + " besteht nicht. Bitte erst anlegen oder einen anderen nennen.";
    else if (e == ENOTDIR)
      error = "Das Ziel " + shown + " ist kein Ordner.";
    else
      error = "Der Zielordner " + shown + std::string(" kann nicht geöffnet werden: "_cp) + ErrorReason(e);
    return std::nullopt;
  }
  if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    error = "In den Zielordner " + shown + " darf nicht geschrieben werden: " + ErrorReason(errno);
    Calls().close(fd);
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (ec) absolute = folder;
  return TargetFolder(fd, absolute.lexically_normal());
}

TargetFolder::~TargetFolder() {
  if (fd_ >= 0) Calls().close(fd_);
}

std::string TargetFolder::Shown() const {
  std::string text = path_.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return Cp437FromUtf8(text);
}

bool TargetFolder::Holds(std::string_view name) const {
  struct stat st {};
  return ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string TargetFolder::WriteFile(const ExportFile& file) {
  SignalsDeferred whole;  // a signal between the last byte and the rename would leave only the temporary
  const std::string temporary = TemporaryName(file.name);
  if (std::string error = CreateFile(fd_, temporary, file.bytes); !error.empty()) {
    Calls().unlinkat(fd_, temporary.c_str(), 0);
    return file.name + ": " + error;
  }
  if (Calls().renameat(fd_, temporary.c_str(), fd_, file.name.c_str()) != 0) {
    const int e = errno;
    Calls().unlinkat(fd_, temporary.c_str(), 0);
    return file.name + ": " + ErrorReason(e);
  }
  // Until the folder is flushed, a power cut may still take the new name away.
  if (Calls().fsync(fd_) != 0) return file.name + ": " + ErrorReason(errno);
  return "";
}

std::string TargetFolder::WriteFolder(std::string_view name, const std::vector<ExportFile>& files) {
  const std::string finalName(name);
  if (Holds(finalName))
    return "Den Ordner " + finalName + " gibt es dort schon; bitte erst umbenennen oder entfernen.";
  SignalsDeferred whole;
  const std::string temporary = TemporaryName(finalName);
  if (Calls().mkdirat(fd_, temporary.c_str(), 0777) != 0) return finalName + ": " + ErrorReason(errno);
  const int folder = Calls().openat(fd_, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  std::vector<std::string> created;
  auto cleanUp = [&] {
    if (folder >= 0) {
      for (const auto& f : created) Calls().unlinkat(folder, f.c_str(), 0);
      Calls().close(folder);
    }
    Calls().unlinkat(fd_, temporary.c_str(), AT_REMOVEDIR);
  };
  if (folder < 0) {
    const int e = errno;
    cleanUp();
    return finalName + ": " + ErrorReason(e);
  }
  for (const auto& file : files) {
    created.push_back(file.name);
    if (std::string error = CreateFile(folder, file.name, file.bytes); !error.empty()) {
      cleanUp();
      return finalName + "/" + file.name + ": " + error;
    }
  }
  if (Calls().fsync(folder) != 0) {
    const int e = errno;
    cleanUp();
    return finalName + ": " + ErrorReason(e);
  }
  // Never over a folder that appeared meanwhile; where the file system cannot say so, a plain rename
  // still refuses a folder that holds anything.
  int renamed = Calls().renameat2(fd_, temporary.c_str(), fd_, finalName.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && errno == EINVAL) renamed = Calls().renameat(fd_, temporary.c_str(), fd_, finalName.c_str());
  if (renamed != 0) {
    const int e = errno;
    cleanUp();
    if (e == EEXIST || e == ENOTEMPTY)
      return "Den Ordner " + finalName + " gibt es dort schon; bitte erst umbenennen oder entfernen.";
    return finalName + ": " + ErrorReason(e);
  }
  Calls().close(folder);
  if (Calls().fsync(fd_) != 0) return finalName + ": " + ErrorReason(errno);
  return "";
}

}  // namespace talkas

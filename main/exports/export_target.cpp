/*
 * Writes exports through directory descriptors, so that a final name appears by one rename after
 * the bytes have been flushed. TargetFolder holds the open folder and hands out writers that
 * borrow its descriptor, so it must outlive them. A file writer gathers bytes, flushes, closes and
 * renames; a folder writer collects finished files in a temporary folder and renames that once. In
 * both, a non-negative fd_ means unfinished work, for which the destructor removes the temporary;
 * setting it to -1 after a move or a success keeps the result from being deleted.
 */
#include "main/exports/export_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/cp437.h"
#include "platform/file_calls.h"
#include "platform/whole_file.h"
#include "platform/record_file.h"
#include "platform/signals.h"

namespace talkas {

namespace {

// A name no one else uses beside the final one; the leading dot keeps it out of the way.
std::string TemporaryName(std::string_view finalName) {
  // mt19937 yields 32 bits, at most eight hex digits, so the suffix takes a dot, eight digits and
  // the closing zero: 10 of the 16 bytes. IsTemporaryOf checks for exactly this form, so the two
  // must change together.
  static std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
  return "." + std::string(finalName) + suffix + ".neu";
}

// The bytes at the file's position, all of them; "" or why not.
std::string WriteOut(int fd, std::string_view bytes) {
  const int error = WriteAll(fd, bytes);
  return error == 0 ? "" : ErrorReason(error);
}

// "." NAME "." eight hex digits ".neu": what TemporaryName gave an earlier export of this name.
bool IsTemporaryOf(std::string_view entry, std::string_view finalName) {
  // For GDPDU_2024 the head is 1 + 10 + 1 = 12 characters, so an entry must have 12 + 8 + 4 = 24,
  // as in .GDPDU_2024.0a1b2c3d.neu. The length is tested first, which keeps the indexing and the
  // substr calls within the entry.
  const std::size_t head = 1 + finalName.size() + 1;
  if (entry.size() != head + 8 + 4 || entry[0] != '.' || entry.substr(1, finalName.size()) != finalName ||
      entry[head - 1] != '.' || entry.substr(head + 8) != ".neu")
    return false;
  for (char ch : entry.substr(head, 8))
    if (!std::isxdigit(static_cast<unsigned char>(ch)) || std::isupper(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Removes what an export of this name killed before its rename left in the folder: the temporary
// file, or the temporary folder with the files in it. Nothing else there is touched.
void RemoveLeftTemporaries(int folder, std::string_view finalName) {
  // Opening "." again gives the listing a read position and a descriptor of its own; closedir
  // closes that one and leaves the folder's open.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir))
    if (IsTemporaryOf(entry->d_name, finalName)) left.emplace_back(entry->d_name);
  ::closedir(dir);
  // The names are gathered before the first removal, so the directory does not change under the
  // listing. Errors are passed over: a remnant that cannot be removed does not stop the new
  // export.
  for (const std::string& name : left) {
    struct stat st {};
    // A symbolic link is judged as itself, so it is unlinked like a file and its target stays.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(folder, name.c_str(), 0);
      continue;
    }
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    if (DIR* files = ::fdopendir(inner)) {
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(files))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
          names.emplace_back(entry->d_name);
      for (const std::string& file : names) ::unlinkat(::dirfd(files), file.c_str(), 0);
      ::closedir(files);
    } else {
      ::close(inner);
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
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
  // Creating an entry needs write and search permission on the folder; AT_EACCESS asks for the
  // effective user, whose rights count when files are made. Checking here refuses the folder
  // before a temporary is tried.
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
  // Normalising "/data/." gives "/data/". The slash goes so that a caller can add "/" and a name,
  // but the root "/" must keep its own.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return Cp437FromUtf8(text);
}

bool TargetFolder::Holds(std::string_view name) const {
  struct stat st {};
  return ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {
// A writer's buffer is handed on at this size: large enough that the system calls cost little against
// the bytes, small enough that an export of a year needs a few hundred kilobytes.
constexpr std::size_t kExportBuffer = 256 * 1024;
}  // namespace

ExportFileWriter::ExportFileWriter(int folder, int fd, std::string temporary, std::string finalName)
    : folder_(folder), fd_(fd), temporary_(std::move(temporary)), finalName_(std::move(finalName)), shown_(finalName_) {
  buffer_.reserve(kExportBuffer);
}

ExportFileWriter::ExportFileWriter(ExportFileWriter&& other) noexcept
    : folder_(other.folder_),
      fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      finalName_(std::move(other.finalName_)),
      shown_(std::move(other.shown_)),
      buffer_(std::move(other.buffer_)),
      flushed_(other.flushed_),
      error_(std::move(other.error_)),
      deferred_(std::move(other.deferred_)) {}

// Discard runs before the members are destroyed, so the signals stay deferred until the temporary
// is gone.
ExportFileWriter::~ExportFileWriter() { Discard(); }

void ExportFileWriter::Discard() {
  if (fd_ < 0) return;
  Calls().close(fd_);
  fd_ = -1;
  Calls().unlinkat(folder_, temporary_.c_str(), 0);
}

void ExportFileWriter::Fail(const std::string& reason) {
  // The first reason stays, and a set error_ makes Append, Overwrite and Flush return at once.
  if (error_.empty()) error_ = shown_ + ": " + reason;
  buffer_.clear();
}

void ExportFileWriter::Flush() {
  if (buffer_.empty() || Failed()) return;
  if (std::string error = WriteOut(fd_, buffer_); !error.empty()) return Fail(error);
  // The file now ends at flushed_, and buffer_[0] belongs at that offset; Overwrite relies on this
  // to find a byte.
  flushed_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
}

void ExportFileWriter::Append(std::string_view bytes) {
  if (Failed()) return;
  // The short cut needs an empty buffer; otherwise these bytes would reach the file ahead of
  // earlier ones.
  if (buffer_.empty() && bytes.size() >= kExportBuffer) {  // a piece of a copy: straight on
    if (std::string error = WriteOut(fd_, bytes); !error.empty()) return Fail(error);
    flushed_ += static_cast<std::int64_t>(bytes.size());
    return;
  }
  buffer_ += bytes;
  if (buffer_.size() >= kExportBuffer) Flush();
}

void ExportFileWriter::Overwrite(std::int64_t offset, std::string_view bytes) {
  if (Failed()) return;
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (offset < 0 || end > flushed_ + static_cast<std::int64_t>(buffer_.size())) return Fail(ErrorReason(EINVAL));
  // The part still in the buffer changes there, the part already in the file with pwrite.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // With 262144 bytes flushed, four bytes at offset 262142 are split: two go into the file, two
    // into buffer_[0] and buffer_[1]. pwrite leaves the file position alone, so the next Flush
    // still continues at the end.
    const std::int64_t at = offset + static_cast<std::int64_t>(i);
    if (at >= flushed_) {
      buffer_[static_cast<std::size_t>(at - flushed_)] = bytes[i];
      continue;
    }
    ssize_t n;
    do n = Calls().pwrite(fd_, &bytes[i], 1, at);
    while (n < 0 && errno == EINTR);
    if (n != 1) return Fail(ErrorReason(n < 0 ? errno : ENOSPC));
  }
}

std::string ExportFileWriter::Finish() {
  Flush();
  // fsync comes before the rename: the other way round, a power cut could leave the final name on
  // a file whose bytes never reached the disk.
  if (!Failed() && Calls().fsync(fd_) != 0) Fail(ErrorReason(errno));
  if (!Failed()) {
    // fd_ is given up before close, so that Discard cannot close the same number twice. The
    // branches that fail before the rename is done therefore remove the temporary themselves.
    const int fd = std::exchange(fd_, -1);
    if (Calls().close(fd) != 0) {
      Fail(ErrorReason(errno));
      Calls().unlinkat(folder_, temporary_.c_str(), 0);
    } else if (temporary_ != finalName_ && Calls().renameat(folder_, temporary_.c_str(), folder_, finalName_.c_str()) != 0) {
      Fail(ErrorReason(errno));
      Calls().unlinkat(folder_, temporary_.c_str(), 0);
    } else if (temporary_ != finalName_ && Calls().fsync(folder_) != 0) {
      // Until the folder is flushed, a power cut may still take the new name away.
      Fail(ErrorReason(errno));
    }
  }
  Discard();
  return error_;
}

std::optional<ExportFileWriter> TargetFolder::StartFile(std::string_view name, std::string& error) {
  auto deferred = std::make_unique<SignalsDeferred>();  // a signal between the last byte and the rename would leave only the temporary
  const std::string finalName(name);
  // Has to run before the new temporary exists, as it would remove that one as well.
  RemoveLeftTemporaries(fd_, finalName);
  const std::string temporary = TemporaryName(finalName);
  const int fd = Calls().openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = finalName + ": " + ErrorReason(errno);
    return std::nullopt;
  }
  ExportFileWriter writer(fd_, fd, temporary, finalName);
  writer.deferred_ = std::move(deferred);
  return writer;
}

ExportFolderWriter::ExportFolderWriter(int parent, int fd, std::string temporary, std::string finalName)
    : parent_(parent), fd_(fd), temporary_(std::move(temporary)), finalName_(std::move(finalName)) {}

ExportFolderWriter::ExportFolderWriter(ExportFolderWriter&& other) noexcept
    : parent_(other.parent_),
      fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      finalName_(std::move(other.finalName_)),
      created_(std::move(other.created_)),
      deferred_(std::move(other.deferred_)) {}

ExportFolderWriter::~ExportFolderWriter() { Discard(); }

void ExportFolderWriter::Discard() {
  if (fd_ < 0) return;
  // A folder must be empty for AT_REMOVEDIR, so the recorded files go first. For a file its own
  // writer has already removed, the call fails without effect.
  for (const auto& f : created_) Calls().unlinkat(fd_, f.c_str(), 0);
  Calls().close(fd_);
  fd_ = -1;
  Calls().unlinkat(parent_, temporary_.c_str(), AT_REMOVEDIR);
}

std::optional<ExportFileWriter> ExportFolderWriter::StartFile(std::string_view name, std::string& error) {
  const std::string fileName(name);
  const int fd = Calls().openat(fd_, fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = finalName_ + "/" + fileName + ": " + ErrorReason(errno);
    return std::nullopt;
  }
  // Recorded after the open succeeded, so Discard deletes names this export made.
  created_.push_back(fileName);
  // Temporary and final name are the same, so the file's Finish flushes and closes without a
  // rename. The writer gets no deferred signals of its own, the folder's cover it. It borrows fd_,
  // so it must be finished or dropped before the folder is.
  ExportFileWriter writer(fd_, fd, fileName, fileName);
  writer.shown_ = finalName_ + "/" + fileName;
  return writer;
}

std::string ExportFolderWriter::Finish() {
  if (fd_ < 0) return finalName_ + ": " + ErrorReason(EBADF);
  // Puts the entries of the files on the disk before the folder gets its final name; their own
  // Finish flushed their bytes but not this folder.
  if (Calls().fsync(fd_) != 0) {
    const int e = errno;
    Discard();
    return finalName_ + ": " + ErrorReason(e);
  }
  // Never over a folder that appeared meanwhile; where the file system cannot say so, a plain rename
  // still refuses a folder that holds anything.
  int renamed = Calls().renameat2(parent_, temporary_.c_str(), parent_, finalName_.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && errno == EINVAL) renamed = Calls().renameat(parent_, temporary_.c_str(), parent_, finalName_.c_str());
  if (renamed != 0) {
    const int e = errno;
    Discard();
    if (e == EEXIST || e == ENOTEMPTY)
      return "Den Ordner " + finalName_ + " gibt es dort schon; bitte erst umbenennen oder entfernen.";
    return finalName_ + ": " + ErrorReason(e);
  }
  // From here the destructor must do nothing: with fd_ still set, Discard would delete the files
  // of the finished folder.
  Calls().close(std::exchange(fd_, -1));
  // Until the folder above is flushed, a power cut may still take the new name away.
  if (Calls().fsync(parent_) != 0) return finalName_ + ": " + ErrorReason(errno);
  return "";
}

std::optional<ExportFolderWriter> TargetFolder::StartFolder(std::string_view name, std::string& error) {
  const std::string finalName(name);
  // An early answer before anything is made; the rename in Finish checks again, as the name may be
  // taken in between.
  if (Holds(finalName)) {
    error = "Den Ordner " + finalName + " gibt es dort schon; bitte erst umbenennen oder entfernen.";
    return std::nullopt;
  }
  auto deferred = std::make_unique<SignalsDeferred>();
  RemoveLeftTemporaries(fd_, finalName);
  const std::string temporary = TemporaryName(finalName);
  if (Calls().mkdirat(fd_, temporary.c_str(), 0777) != 0) {
    error = finalName + ": " + ErrorReason(errno);
    return std::nullopt;
  }
  const int folder = Calls().openat(fd_, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (folder < 0) {
    error = finalName + ": " + ErrorReason(errno);
    Calls().unlinkat(fd_, temporary.c_str(), AT_REMOVEDIR);
    return std::nullopt;
  }
  ExportFolderWriter writer(fd_, folder, temporary, finalName);
  writer.deferred_ = std::move(deferred);
  return writer;
}

}  // namespace talkas

/*
 * Opens, reads, writes and measures files of the data directory by byte offset and reports
 * failures as messages for the screen. OpenRegular is the one gate to a descriptor: Open,
 * OpenExisting and ReadWholeFile call it directly, ReadRecordOf goes through OpenExisting. A
 * RecordFile then owns its descriptor until it is moved from or destroyed. The transfer loops go
 * on after a short count or an interrupted call, so callers see either the full result, the end of
 * the file or an error.
 */
#include "platform/record_file.h"

#include "platform/cp437.h"
#include "platform/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace talkas {

namespace {

// Reads errno itself, so it has to be called before another system call can overwrite it.
std::string Describe(std::string_view what, std::string_view name) {
  return std::string(what) + " " + std::string(name) + ": " + ErrorReason(errno);
}

std::string NotRegular(std::string_view name) { return std::string("Keine gewöhnliche Datei: "_cp) + std::string(name); }

// Opens a data file that must be a regular file. The name is looked at first, so that a FIFO or a
// device is never opened at all; O_NOFOLLOW and O_NONBLOCK keep the open itself from following a link
// or hanging when the entry is swapped in between, and fstat checks what was really opened.
// -1 with errno ENOENT when the file is missing (and not to be created); -1 with `error` otherwise.
int OpenRegular(const DataDirectory& dir, std::string_view name, int flags, FileError& error) {
  const auto path = dir.PathOf(name);
  struct stat st {};
  // A failed lstat decides nothing here: the open below either creates the file or sets the errno
  // that is reported.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = {NotRegular(name)};
    return -1;
  }
  const int fd = Calls().open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    // ELOOP is how O_NOFOLLOW refuses a link that took the place of the name after the lstat.
    error = {errno == ELOOP ? NotRegular(name) : Describe((flags & O_CREAT) ? "Kann nicht öffnen:"_cp : "Kann nicht lesen:", name)};
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Calls().close(fd);
    error = {NotRegular(name)};
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// GNU strerror_r: the text in the buffer or a constant one; unlike strerror, safe on any thread (a
// month closing reads its bookings on several).
std::string ErrorReason(int error) {
  char buffer[256];
  return Cp437FromUtf8(strerror_r(error, buffer, sizeof buffer));
}

std::optional<RecordFile> RecordFile::Open(const DataDirectory& dir, std::string_view name, int recordLength,
                                           FileError* error) {
  FileError failure;
  const int fd = OpenRegular(dir, name, O_RDWR | O_CREAT, failure);
  if (fd < 0) {
    // With O_CREAT, ENOENT means that the folder is missing. OpenRegular leaves its error empty
    // for it, so the message is made here, while errno still holds the reason.
    if (!failure) failure = {Describe("Kann nicht öffnen:"_cp, name)};
    if (error) *error = failure;
    return std::nullopt;
  }
  return RecordFile(fd, recordLength);
}

FileError RecordFile::OpenExisting(const DataDirectory& dir, std::string_view name, std::optional<RecordFile>& file) {
  file.reset();
  FileError error;
  const int fd = OpenRegular(dir, name, O_RDONLY, error);
  // A missing file gives an empty error as well, so callers test `file` too. Length 1 is a
  // placeholder, since the reads take byte offsets.
  if (fd >= 0) file = RecordFile(fd, 1);
  return error;
}

RecordFile::RecordFile(RecordFile&& other) noexcept : fd_(other.fd_), recordLength_(other.recordLength_) {
  // The source gives up the descriptor, otherwise its destructor would close the file under the
  // new owner.
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Moving an object onto itself would otherwise close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) Calls().close(fd_);
    fd_ = other.fd_;
    recordLength_ = other.recordLength_;
    other.fd_ = -1;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) Calls().close(fd_);
}

FileError RecordFile::ReadInto(std::int64_t offset, char* into, std::size_t count, std::size_t& got,
                               std::string_view name) const {
  got = 0;
  while (got < count) {
    // A short read goes on where it stopped: of 128 bytes at offset 256, if 100 arrive, the next
    // call asks for 28 at 356.
    const ssize_t n = Calls().pread(fd_, into + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {Describe("Kann nicht lesen:", name)};
    // The end of the file is no error here; the buffer beyond `got` stays as the caller filled it.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {};
}

FileError RecordFile::ReadExactly(std::int64_t offset, std::size_t count, std::string& bytes) const {
  bytes.assign(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = Calls().pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::string("Lesefehler: ") + ErrorReason(errno)};
    // Unlike in ReadInto, an early end is an error; `bytes` then keeps its full length, with zeros
    // after what was read.
    if (n == 0) return {std::string("Lesefehler: Datei zu kurz")};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::int64_t RecordFile::Size() const {
  struct stat st {};
  // A file that is not open or cannot be examined counts as 0 bytes, which callers cannot tell
  // from an empty one.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

FileError RecordFile::Sync() {
  while (Calls().fsync(fd_) != 0) {
    if (errno != EINTR) return {std::string("Kann nicht sichern: ") + ErrorReason(errno)};
  }
  return {};
}

// A failure partway leaves the bytes already written in the file; undoing them is up to the
// caller.
FileError RecordFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  if (fd_ < 0) return {std::string("Datei nicht geöffnet"_cp)};
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = Calls().pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::string("Schreibfehler: ") + ErrorReason(errno)};
    // No progress without an error would repeat forever, so it ends the loop as a full disk.
    if (n == 0) return {std::string("Schreibfehler: Datenträger voll"_cp)};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

FileError RecordFile::Resize(std::int64_t length) {
  if (fd_ < 0) return {std::string("Datei nicht geöffnet"_cp)};
  while (Calls().ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return {std::string("Kann nicht kürzen: "_cp) + ErrorReason(errno)};
  }
  return {};
}

std::string TooLarge(std::string_view name) { return std::string(name) + std::string(" zu groß"_cp); }

FileError ReadWholeFile(const DataDirectory& dir, std::string_view name, std::string& bytes, std::int64_t limit) {
  bytes.clear();
  FileError error;
  const int fd = OpenRegular(dir, name, O_RDONLY, error);
  if (fd < 0) return error;
  struct stat st {};
  // Exactly `limit` bytes are still accepted. If fstat fails, the check inside the loop keeps the
  // bound.
  if (::fstat(fd, &st) == 0 && st.st_size > limit) {
    ::close(fd);
    return {TooLarge(name)};
  }
  std::string out;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = Calls().read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before the close, which may change errno.
      FileError error{Describe("Kann nicht lesen:", name)};
      Calls().close(fd);
      return error;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::int64_t>(out.size()) > limit) {  // grown since it was looked at
      ::close(fd);
      return {TooLarge(name)};
    }
  }
  Calls().close(fd);
  // Handed over only after a complete read, so every error return leaves `bytes` empty.
  bytes = std::move(out);
  return {};
}

FileError ReadRecordOf(const DataDirectory& dir, std::string_view name, int recordLength, int recordNumber,
                       std::string& record) {
  record.assign(static_cast<std::size_t>(recordLength), '\0');
  // A record number below 1 would give a negative offset; it reads as a zero record without an
  // error.
  if (recordNumber < 1) return {};
  std::optional<RecordFile> file;
  if (FileError error = RecordFile::OpenExisting(dir, name, file)) return error;
  if (!file) return {};
  std::size_t got = 0;
  // Record 3 of length 128 starts at 2 * 128 = 256; in a file of 300 bytes it gets 44 bytes and
  // keeps 84 zeros. The cast comes before the multiplication so that large files do not overflow
  // an int.
  FileError error =
      file->ReadInto(static_cast<std::int64_t>(recordNumber - 1) * recordLength, record.data(), record.size(), got, name);
  // Earlier passes of the read may have left part of the record, which must not pass for a whole
  // one.
  if (error) std::fill(record.begin(), record.end(), '\0');
  return error;
}

}  // namespace talkas

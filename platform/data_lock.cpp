#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_calls.h"

namespace talkas {

namespace {

// The descriptor of the lock this process holds; -1 when it holds none.
int g_heldLock = -1;
// What every create in a data directory fails with, for the tests (0: nothing).

bool IsLockFileOf(int fd, const DataDirectory& dir) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(dir.PathOf(kLockFileName).c_str(), &named) == 0 &&
         S_ISREG(held.st_mode) && S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The descriptor the previous program handed over, when it is really the lock of this directory and
// held; -1 otherwise. The variable is gone afterwards, so that no later child sees it.
int HandedOverLock(const DataDirectory& dir) {
  const char* value = std::getenv(kLockHandOverVariable);
  if (value == nullptr) return -1;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 10);
  const bool wellFormed = errno == 0 && end != value && *end == '\0' && number >= 0 && number < 65536;
  ::unsetenv(kLockHandOverVariable);
  if (!wellFormed) return -1;
  const int fd = static_cast<int>(number);
  // Taking the lock again through the same open file is granted at once only when it is already ours.
  if (!IsLockFileOf(fd, dir) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace

bool IsWriteRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

int CreateErrorIn(const DataDirectory& dir, std::string_view name) {
  const auto path = dir.PathOf(name);
  const int fd = Calls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  Calls().close(fd);
  Calls().unlink(path.c_str());
  return 0;
}

std::optional<DataLock> DataLock::Take(const DataDirectory& dir, std::string& refusal) {
  if (const int handed = HandedOverLock(dir); handed >= 0) return DataLock(handed, 0);
  const auto path = dir.PathOf(kLockFileName);
  int createError = 0;
  int fd = Calls().open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) createError = errno;
  if (fd < 0 && IsWriteRefusal(createError)) {
    // flock takes a descriptor opened for reading as well: a lock file that is there still keeps a
    // second program out of a folder this one cannot write.
    fd = Calls().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    // Where there is none and none can be made, there is nothing to lock: this program only shows and
    // prints, unlocked.
    if (fd < 0 && errno == ENOENT) return DataLock(-1, createError);
  }
  if (fd < 0) {
    // The create's reason, not the one of the retry: that names a missing file.
    refusal = std::string(kLockFileName) + " kann nicht geöffnet werden: " + std::strerror(createError);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refusal = std::string(kLockFileName) + " ist keine gewöhnliche Datei.";
    return std::nullopt;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    refusal = error == EWOULDBLOCK ? std::string("Die Kasse wird bereits benutzt.\nBitte zuerst das andere Programm beenden.")
                                   : std::string(kLockFileName) + " kann nicht gesperrt werden: " + std::strerror(error);
    return std::nullopt;
  }
  return DataLock(fd, createError);
}

DataLock::DataLock(int fd, int createError) : fd_(fd), createError_(createError) {
  if (fd >= 0) g_heldLock = fd;
}

DataLock::DataLock(DataLock&& other) noexcept : fd_(other.fd_), createError_(other.createError_) { other.fd_ = -1; }

DataLock::~DataLock() {
  if (fd_ < 0) return;
  if (g_heldLock == fd_) g_heldLock = -1;
  ::close(fd_);
}

LockHandOver::LockHandOver() {
  if (g_heldLock < 0) return;
  if (::fcntl(g_heldLock, F_SETFD, 0) != 0) return;
  fd_ = g_heldLock;
  ::setenv(kLockHandOverVariable, std::to_string(fd_).c_str(), 1);
}

LockHandOver::~LockHandOver() {
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  ::unsetenv(kLockHandOverVariable);
}

}  // namespace talkas

#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace talkas {

namespace {

// The descriptor of the lock this process holds; -1 when it holds none.
int g_heldLock = -1;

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

std::optional<DataLock> DataLock::Take(const DataDirectory& dir, std::string& refusal) {
  if (const int handed = HandedOverLock(dir); handed >= 0) return DataLock(handed);
  const auto path = dir.PathOf(kLockFileName);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    refusal = std::string(kLockFileName) + " kann nicht geöffnet werden: " + std::strerror(errno);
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
  return DataLock(fd);
}

DataLock::DataLock(int fd) : fd_(fd) { g_heldLock = fd; }

DataLock::DataLock(DataLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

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

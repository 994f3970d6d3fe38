// One program at a time per data directory: an exclusive kernel lock (flock) on talkas.lock, held
// from the start until the process ends, however it ends. The lock file is not a data file and no
// new start removes it; its existence means nothing, only the lock does.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kLockFileName = "talkas.lock";
// Names the descriptor of the lock that a program hands to its sibling through exec.
inline constexpr const char* kLockHandOverVariable = "TALKAS_LOCK_FD";

class DataLock {
 public:
  // Takes the lock of the data directory, or adopts the one the previous program handed over (checked
  // to be the lock of this very talkas.lock). nullopt and the reason (UTF-8, for the terminal) when
  // another program holds it or it cannot be taken.
  // A folder where talkas.lock cannot be made for want of permission is read-only: the lock is taken
  // through an existing lock file opened for reading, and where there is none, no lock is held
  // (nothing is written from this program; one of a user who may write there is not kept out then).
  static std::optional<DataLock> Take(const DataDirectory& dir, std::string& refusal);

  // False for the read-only start that found no lock file to lock.
  bool Held() const { return fd_ >= 0; }
  // Why talkas.lock could not be opened for writing (its create's error number); 0 when it could.
  int CreateError() const { return createError_; }

  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&&) = delete;
  DataLock(const DataLock&) = delete;
  ~DataLock();

 private:
  DataLock(int fd, int createError);
  int fd_ = -1;
  int createError_ = 0;
};

// What `take` (a function of the refusal text, giving the lock or nullopt) gave; on a refusal it has
// been said on stderr as "PROGRAM: reason" before the program ends for it.
template <class Take>
std::optional<DataLock> TakeOrRefuse(const char* program, Take take) {
  std::string refusal;
  std::optional<DataLock> lock = take(refusal);
  if (!lock) std::fprintf(stderr, "%s: %s\n", program, refusal.c_str());
  return lock;
}

// A create refused for want of permission or on a read-only file system: the folder cannot be written
// (a full disk or another fault is not that, and is reported where it happens).
bool IsWriteRefusal(int error);

// The error number with which a new file of that name cannot be made in the folder (it is made and
// removed again at once); 0 when it can.
int CreateErrorIn(const DataDirectory& dir, std::string_view name);

// While one lives, the lock of this process passes to the program that the next exec starts: its
// descriptor stays open across exec and its number is in the environment. No other child gets it
// (a script, a printer command): the descriptor is closed on exec at every other time. When the
// exec fails and returns, the lock is this process's own again.
class LockHandOver {
 public:
  LockHandOver();
  ~LockHandOver();
  LockHandOver(const LockHandOver&) = delete;
  LockHandOver& operator=(const LockHandOver&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace talkas

// One program at a time per data directory: an exclusive kernel lock (flock) on talkas.lock, held
// from the start until the process ends, however it ends. The lock file is not a data file and no
// new start removes it; its existence means nothing, only the lock does.
#pragma once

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
  static std::optional<DataLock> Take(const DataDirectory& dir, std::string& refusal);

  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&&) = delete;
  DataLock(const DataLock&) = delete;
  ~DataLock();

 private:
  explicit DataLock(int fd);
  int fd_ = -1;
};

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

/*
 * Keeps two tables of system calls: a constant one holding the plain calls, and a changeable copy
 * made from it at the first use of Calls(). An entry replaced through the returned reference stays
 * in force for all later users of that table until it is put back from the constant one.
 */
#include "platform/file_calls.h"

#include <stdio.h>
#include <unistd.h>
#include <sys/stat.h>

namespace talkas {

// Entries are matched to the fields of FileCalls by position, so both orders must change together.
// The compiler would not notice close and fsync swapped, as their signatures are the same.
const FileCalls& SystemFileCalls() {
  // open and openat take the mode as a variadic argument: each entry has the one fixed signature.
  static const FileCalls calls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int folder, const char* path, int flags, mode_t mode) { return ::openat(folder, path, flags, mode); },
      [](int fd) { return ::close(fd); },
      [](int fd, void* into, std::size_t count) { return ::read(fd, into, count); },
      [](int fd, void* into, std::size_t count, off_t offset) { return ::pread(fd, into, count, offset); },
      [](int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); },
      [](int fd, const void* bytes, std::size_t count, off_t offset) { return ::pwrite(fd, bytes, count, offset); },
      [](int fd) { return ::fsync(fd); },
      [](int fd, off_t length) { return ::ftruncate(fd, length); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](int fromFolder, const char* from, int toFolder, const char* to) { return ::renameat(fromFolder, from, toFolder, to); },
      [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
        // With a flag such as RENAME_NOREPLACE this fails where renameat would replace an existing
        // target.
        return ::renameat2(fromFolder, from, toFolder, to, flags);
      },
      [](const char* path) { return ::unlink(path); },
      [](int folder, const char* path, int flags) { return ::unlinkat(folder, path, flags); },
      [](int folder, const char* path, mode_t mode) { return ::mkdirat(folder, path, mode); },
  };
  return calls;
}

FileCalls& Calls() {
  // The first initialisation is guarded against concurrent callers by the language, but a later
  // change of an entry is not.
  static FileCalls calls = SystemFileCalls();
  return calls;
}

}  // namespace talkas

// The system calls of the file layer: the record files, the write batch and its intent file, the
// export files. Each reaches the system through one table of function pointers, so that a test can
// put its own entries in (fail a call, count the calls, record every write and flush of an action)
// without a line of the programs knowing about it. The table holds the plain system calls unless a
// test has changed it; the programs never do.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

namespace talkas {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folder, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* into, std::size_t count);
  ssize_t (*pread)(int fd, void* into, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t count, off_t offset);
  // Of a file or of a folder (opened with O_DIRECTORY): its names then stay after a power cut.
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*rename)(const char* from, const char* to);
  int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
  int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folder, const char* path, int flags);
  int (*mkdirat)(int folder, const char* path, mode_t mode);
};

// The plain system calls.
const FileCalls& SystemFileCalls();
// The table every file operation goes through.
FileCalls& Calls();

}  // namespace talkas

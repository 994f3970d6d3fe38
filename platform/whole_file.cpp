/*
 * Puts bytes on disk through the system calls handed in as `calls` and turns failures into errno
 * values. WriteAsideAndRename runs them in a fixed order: write, fsync, close, rename, fsync of
 * the folder. `step` moves on as each stage begins, so on an error it still names the stage that
 * failed.
 */
#include "platform/whole_file.h"

#include <fcntl.h>

#include <cerrno>

namespace talkas {

namespace {

int SyncRetried(int fd, const FileCalls& calls) {
  int result = 0;
  while ((result = calls.fsync(fd)) != 0 && errno == EINTR) {
  }
  return result == 0 ? 0 : errno;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes, const FileCalls& calls) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return ENOSPC;
    // After a short write of 300 out of 1000 bytes, the next round offers the remaining 700.
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

AsideResult WriteAsideAndRename(int fd, const std::filesystem::path& temporary, const std::filesystem::path& target,
                                std::string_view bytes, const FileCalls& calls) {
  AsideResult result;
  if ((result.error = WriteAll(fd, bytes, calls)) == 0) {
    result.step = AsideResult::Step::Sync;
    result.error = SyncRetried(fd, calls);
  }
  // The descriptor is closed even after a failure, but an earlier error is kept. A close that
  // fails on its own is reported under Sync and prevents the rename.
  if (calls.close(fd) != 0 && result.error == 0) result.error = errno;
  if (result.error == 0) {
    result.step = AsideResult::Step::Rename;
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) result.error = errno;
  }
  if (result.error != 0) {
    calls.unlink(temporary.c_str());
    return result;
  }
  result.step = AsideResult::Step::FolderSync;
  // A bare file name has an empty parent path, which cannot be opened, so the current folder
  // stands in.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int folderFd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folderFd < 0) {
    result.error = errno;
    return result;
  }
  result.error = SyncRetried(folderFd, calls);
  calls.close(folderFd);
  return result;
}

}  // namespace talkas

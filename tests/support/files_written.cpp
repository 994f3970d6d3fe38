/*
 * Lets the kernel queue the inotify events of one directory while f runs, then drains the queue
 * and folds it into a list of names. Only the directory itself is watched, not its subfolders.
 */
#include "support/files_written.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace talkas::test {

namespace {

bool IsDataFile(const std::string& name) { return name.size() > 4 && name.ends_with(".DAT"); }

}  // namespace

std::vector<std::string> DataFilesWrittenDuring(const std::filesystem::path& dir, const std::function<void()>& f) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || inotify_add_watch(fd, dir.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
    ADD_FAILURE() << "cannot watch " << dir << ": " << std::strerror(errno);
    if (fd >= 0) close(fd);
    f();
    return {};
  }
  f();
  std::vector<std::string> files;
  std::string open;  // the file written last, until it is closed
  alignas(inotify_event) char buffer[16384];
  // The descriptor is non-blocking, so read fails once the queue is empty and ends the loop.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) ADD_FAILURE() << "too many file events to follow";
      if (event->len == 0) continue;
      const std::string name = event->name;
      if (!IsDataFile(name)) continue;
      if (event->mask & IN_MODIFY) {
        // Writing A again after closing it adds no second entry unless another file came between.
        // Writes to A, then B, then the close of A give "A (still open)" and B.
        if (name == open || (!files.empty() && files.back() == name)) {
          open = name;
          continue;
        }
        if (!open.empty()) files.back() += " (still open)";
        files.push_back(name);
        open = name;
      }
      if ((event->mask & IN_CLOSE_WRITE) && name == open) open.clear();
    }
  }
  close(fd);
  return files;
}

}  // namespace talkas::test

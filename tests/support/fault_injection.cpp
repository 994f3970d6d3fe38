/*
 * Stands between the programs and the disk by swapping the process-wide table of file calls for
 * wrappers. A wrapper works out which name under the watched folder a call touches, asks the
 * test's rule about it, and then either returns -1 with the rule's errno or passes the call on to
 * the entries saved at construction. The open wrappers record what each descriptor was opened for,
 * and the calls that get only a descriptor look it up there. Calls outside the folder go through
 * without the rule being asked.
 */
#include "support/fault_injection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

#include "datafiles/intent_file.h"

namespace talkas::test {

// Compares the whole name relative to the folder, so a file of the same name in a subfolder does
// not count.
bool FileCall::OfIdentity() const {
  const std::string identity(kBooksIdentityFileName);
  return file == identity || file == identity + ".neu";
}

namespace {
// The table holds plain function pointers that carry no object, so the wrappers reach the living
// FaultInjection through this.
FaultInjection* g_active = nullptr;
}  // namespace

struct FaultInjection::Impl {
  static FaultInjection& I() { return *g_active; }

  // The name under the folder of a path, taken from the folder descriptor base; none outside it.
  static std::optional<std::string> Name(int base, const char* path) {
    FaultInjection& f = I();
    std::string full;
    if (path[0] == '/' || base == AT_FDCWD) {
      full = path;
    } else {
      // Held for the lookup only. With root "/tmp/d", a descriptor opened for "x" and the path
      // "f", full becomes "/tmp/d/x/f"; a descriptor of the root itself has the empty name and
      // gives "/tmp/d/f".
      std::lock_guard lock(f.openGuard_);
      const auto open = f.open_.find(base);
      if (open == f.open_.end()) return std::nullopt;
      full = f.root_ + (open->second.empty() ? "" : "/" + open->second) + "/" + path;
    }
    // Purely textual, so it also works for names that do not exist yet; symbolic links are not
    // resolved. Normalising keeps a trailing slash, which would spoil the comparison with root_.
    std::string normal = std::filesystem::path(full).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (normal == f.root_) return std::string();
    // The slash after the prefix is required, or "/tmp/data2/f" would pass as a file under
    // "/tmp/data".
    if (normal.size() > f.root_.size() && normal.compare(0, f.root_.size(), f.root_) == 0 && normal[f.root_.size()] == '/')
      return normal.substr(f.root_.size() + 1);
    return std::nullopt;
  }
  // Returns a copy, so the mutex is free again before the rule is asked. It is not recursive: a
  // rule that makes file calls through the table itself would otherwise lock it twice.
  static std::optional<std::string> NameOf(int fd) {
    std::lock_guard lock(I().openGuard_);
    const auto open = I().open_.find(fd);
    if (open == I().open_.end()) return std::nullopt;
    return open->second;
  }
  // The rule's answer; a fault sets errno and is returned.
  static Fault Ask(const FileCall& call) { return I().rule_(call); }

  static int Opened(int fd, const std::optional<std::string>& name) {
    if (fd >= 0) {
      std::lock_guard lock(I().openGuard_);
      // The system reuses descriptor numbers, so opening a file outside the folder must drop an
      // entry left under the same number.
      if (name) I().open_[fd] = *name;
      else I().open_.erase(fd);
    }
    return fd;
  }
  static int OpenAt(int folder, const char* path, int flags, mode_t mode) {
    const auto name = Name(folder, path);
    if (name && (flags & O_CREAT)) {
      struct stat st {};
      const bool exists = ::fstatat(folder, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
      // Opening an existing file with O_CREAT but without O_TRUNC changes nothing, so the rule
      // does not hear of it.
      if (!exists || (flags & O_TRUNC)) {
        if (const Fault fault = Ask({FileCall::Kind::Create, *name}); fault.error) {
          errno = fault.error;
          return -1;
        }
      }
    }
    return Opened(I().before_.openat(folder, path, flags, mode), name);
  }
  static int Open(const char* path, int flags, mode_t mode) {
    const auto name = Name(AT_FDCWD, path);
    if (name && (flags & O_CREAT)) {
      struct stat st {};
      const bool exists = ::lstat(path, &st) == 0;
      if (!exists || (flags & O_TRUNC)) {
        if (const Fault fault = Ask({FileCall::Kind::Create, *name}); fault.error) {
          errno = fault.error;
          return -1;
        }
      }
    }
    return Opened(I().before_.open(path, flags, mode), name);
  }
  static int Close(int fd) {
    {
      std::lock_guard lock(I().openGuard_);
      // Forgotten before the real close: once the number is free, another thread may be given it
      // by an open, and erasing afterwards would remove that new entry.
      I().open_.erase(fd);
    }
    return I().before_.close(fd);
  }
  static ssize_t Write(int fd, const void* bytes, std::size_t count) {
    if (const auto name = NameOf(fd)) {
      if (const Fault fault = Ask({FileCall::Kind::Write, *name, {}, count}); fault.error) {
        // The torn part really reaches the file although the caller gets -1. errno is set
        // afterwards because this inner write may change it.
        if (fault.keepBytes > 0) I().before_.write(fd, bytes, std::min(fault.keepBytes, count));
        errno = fault.error;
        return -1;
      }
    }
    return I().before_.write(fd, bytes, count);
  }
  static ssize_t PWrite(int fd, const void* bytes, std::size_t count, off_t offset) {
    if (const auto name = NameOf(fd)) {
      if (const Fault fault = Ask({FileCall::Kind::Write, *name, {}, count}); fault.error) {
        if (fault.keepBytes > 0) I().before_.pwrite(fd, bytes, std::min(fault.keepBytes, count), offset);
        errno = fault.error;
        return -1;
      }
    }
    return I().before_.pwrite(fd, bytes, count, offset);
  }
  // A call on a descriptor or a name that the rule may fail.
  static bool Fails(FileCall::Kind kind, const std::optional<std::string>& name, const std::string& to = {}) {
    // True means errno is set and the caller must return -1 without making the call.
    if (!name) return false;
    const Fault fault = Ask({kind, *name, to});
    if (!fault.error) return false;
    errno = fault.error;
    return true;
  }
  static int FSync(int fd) { return Fails(FileCall::Kind::Sync, NameOf(fd)) ? -1 : I().before_.fsync(fd); }
  static int FTruncate(int fd, off_t length) {
    return Fails(FileCall::Kind::Cut, NameOf(fd)) ? -1 : I().before_.ftruncate(fd, length);
  }
  // A name that is not there: its removal or rename changes nothing and fails by itself.
  static bool Missing(int folder, const char* path) {
    struct stat st {};
    return ::fstatat(folder, path, &st, AT_SYMLINK_NOFOLLOW) != 0;
  }
  static bool RenameFails(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Missing(fromFolder, from)) return false;
    auto source = Name(fromFolder, from);
    const auto target = Name(toFolder, to);
    if (!source && target) source = std::string();  // moved in from outside: a change of the folder all the same
    // A move out of the folder shows its source with an empty target, a move into it an empty
    // source with its target. With both ends outside, source stays unset and the rule is not
    // asked.
    return Fails(FileCall::Kind::Rename, source, target.value_or(""));
  }
  static int Rename(const char* from, const char* to) {
    return RenameFails(AT_FDCWD, from, AT_FDCWD, to) ? -1 : I().before_.rename(from, to);
  }
  static int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
    return RenameFails(fromFolder, from, toFolder, to) ? -1 : I().before_.renameat(fromFolder, from, toFolder, to);
  }
  static int RenameAt2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return RenameFails(fromFolder, from, toFolder, to) ? -1 : I().before_.renameat2(fromFolder, from, toFolder, to, flags);
  }
  static int Unlink(const char* path) {
    return !Missing(AT_FDCWD, path) && Fails(FileCall::Kind::Remove, Name(AT_FDCWD, path)) ? -1 : I().before_.unlink(path);
  }
  static int UnlinkAt(int folder, const char* path, int flags) {
    return !Missing(folder, path) && Fails(FileCall::Kind::Remove, Name(folder, path)) ? -1
                                                                     : I().before_.unlinkat(folder, path, flags);
  }
  // Asked even when the folder already exists, unlike the opens.
  static int MkdirAt(int folder, const char* path, mode_t mode) {
    return Fails(FileCall::Kind::MakeFolder, Name(folder, path)) ? -1 : I().before_.mkdirat(folder, path, mode);
  }
};

// root_ is normalised like the paths in Name, since the two are compared as text. No working
// directory is added, so the folder must be absolute if the programs use absolute paths.
FaultInjection::FaultInjection(const std::filesystem::path& folder, Rule rule)
    : root_(folder.lexically_normal().string()), rule_(std::move(rule)), before_(Calls()) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  // Set before the table is changed, because the wrappers dereference it without a check.
  g_active = this;
  // Starting from a copy keeps the entries not replaced below, such as read and pread, as they
  // were.
  FileCalls calls = before_;
  calls.open = &Impl::Open;
  calls.openat = &Impl::OpenAt;
  calls.close = &Impl::Close;
  calls.write = &Impl::Write;
  calls.pwrite = &Impl::PWrite;
  calls.fsync = &Impl::FSync;
  calls.ftruncate = &Impl::FTruncate;
  calls.rename = &Impl::Rename;
  calls.renameat = &Impl::RenameAt;
  calls.renameat2 = &Impl::RenameAt2;
  calls.unlink = &Impl::Unlink;
  calls.unlinkat = &Impl::UnlinkAt;
  calls.mkdirat = &Impl::MkdirAt;
  Calls() = calls;
}

FaultInjection::~FaultInjection() {
  // Puts back the table as it was at construction, so replacements made during this object's life
  // must be undone first, in reverse order.
  Calls() = before_;
  g_active = nullptr;
}

FaultInjection::Rule FaultInjection::FailWhere(std::function<bool(const FileCall&)> pick, int error, bool torn) {
  return [pick = std::move(pick), error, torn](const FileCall& call) {
    if (!pick(call)) return Fault{};
    // A torn write of 7 bytes keeps 3. For calls other than writes bytes is 0, so torn makes no
    // difference to them.
    return Fault{error, torn ? call.bytes / 2 : 0};
  };
}

// Opens still succeed. The reads return -1 and not 0, which a caller would take for the end of the
// file.
ReadsFail::ReadsFail() : before_(Calls()) {
  Calls().pread = [](int, void*, std::size_t, off_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  Calls().read = [](int, void*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
}

ReadsFail::~ReadsFail() { Calls() = before_; }

}  // namespace talkas::test

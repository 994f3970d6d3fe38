// Faults of the disk and cut-off programs, made through the table of file calls: while a
// FaultInjection lives, every call that changes something under its folder (a file created, a
// write, a flush, a cut, a removal or rename of a name that is there, a folder made) is first shown to the test's rule, which
// lets it through, makes it fail with an errno (a write then having written only its first keepBytes
// bytes, as a torn write), or ends the process itself. The programs cannot tell it from the disk.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/file_calls.h"

namespace talkas::test {

struct FileCall {
  // Create: a file made or emptied by its open. Remove: unlink, or a folder removed.
  enum class Kind { Create, Write, Sync, Cut, Remove, Rename, MakeFolder };
  Kind kind;
  // Relative to the folder watched, "" for the folder itself; a rename's source. A call on a
  // descriptor names the file it was opened for.
  std::string file;
  std::string to{};        // a rename's target, "" when it leaves the folder
  std::size_t bytes = 0;   // what a write writes
  bool IsWrite() const { return kind == Kind::Write; }
  // The books' identity and its temporary: written with the first batch of books without one.
  bool OfIdentity() const;
  // A file of the data folder itself, not of a folder in it; not the folder.
  bool AtTop() const { return !file.empty() && file.find('/') == std::string::npos; }
};

struct Fault {
  int error = 0;  // 0: the call is made
  std::size_t keepBytes = 0;
};

class FaultInjection {
 public:
  using Rule = std::function<Fault(const FileCall&)>;
  // The table's entries as they are now (another recorder's, say) go on doing the calls. Only one
  // may live at a time.
  FaultInjection(const std::filesystem::path& folder, Rule rule);
  ~FaultInjection();
  FaultInjection(const FaultInjection&) = delete;
  FaultInjection& operator=(const FaultInjection&) = delete;

  // A rule that fails the call with the error when pick says so, a write torn at half its bytes.
  static Rule FailWhere(std::function<bool(const FileCall&)> pick, int error, bool torn = false);

 private:
  struct Impl;
  std::string root_;
  Rule rule_;
  FileCalls before_;
  // Descriptors opened under the folder, and for what. The programs read on several threads (the
  // change log's check, a large month's amounts), so the map is guarded.
  std::mutex openGuard_;
  std::map<int, std::string> open_;
};

// While it lives, every read and pread through the file-call table fails with EIO, as a disk that
// gives no bytes back; the entries are put back as they were.
class ReadsFail {
 public:
  ReadsFail();
  ~ReadsFail();
  ReadsFail(const ReadsFail&) = delete;
  ReadsFail& operator=(const ReadsFail&) = delete;

 private:
  FileCalls before_;
};

}  // namespace talkas::test

// Power cuts in tests. A recording puts its own entries into the table of file calls
// (platform/file_calls.h): every write, cut, flush and change of a name under one folder is made as
// usual and kept as an event. From the events it builds the disks a power cut could leave at any
// point: what was flushed stays, of what was not any part may have reached the disk, a write torn at
// the 512-byte sectors of the disk. A name (created, removed, renamed) stays only once its folder has
// been flushed; a file's bytes only once the file has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talkas::test {

// Every regular file below a folder (its path relative to the folder) with its bytes.
using FolderFiles = std::map<std::string, std::string>;

FolderFiles ReadFolder(const std::filesystem::path& folder);
// The folder made empty and filled with exactly these files.
void FillFolder(const std::filesystem::path& folder, const FolderFiles& files);

struct DiskEvent {
  enum class Kind { Write, Cut, FileSync, Create, CreateFolder, Remove, Rename, FolderSync };
  Kind kind = Kind::Write;
  // The file written, cut or flushed, the folder flushed, or the file or folder a name is created for.
  int node = 0;
  // The folder of the name created, removed or renamed (the old name of a rename).
  int folder = 0;
  std::string name;
  int toFolder = 0;
  std::string toName;
  std::int64_t offset = 0;  // where a write starts, the length a cut leaves
  std::string bytes;        // of a write
};

class CallRecording {
 public:
  // Until Stop, the file calls that concern the folder or anything below it are recorded; what the
  // folder holds now counts as flushed. One recording at a time.
  explicit CallRecording(const std::filesystem::path& folder);
  ~CallRecording();
  CallRecording(const CallRecording&) = delete;
  CallRecording& operator=(const CallRecording&) = delete;

  // The n-th flush (from 1) of a file or folder below the folder fails with EIO instead of being made.
  void FailFlush(int n) { failFlush_ = n; }
  // The table holds the system calls again.
  void Stop();

  const std::vector<DiskEvent>& Events() const { return events_; }
  // Flushes asked for, the failed one included.
  int Flushes() const { return flushes_; }
  // Calls under the folder that the recording could not follow (a file it never saw opened, a name
  // moved in from elsewhere): the events then do not describe what the disk holds.
  const std::vector<std::string>& Untracked() const { return untracked_; }

  // The folder as the first `cut` events leave it when every one of them reached the disk.
  FolderFiles Complete(std::size_t cut) const;
  FolderFiles Complete() const { return Complete(events_.size()); }
  // The folder after the first `cut` events with only what was flushed by then.
  FolderFiles Flushed(std::size_t cut) const;
  // Every disk (each once) that a power cut after the first `cut` events may leave: all that was
  // flushed, and of the rest none, all, each prefix (its last write also torn), each one alone and all
  // but each one; the names as changed in their folders likewise.
  std::vector<FolderFiles> AfterPowerCut(std::size_t cut) const;

  // The name of a file or folder as the events first gave it, for messages.
  std::string NameOf(int node) const;
  std::string Describe(std::size_t event) const;

  // Used by the table's entries.
  struct Impl;

 private:
  struct Node {
    bool folder = false;
    std::string bytes;
    std::map<std::string, int> entries;
  };
  using Disk = std::vector<Node>;  // node 0 is the folder itself
  // Which of the events that were not flushed by the cut reach the disk, and of a torn write which
  // of its sectors.
  struct Choice {
    std::vector<std::size_t> applied;  // indices into the events
    std::size_t torn = SIZE_MAX;
    std::vector<std::size_t> sectors;
  };
  static void Apply(Disk& disk, const DiskEvent& event, const std::vector<std::size_t>* sectors = nullptr);
  FolderFiles Files(std::size_t cut, const Choice& choice) const;
  std::vector<bool> FlushedBy(std::size_t cut) const;
  FolderFiles FilesOf(const Disk& disk) const;
  void Record(DiskEvent event);

  std::filesystem::path root_;
  Disk start_, now_;
  std::vector<DiskEvent> events_;
  std::map<int, std::string> names_;
  struct OpenFile {
    int node = 0;
    std::int64_t position = 0;
    bool append = false;
  };
  std::map<int, OpenFile> open_;
  int failFlush_ = 0;
  int flushes_ = 0;
  std::vector<std::string> untracked_;
  bool recording_ = false;
};

// Files written beside the books, each renamed into place from a hidden temporary one (an export):
// `write` runs with its calls under the folder recorded, once undisturbed and once with each of its
// flushes failing in turn, the folder as before each time; true when it says the files are written.
// At every point a power cut leaves each file of the folder (the hidden temporaries aside) as before
// or whole as after, and once `write` has said they are written, a power cut takes nothing away.
void ExpectWholeOrNotAtAllAfterPowerCuts(const std::filesystem::path& folder, const std::function<bool()>& write);

}  // namespace talkas::test

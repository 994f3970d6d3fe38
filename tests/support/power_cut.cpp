/*
 * Replays recorded file calls to build the disks a power cut could leave, and checks them against
 * the folder before and after a write. While a recording runs, the table of file calls points at
 * Impl's entries, which make the real call under one mutex and turn its effect into an event on a
 * numbered node. Record applies the event to now_, where later calls look up their paths, and
 * appends it to the list. FlushedBy tells which events are certain at a cut, AfterPowerCut picks
 * subsets of the others, and Files replays both on a copy of start_.
 */
#include "support/power_cut.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/file_calls.h"

namespace talkas::test {

// Folders leave no entry of their own, so two trees that differ only by an empty subfolder compare
// equal.
FolderFiles ReadFolder(const std::filesystem::path& folder) {
  FolderFiles files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

void FillFolder(const std::filesystem::path& folder, const FolderFiles& files) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // A subfolder without write permission for its owner would make remove_all fail on its
    // contents. The permission is added to the direct children of the folder, not deeper down.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(entry.path());
  }
  for (const auto& [name, bytes] : files) {
    const auto path = folder / name;
    // An ofstream does not create missing folders, so a name such as "a/b.DAT" needs "a" first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

namespace {

using Kind = DiskEvent::Kind;
// Sectors are counted from the start of the file, not from the start of a write.
constexpr std::int64_t kSector = 512;

bool ChangesBytes(Kind kind) { return kind == Kind::Write || kind == Kind::Cut; }
bool ChangesNames(Kind kind) {
  return kind == Kind::Create || kind == Kind::CreateFolder || kind == Kind::Remove || kind == Kind::Rename;
}

// Counts the sectors a write touches, not how many its length would fill: 100 bytes at 500 end at
// byte 599 and touch sectors 0 and 1, so 2, while 512 bytes at 512 touch 1. An empty write is
// answered first, as it has no last byte.
std::size_t SectorsOf(const DiskEvent& write) {
  if (write.bytes.empty()) return 0;
  const std::int64_t last = write.offset + static_cast<std::int64_t>(write.bytes.size()) - 1;
  return static_cast<std::size_t>(last / kSector - write.offset / kSector + 1);
}

// Serves the flushes too, which pass offset 0 and no bytes. For a cut the offset is the length
// that remains.
DiskEvent BytesEvent(Kind kind, int node, std::int64_t offset, std::string bytes = {}) {
  DiskEvent e;
  e.kind = kind;
  e.node = node;
  e.offset = offset;
  e.bytes = std::move(bytes);
  return e;
}

// Removals and renames pass node 0 as a filler, because Apply finds what they concern by folder
// and name.
DiskEvent NameEvent(Kind kind, int node, int folder, std::string name) {
  DiskEvent e;
  e.kind = kind;
  e.node = node;
  e.folder = folder;
  e.name = std::move(name);
  return e;
}

// The table's entries are static functions without an object, so they reach the recording through
// this pointer. It is null when none is running.
CallRecording* g_recording = nullptr;
// The table as it was before the recording. The entries must call through this copy, since a call
// through the live table would come back to themselves.
FileCalls g_system;
// Held over a system call and its bookkeeping together, so that with several threads the events
// stand in the order in which the calls were made.
std::mutex g_mutex;

}  // namespace

// The table's entries: each makes the system call, then records what it changed under the folder.
struct CallRecording::Impl {
  // The folder node and the name that a path leads to; none outside the folder. The folder itself is
  // the name "" in node -1.
  static std::optional<std::pair<int, std::string>> Locate(int base, const std::filesystem::path& path) {
    CallRecording& r = *g_recording;
    std::filesystem::path relative;
    if (base == AT_FDCWD || path.is_absolute()) {
      // The path is compared as text, with no symbolic link resolved. With the root /t/a,
      // /t/a/x/b.DAT becomes x/b.DAT, and /t/c becomes ../c, which is outside.
      relative = std::filesystem::absolute(path).lexically_normal().lexically_relative(r.root_);
      base = 0;
      if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    } else {
      // A relative path starts from a folder descriptor, known here only if its opening was
      // recorded. Any other base counts as outside.
      const auto open = r.open_.find(base);
      if (open == r.open_.end()) return std::nullopt;
      base = open->second.node;
      relative = path.lexically_normal();
    }
    if (relative == ".") return std::pair{-1, std::string()};
    std::vector<std::string> parts;
    for (const auto& part : relative) parts.push_back(part.string());
    int folder = base;
    // The walk stops before the last part, which need not exist yet: the caller may be about to
    // record its creation. A missing folder on the way gives none.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      const auto& entries = r.now_[static_cast<std::size_t>(folder)].entries;
      const auto next = entries.find(parts[i]);
      if (next == entries.end()) return std::nullopt;
      folder = next->second;
    }
    return std::pair{folder, parts.back()};
  }

  static std::optional<int> NodeAt(const std::pair<int, std::string>& where) {
    // A negative folder is Locate's mark for the recorded folder itself, which is node 0.
    if (where.first < 0) return 0;
    const auto& entries = g_recording->now_[static_cast<std::size_t>(where.first)].entries;
    const auto found = entries.find(where.second);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }

  static int NewNode(const std::pair<int, std::string>& where, bool folder) {
    CallRecording& r = *g_recording;
    // The number is the node's index in now_ and is not used again after a removal. A file removed
    // and created anew under the same name is therefore a second node, and flushing one says
    // nothing about the other.
    const int node = static_cast<int>(r.now_.size());
    r.now_.emplace_back().folder = folder;
    // Folder names end in a slash, so a parent's name and a child's can simply be joined.
    r.names_[node] = r.NameOf(where.first) + where.second + (folder ? "/" : "");
    return node;
  }

  static void Opened(int fd, int base, const char* path, int flags) {
    CallRecording& r = *g_recording;
    const auto where = Locate(base, path);
    if (!where) return;
    // The system call has been made, but now_ still shows the state before it. A name missing here
    // and opened with O_CREAT was thus created by this very call.
    std::optional<int> node = NodeAt(*where);
    if (!node) {
      if (!(flags & O_CREAT)) {
        r.untracked_.push_back(std::string("opened without being seen: ") + path);
        return;
      }
      node = NewNode(*where, false);
      r.Record(NameEvent(Kind::Create, *node, where->first, where->second));
    }
    // Emptying a file is an event of its own, so a power cut can leave it empty before the new
    // bytes arrive. A file just created gets this event as well.
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) r.Record(BytesEvent(Kind::Cut, *node, 0));
    // Folders are entered too: Locate needs them as the base of relative paths, and Fsync to
    // recognise the flush of a folder.
    r.open_[fd] = {*node, 0, (flags & O_APPEND) != 0};
  }

  static void NameGone(int base, const char* path) {
    CallRecording& r = *g_recording;
    const auto where = Locate(base, path);
    if (!where) return;
    // The name is still in now_ although the system has removed it, because the removal is
    // recorded below. Apply drops the name and leaves the node, so a descriptor still open on the
    // file keeps working.
    if (!NodeAt(*where)) {
      r.untracked_.push_back(std::string("removed without being seen: ") + path);
      return;
    }
    r.Record(NameEvent(Kind::Remove, 0, where->first, where->second));
  }

  static void Renamed(int fromBase, const char* from, int toBase, const char* to) {
    CallRecording& r = *g_recording;
    const auto source = Locate(fromBase, from);
    const auto target = Locate(toBase, to);
    if (!source && !target) return;
    // With one end outside the folder, the event would lack either the bytes that came in or the
    // place they went to, so the call is noted as untracked instead.
    if (!source || !target || !NodeAt(*source)) {
      r.untracked_.push_back(std::string("renamed across the folder's edge: ") + from + " -> " + to);
      return;
    }
    DiskEvent e = NameEvent(Kind::Rename, 0, source->first, source->second);
    e.toFolder = target->first;
    e.toName = target->second;
    r.Record(std::move(e));
  }

  // The recording's node of a descriptor, when it is one under the folder.
  static OpenFile* Tracked(int fd) {
    // The result points into open_ and holds until that descriptor is closed, so it is used under
    // the mutex.
    if (!g_recording || !g_recording->recording_) return nullptr;
    const auto found = g_recording->open_.find(fd);
    return found == g_recording->open_.end() ? nullptr : &found->second;
  }

  // Runs the bookkeeping with errno as the system call left it.
  template <typename F>
  static void Keeping(F&& f) {
    // The strings and maps used in f may change errno, which the calling code may still want to
    // read. A call that waited for the mutex while Stop ran finds no recording and skips f.
    const int error = errno;
    if (g_recording && g_recording->recording_) f();
    errno = error;
  }

  static int Open(const char* path, int flags, mode_t mode) {
    std::lock_guard lock(g_mutex);
    const int fd = g_system.open(path, flags, mode);
    if (fd >= 0) Keeping([&] { Opened(fd, AT_FDCWD, path, flags); });
    return fd;
  }
  static int OpenAt(int folder, const char* path, int flags, mode_t mode) {
    std::lock_guard lock(g_mutex);
    const int fd = g_system.openat(folder, path, flags, mode);
    if (fd >= 0) Keeping([&] { Opened(fd, folder, path, flags); });
    return fd;
  }
  static int Close(int fd) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.close(fd);
    // The entry goes whatever close returned. The system hands out descriptor numbers again, and a
    // stale entry would credit another file's writes to this node.
    Keeping([&] { g_recording->open_.erase(fd); });
    return result;
  }
  static ssize_t Read(int fd, void* into, std::size_t count) {
    std::lock_guard lock(g_mutex);
    const ssize_t n = g_system.read(fd, into, count);
    if (n > 0)
      Keeping([&] {
        // A read moves the descriptor's position, and a later plain write starts there. Without
        // this step its event would carry the wrong offset.
        if (OpenFile* open = Tracked(fd)) open->position += n;
      });
    return n;
  }
  // Shared by write, which passes no offset and moves the position, and pwrite, which leaves it
  // where it was. The event holds the n bytes the system took, not the count asked for: if 300 of
  // 1000 were written, 300 are recorded.
  static ssize_t WriteAt(int fd, const void* bytes, std::size_t count, std::optional<off_t> offset) {
    std::lock_guard lock(g_mutex);
    const ssize_t n = offset ? g_system.pwrite(fd, bytes, count, *offset) : g_system.write(fd, bytes, count);
    if (n > 0)
      Keeping([&] {
        OpenFile* open = Tracked(fd);
        if (!open) return;
        CallRecording& r = *g_recording;
        std::int64_t at = offset ? *offset : open->position;
        // An appending write goes to the end of the file wherever the position stands. With 700
        // bytes in the file, 50 more are recorded at 700 and the position becomes 750.
        if (!offset && open->append) at = static_cast<std::int64_t>(r.now_[static_cast<std::size_t>(open->node)].bytes.size());
        r.Record(BytesEvent(Kind::Write, open->node, at, std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(n))));
        if (!offset) open->position = at + n;
      });
    return n;
  }
  static ssize_t Write(int fd, const void* bytes, std::size_t count) { return WriteAt(fd, bytes, count, std::nullopt); }
  static ssize_t PWrite(int fd, const void* bytes, std::size_t count, off_t offset) {
    return WriteAt(fd, bytes, count, offset);
  }
  static int Fsync(int fd) {
    std::lock_guard lock(g_mutex);
    OpenFile* open = Tracked(fd);
    // Flushes are counted for tracked descriptors only, starting at 1, so a failFlush_ of 0
    // matches none. The failing flush makes no system call and leaves no event: what was written
    // before it stays uncertain until a later flush succeeds.
    if (open && ++g_recording->flushes_ == g_recording->failFlush_) {
      errno = EIO;
      return -1;
    }
    const int result = g_system.fsync(fd);
    if (result == 0 && open)
      Keeping([&] {
        // The same call flushes files and folders. The node decides which, as one makes bytes
        // certain and the other names.
        const bool folder = g_recording->now_[static_cast<std::size_t>(open->node)].folder;
        g_recording->Record(BytesEvent(folder ? Kind::FolderSync : Kind::FileSync, open->node, 0));
      });
    return result;
  }
  static int Ftruncate(int fd, off_t length) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.ftruncate(fd, length);
    if (result == 0)
      Keeping([&] {
        // The length may also exceed the file's size, in which case Apply fills up with zero
        // bytes, as ftruncate does.
        if (OpenFile* open = Tracked(fd)) g_recording->Record(BytesEvent(Kind::Cut, open->node, length));
      });
    return result;
  }
  static int Rename(const char* from, const char* to) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.rename(from, to);
    if (result == 0) Keeping([&] { Renamed(AT_FDCWD, from, AT_FDCWD, to); });
    return result;
  }
  static int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.renameat(fromFolder, from, toFolder, to);
    if (result == 0) Keeping([&] { Renamed(fromFolder, from, toFolder, to); });
    return result;
  }
  static int RenameAt2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.renameat2(fromFolder, from, toFolder, to, flags);
    if (result == 0) Keeping([&] { Renamed(fromFolder, from, toFolder, to); });
    return result;
  }
  static int Unlink(const char* path) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.unlink(path);
    if (result == 0) Keeping([&] { NameGone(AT_FDCWD, path); });
    return result;
  }
  static int UnlinkAt(int folder, const char* path, int flags) {
    std::lock_guard lock(g_mutex);
    // With AT_REMOVEDIR this removes a folder, recorded like the removal of a file since both just
    // take a name away.
    const int result = g_system.unlinkat(folder, path, flags);
    if (result == 0) Keeping([&] { NameGone(folder, path); });
    return result;
  }
  static int MkdirAt(int folder, const char* path, mode_t mode) {
    std::lock_guard lock(g_mutex);
    const int result = g_system.mkdirat(folder, path, mode);
    if (result == 0)
      Keeping([&] {
        const auto where = Locate(folder, path);
        if (!where) return;
        const int node = NewNode(*where, true);
        g_recording->Record(NameEvent(Kind::CreateFolder, node, where->first, where->second));
      });
    return result;
  }
};

// Files must be opened after this point: a descriptor from before is not in open_, and writes
// through it are made without leaving an event.
CallRecording::CallRecording(const std::filesystem::path& folder) : root_(std::filesystem::absolute(folder).lexically_normal()) {
  if (g_recording) throw std::logic_error("one call recording at a time");
  start_.emplace_back().folder = true;
  names_[0] = "";
  std::map<std::filesystem::path, int> folders{{root_, 0}};
  // Parents come before their children in the walk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const int parent = folders.at(entry.path().parent_path());
    // A link to a folder is neither entered by the walk nor given a node. A link to a regular file
    // is read as that file.
    const bool isFolder = entry.is_directory() && !entry.is_symlink();
    if (!isFolder && !entry.is_regular_file()) continue;
    const int node = static_cast<int>(start_.size());
    Node& n = start_.emplace_back();
    n.folder = isFolder;
    if (isFolder) {
      folders[entry.path()] = node;
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      n.bytes = bytes.str();
    }
    start_[static_cast<std::size_t>(parent)].entries[entry.path().filename().string()] = node;
    names_[node] = names_[parent] + entry.path().filename().string() + (isFolder ? "/" : "");
  }
  // start_ stays as it is from here on, the base of each replay, while now_ follows the calls.
  now_ = start_;
  std::lock_guard lock(g_mutex);
  g_recording = this;
  recording_ = true;
  // The copy must be taken before the table is overwritten below, where pread is passed through
  // unchanged: it alters no bytes and does not move the position.
  g_system = Calls();
  Calls() = {&Impl::Open,   &Impl::OpenAt,   &Impl::Close,     &Impl::Read,     g_system.pread,
             &Impl::Write,  &Impl::PWrite,   &Impl::Fsync,     &Impl::Ftruncate, &Impl::Rename,
             &Impl::RenameAt, &Impl::RenameAt2, &Impl::Unlink, &Impl::UnlinkAt, &Impl::MkdirAt};
}

void CallRecording::Stop() {
  std::lock_guard lock(g_mutex);
  // A second call, such as the destructor's after an explicit Stop, returns here and leaves alone
  // a table that another recording may have taken over. The events stay readable.
  if (!recording_) return;
  Calls() = g_system;
  recording_ = false;
  g_recording = nullptr;
}

// Puts the table back even when an exception ends the test before it reaches Stop.
CallRecording::~CallRecording() { Stop(); }

void CallRecording::Record(DiskEvent event) {
  // Applied before the event is moved from, and at once, because the next call is located in now_.
  Apply(now_, event);
  events_.push_back(std::move(event));
}

// A file keeps the name it was created under, so one renamed from a temporary is still reported by
// its temporary name. Node -1 has no name.
std::string CallRecording::NameOf(int node) const {
  if (node < 0) return "";
  const auto found = names_.find(node);
  return found == names_.end() ? "?" : found->second;
}

std::string CallRecording::Describe(std::size_t index) const {
  const DiskEvent& e = events_[index];
  const std::string folder = NameOf(e.folder);
  switch (e.kind) {
    case Kind::Write: return "write of " + std::to_string(e.bytes.size()) + " bytes at " + std::to_string(e.offset) + " of " + NameOf(e.node);
    case Kind::Cut: return "cut of " + NameOf(e.node) + " to " + std::to_string(e.offset);
    case Kind::FileSync: return "flush of " + NameOf(e.node);
    // The recorded folder's own name is empty and would leave a gap in the message.
    case Kind::FolderSync: return "flush of the folder " + (e.node == 0 ? std::string(".") : NameOf(e.node));
    case Kind::Create: return "creation of " + folder + e.name;
    case Kind::CreateFolder: return "creation of the folder " + folder + e.name;
    case Kind::Remove: return "removal of " + folder + e.name;
    case Kind::Rename: return "rename of " + folder + e.name + " to " + NameOf(e.toFolder) + e.toName;
  }
  return "?";
}

// Without sectors a write is laid down whole. With them only the listed ones are, numbered from
// the first sector the write touches.
void CallRecording::Apply(Disk& disk, const DiskEvent& e, const std::vector<std::size_t>* sectors) {
  const auto at = [&](int node) -> Node& {
    // start_ has no nodes for files created later, so the disk grows on demand. Bytes may thus
    // land in a node whose creation was lost; with no name leading to it, FilesOf does not show
    // it.
    if (disk.size() <= static_cast<std::size_t>(node)) disk.resize(static_cast<std::size_t>(node) + 1);
    return disk[static_cast<std::size_t>(node)];
  };
  switch (e.kind) {
    case Kind::Write: {
      std::string& bytes = at(e.node).bytes;
      const auto lay = [&](std::int64_t from, std::int64_t to) {  // [from, to) of the file
        if (static_cast<std::int64_t>(bytes.size()) < to) bytes.resize(static_cast<std::size_t>(to), '\0');
        std::copy(e.bytes.begin() + (from - e.offset), e.bytes.begin() + (to - e.offset), bytes.begin() + from);
      };
      const std::int64_t end = e.offset + static_cast<std::int64_t>(e.bytes.size());
      if (!sectors) {
        lay(e.offset, end);
        break;
      }
      for (std::size_t s : *sectors) {
        // For 1000 bytes at 500, sector 0 covers [500, 512), sector 1 [512, 1024) and sector 2
        // [1024, 1500). If sector 2 alone reaches an empty file, the file is 1500 bytes long with
        // zeros before 1024.
        const std::int64_t sector = e.offset / kSector + static_cast<std::int64_t>(s);
        lay(std::max(e.offset, sector * kSector), std::min(end, (sector + 1) * kSector));
      }
      break;
    }
    case Kind::Cut: at(e.node).bytes.resize(static_cast<std::size_t>(e.offset), '\0'); break;
    case Kind::Create:
    case Kind::CreateFolder:
      at(e.node).folder = e.kind == Kind::CreateFolder;
      at(e.folder).entries[e.name] = e.node;
      break;
    case Kind::Remove: at(e.folder).entries.erase(e.name); break;
    case Kind::Rename: {
      auto& from = at(e.folder).entries;
      const auto found = from.find(e.name);
      if (found == from.end()) break;  // its creation did not reach the disk
      // The number is copied out first because at(e.toFolder) may enlarge the disk and move its
      // nodes, after which `from` must not be used. A file already bearing the new name loses it
      // to this node.
      const int node = found->second;
      from.erase(found);
      at(e.toFolder).entries[e.toName] = node;
      break;
    }
    // Flushes change no contents. Their effect lies in FlushedBy.
    case Kind::FileSync:
    case Kind::FolderSync: break;
  }
}

FolderFiles CallRecording::FilesOf(const Disk& disk) const {
  FolderFiles files;
  std::vector<std::pair<int, std::string>> folders{{0, ""}};
  while (!folders.empty()) {
    // Copied rather than referenced, since pop_back destroys the element and the loop below adds
    // new ones.
    const auto [folder, prefix] = folders.back();
    folders.pop_back();
    for (const auto& [name, node] : disk[static_cast<std::size_t>(folder)].entries) {
      const Node& n = disk[static_cast<std::size_t>(node)];
      if (n.folder)
        folders.emplace_back(node, prefix + name + "/");
      else
        files[prefix + name] = n.bytes;
    }
  }
  return files;
}

// For each of the first `cut` events: whether it is on the disk whatever the power cut does.
std::vector<bool> CallRecording::FlushedBy(std::size_t cut) const {
  std::vector<bool> flushed(cut, false);
  std::set<int> filesFlushed, foldersFlushed;
  // Going backwards, the sets hold just the flushes that come after event i and before the cut.
  // For write, flush, write of one file the result is true, false, false: the second write has no
  // flush behind it.
  for (std::size_t i = cut; i-- > 0;) {
    const DiskEvent& e = events_[i];
    if (e.kind == Kind::FileSync) filesFlushed.insert(e.node);
    if (e.kind == Kind::FolderSync) foldersFlushed.insert(e.node);
    if (ChangesBytes(e.kind)) flushed[i] = filesFlushed.count(e.node) > 0;
    // A rename is certain once both its folders have been flushed; within one folder a single
    // flush does for both.
    if (ChangesNames(e.kind))
      flushed[i] = foldersFlushed.count(e.folder) > 0 && (e.kind != Kind::Rename || foldersFlushed.count(e.toFolder) > 0);
  }
  return flushed;
}

FolderFiles CallRecording::Files(std::size_t cut, const Choice& choice) const {
  const std::vector<bool> flushed = FlushedBy(cut);
  Disk disk = start_;
  // Moves forward only, so choice.applied must be in ascending order, which join sees to.
  std::size_t next = 0;
  for (std::size_t i = 0; i < cut; ++i) {
    while (next < choice.applied.size() && choice.applied[next] < i) ++next;
    const bool chosen = next < choice.applied.size() && choice.applied[next] == i;
    // Events are applied in their recorded order even when some between them are left out. A torn
    // event must not also be listed in applied, or it would be laid down whole here.
    if (flushed[i] || chosen)
      Apply(disk, events_[i]);
    else if (i == choice.torn)
      Apply(disk, events_[i], &choice.sectors);
  }
  return FilesOf(disk);
}

// An empty choice applies nothing beyond the flushed events, as its torn index of SIZE_MAX matches
// no event.
FolderFiles CallRecording::Flushed(std::size_t cut) const { return Files(cut, {}); }

FolderFiles CallRecording::Complete(std::size_t cut) const {
  Disk disk = start_;
  for (std::size_t i = 0; i < cut; ++i) Apply(disk, events_[i]);
  return FilesOf(disk);
}

// Trying every subset of the unflushed events would double the work with each one. The chosen ways
// grow in step with their number: ten events give 31 ways instead of 1024 subsets.
std::vector<FolderFiles> CallRecording::AfterPowerCut(std::size_t cut) const {
  const std::vector<bool> flushed = FlushedBy(cut);
  std::vector<std::size_t> bytes, names;
  for (std::size_t i = 0; i < cut; ++i) {
    if (flushed[i]) continue;
    if (ChangesBytes(events_[i].kind)) bytes.push_back(i);
    if (ChangesNames(events_[i].kind)) names.push_back(i);
  }
  // The ways a set of unflushed events may have reached the disk.
  const auto ways = [](const std::vector<std::size_t>& events) {
    // Events {3, 5, 8} give none, all, the prefixes {3} and {3, 5}, each one alone, and {5, 8},
    // {3, 8} and {3, 5}. Repeats are harmless, as equal disks merge in the set at the end.
    std::vector<std::vector<std::size_t>> out{{}, events};
    for (std::size_t m = 1; m < events.size(); ++m) out.emplace_back(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(m));
    if (events.size() > 1)
      for (std::size_t one : events) out.push_back({one});
    if (events.size() > 2)
      for (std::size_t left : events) {
        auto& rest = out.emplace_back();
        for (std::size_t e : events)
          if (e != left) rest.push_back(e);
      }
    return out;
  };
  std::vector<Choice> choices;
  const auto join = [](std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  // Bytes and names reach the disk independently, so each way of the bytes is tried with no names
  // and with all of them, then the reverse. This covers a rename that arrives before the contents
  // of its file.
  for (const auto& b : ways(bytes))
    for (const auto& n : {std::vector<std::size_t>{}, names}) choices.push_back({join(b, n), SIZE_MAX, {}});
  for (const auto& n : ways(names))
    for (const auto& b : {std::vector<std::size_t>{}, bytes}) choices.push_back({join(b, n), SIZE_MAX, {}});
  // Each prefix of the unflushed writes whose last one is torn: only its first sector, all but its
  // last, or its last alone reached the disk.
  for (std::size_t m = 0; m < bytes.size(); ++m) {
    const DiskEvent& write = events_[bytes[m]];
    const std::size_t sectors = write.kind == Kind::Write ? SectorsOf(write) : 0;
    // A write within one sector arrives whole or not at all, which the choices above cover
    // already.
    if (sectors < 2) continue;
    const std::vector<std::size_t> before(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(m));
    std::vector<std::size_t> allButLast;
    for (std::size_t s = 0; s + 1 < sectors; ++s) allButLast.push_back(s);
    // Three sectors give {0}, {0, 1} and {2}. The earlier unflushed changes of bytes are applied
    // whole and the later ones not at all.
    for (const auto& kept : {std::vector<std::size_t>{0}, allButLast, std::vector<std::size_t>{sectors - 1}})
      for (const auto& n : {std::vector<std::size_t>{}, names}) choices.push_back({join(before, n), bytes[m], kept});
  }
  std::set<FolderFiles> disks;
  for (const Choice& choice : choices) disks.insert(Files(cut, choice));
  return {disks.begin(), disks.end()};
}

namespace {

// Without the hidden temporaries (a name beginning with a dot, or inside a folder that does).
FolderFiles Visible(FolderFiles files) {
  std::erase_if(files, [](const auto& file) {
    // Each part of the path is looked at, so "a/.new/x" is dropped along with ".x".
    for (const auto& part : std::filesystem::path(file.first))
      if (part.string().starts_with('.')) return true;
    return false;
  });
  return files;
}

std::string Story(const CallRecording& calls) {
  std::string text;
  // Numbered from 1 to agree with the failure message, where "after event 3" means that the first
  // three were made.
  for (std::size_t i = 0; i < calls.Events().size(); ++i) text += "\n  " + std::to_string(i + 1) + ": " + calls.Describe(i);
  return text;
}

}  // namespace

void ExpectWholeOrNotAtAllAfterPowerCuts(const std::filesystem::path& folder, const std::function<bool()>& write) {
  const FolderFiles before = ReadFolder(folder);
  FolderFiles after;
  int flushes = 0;
  // The undisturbed run sets flushes, which then bounds the loop: three flushes make four runs,
  // none makes one.
  for (int failing = 0; failing == 0 || failing <= flushes; ++failing) {
    SCOPED_TRACE(failing ? "flush " + std::to_string(failing) + " fails" : std::string("undisturbed"));
    // Clears away what the last run left, temporaries included. It has to come before the
    // recording, which takes the folder's contents as its flushed start.
    FillFolder(folder, before);
    CallRecording calls(folder);
    calls.FailFlush(failing);
    const bool written = write();
    calls.Stop();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(calls.Untracked().empty()) << calls.Untracked().front();
    // Compares the model with the real folder, hidden files included. A change made past the table
    // of file calls shows up here as a difference.
    EXPECT_EQ(calls.Complete(), ReadFolder(folder));
    if (failing == 0) {
      EXPECT_TRUE(written);
      flushes = calls.Flushes();
      after = Visible(ReadFolder(folder));
      // If the write changed nothing, before and after would be equal and the checks below would
      // prove little.
      EXPECT_NE(after, Visible(before));
    }
    // Cut 0 is a power cut before the first event, and the last one comes after all of them.
    for (std::size_t cut = 0; cut <= calls.Events().size(); ++cut) {
      bool sound = true;
      for (const FolderFiles& disk : calls.AfterPowerCut(cut)) {
        const FolderFiles seen = Visible(disk);
        // The folder is compared as a whole: when two files are replaced, a disk with one new and
        // the other old matches neither side.
        if (seen == Visible(before) || seen == after) continue;
        ADD_FAILURE() << "a power cut after event " << cut << " (" << (cut ? calls.Describe(cut - 1) : "none")
                      << ") leaves a file neither as before nor as after; the calls:" << Story(calls);
        sound = false;
        break;
      }
      // One bad disk ends the search for this run, so its list of calls is printed once.
      if (!sound) break;
    }
    // A run that reports failure may leave the old state or the new. One that reports success must
    // have flushed enough for the new state to stand on flushed events alone, even if one of its
    // flushes failed.
    if (written) {
      EXPECT_EQ(Visible(calls.Flushed(calls.Events().size())), after)
          << "said to be written, but a power cut takes it away; the calls:" << Story(calls);
    }
  }
}

}  // namespace talkas::test

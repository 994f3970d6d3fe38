#include "datafiles/write_batch.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "datafiles/books_access.h"
#include "datafiles/change_log.h"
#include "datafiles/year_archive.h"
#include "platform/cp437.h"
#include "platform/file_calls.h"
#include "platform/whole_file.h"
#include "platform/signals.h"

namespace talkas {

void WriteBatch::WriteRecord(std::string_view file, int recordLength, int recordNumber, std::string_view bytes) {
  std::string record(bytes.substr(0, static_cast<std::size_t>(recordLength)));
  record.resize(static_cast<std::size_t>(recordLength), '\0');
  WriteBytes(file, static_cast<std::int64_t>(recordNumber - 1) * recordLength, record);
}

void WriteBatch::WriteBytes(std::string_view file, std::int64_t offset, std::string_view bytes) {
  operations_.push_back({OperationKind::Write, std::string(file), offset, std::string(bytes)});
}

void WriteBatch::RemoveFile(std::string_view file, const FileHash* known, std::string_view keptIn) {
  operations_.push_back({OperationKind::Remove, std::string(file), 0, {}});
  if (known) known_.push_back({std::string(file), *known, std::string(keptIn)});
}

void WriteBatch::CutFile(std::string_view file, std::int64_t length) {
  operations_.push_back({OperationKind::Cut, std::string(file), length, {}});
}

bool WriteBatch::OnlyWrites(std::string_view file) const {
  return std::none_of(operations_.begin(), operations_.end(),
                      [&](const BatchOperation& op) { return op.file == file && op.kind != OperationKind::Write; });
}

namespace {

void Overlay(std::string& bytes, std::int64_t offset, std::string_view written) {
  const auto end = static_cast<std::size_t>(offset) + written.size();
  if (bytes.size() < end) bytes.resize(end, '\0');
  std::copy(written.begin(), written.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

FileError WriteBatch::FileBytes(std::string_view file, std::string& bytes) const {
  if (FileError error = ReadWholeFile(dir_, file, bytes)) return error;
  for (const auto& op : operations_) {
    if (op.file != file) continue;
    switch (op.kind) {
      case OperationKind::Write: Overlay(bytes, op.offset, op.bytes); break;
      case OperationKind::Cut: bytes.resize(static_cast<std::size_t>(op.offset), '\0'); break;
      case OperationKind::Remove: bytes.clear(); break;
    }
  }
  return {};
}

std::string WriteBatch::ReadRecord(std::string_view file, int recordLength, int recordNumber) const {
  const std::int64_t start = static_cast<std::int64_t>(recordNumber - 1) * recordLength;
  if (!OnlyWrites(file)) {
    std::string bytes;
    if (FileError error = FileBytes(file, bytes)) NoteReadError(std::move(error));
    std::string record(static_cast<std::size_t>(recordLength), '\0');
    if (recordNumber >= 1 && start < static_cast<std::int64_t>(bytes.size()))
      bytes.copy(record.data(), record.size(), static_cast<std::size_t>(start));
    return record;
  }
  // The usual case reads the one record from the file and lays the pending writes over it.
  std::string record;
  if (FileError error = ReadRecordOf(dir_, file, recordLength, recordNumber, record)) NoteReadError(std::move(error));
  const std::int64_t end = start + recordLength;
  for (const auto& w : operations_) {
    if (w.file != file) continue;
    const std::int64_t wEnd = w.offset + static_cast<std::int64_t>(w.bytes.size());
    const std::int64_t from = std::max(start, w.offset);
    const std::int64_t to = std::min(end, wEnd);
    for (std::int64_t pos = from; pos < to; ++pos)
      record[static_cast<std::size_t>(pos - start)] = w.bytes[static_cast<std::size_t>(pos - w.offset)];
  }
  return record;
}

int WriteBatch::RecordCount(std::string_view file, int recordLength) const {
  std::int64_t size = 0;
  struct stat st {};
  if (::stat(dir_.PathOf(file).c_str(), &st) == 0) size = st.st_size;
  else if (errno != ENOENT) NoteReadError({"Kann nicht lesen: " + std::string(file) + ": " + ErrorReason(errno)});
  for (const auto& op : operations_) {
    if (op.file != file) continue;
    switch (op.kind) {
      case OperationKind::Write: size = std::max<std::int64_t>(size, op.offset + static_cast<std::int64_t>(op.bytes.size())); break;
      case OperationKind::Cut: size = op.offset; break;
      case OperationKind::Remove: size = 0; break;
    }
  }
  return static_cast<int>((size + recordLength - 1) / recordLength);
}

namespace {

// What a step of a batch or a recovery that failed was doing. Remove is also the move of a file into
// the holding folder.
enum class StepKind { IntentFileWrite, IntentFileSync, IntentFileRemove, DirectorySync, Write, Remove, PutBack };

// The message of a failed step, in the words the screen shows for it.
FileError Failed(StepKind kind, std::string_view file, int error) {
  const std::string name(file);
  switch (kind) {
    case StepKind::IntentFileWrite:
    case StepKind::Write: return {"Schreibfehler: " + ErrorReason(error) + " (" + name + ")"};
    case StepKind::IntentFileRemove:
    case StepKind::Remove: return {"Kann nicht entfernen: " + name + ": " + ErrorReason(error)};
    case StepKind::IntentFileSync: return {"Kann nicht sichern: " + ErrorReason(error) + " (" + name + ")"};
    case StepKind::DirectorySync: return {"Kann nicht sichern: " + ErrorReason(error) + " (Datenverzeichnis)"};
    case StepKind::PutBack: return {std::string("Kann nicht zurückschreiben: "_cp) + name + ": " + ErrorReason(error)};
  }
  return {ErrorReason(error)};
}

FileError SyncFolder(const std::filesystem::path& folder) {
  const int fd = Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return Failed(StepKind::DirectorySync, {}, errno);
  int result = 0;
  while ((result = Calls().fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = errno;
  Calls().close(fd);
  return result == 0 ? FileError{} : Failed(StepKind::DirectorySync, {}, error);
}

FileError SyncDirectory(const DataDirectory& dir) { return SyncFolder(dir.Root()); }

// The intent file is written afresh under its fixed name: never through a link or into a FIFO that
// someone put in its place.
FileError WriteIntentFile(const DataDirectory& dir, const std::string& bytes) {
  const auto path = dir.PathOf(kIntentFileName);
  const std::string name(kIntentFileName);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {std::string("Keine gewöhnliche Datei: "_cp) + name};
  const int fd = Calls().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ELOOP ? FileError{std::string("Keine gewöhnliche Datei: "_cp) + name} : Failed(StepKind::IntentFileWrite, name, errno);
  FileError error;
  if (const int written = WriteAll(fd, bytes); written != 0) error = Failed(StepKind::IntentFileWrite, name, written);
  if (!error) {
    int result = 0;
    while ((result = Calls().fsync(fd)) != 0 && errno == EINTR) {
    }
    if (result != 0) error = Failed(StepKind::IntentFileSync, name, errno);
  }
  Calls().close(fd);
  return error;
}

// An intent file that was never made (its create failed) leaves the folder as it was: nothing to flush.
FileError RemoveIntentFile(const DataDirectory& dir) {
  if (Calls().unlink(dir.PathOf(kIntentFileName).c_str()) != 0) {
    if (errno == ENOENT) return {};
    return Failed(StepKind::IntentFileRemove, kIntentFileName, errno);
  }
  return SyncDirectory(dir);
}

bool ChangesEntries(const IntentFile& intent) {
  return std::any_of(intent.files.begin(), intent.files.end(), [](const FileBefore& f) { return !f.existed; }) ||
         std::any_of(intent.operations.begin(), intent.operations.end(),
                     [](const BatchOperation& op) { return op.kind == OperationKind::Remove; });
}

bool HoldsAside(const IntentFile& intent) {
  return std::any_of(intent.files.begin(), intent.files.end(), [](const FileBefore& f) { return f.heldAside; });
}

const FileBefore* BeforeOf(const IntentFile& intent, std::string_view file) {
  for (const auto& f : intent.files)
    if (f.file == file) return &f;
  return nullptr;
}

std::filesystem::path HeldPath(const DataDirectory& dir, std::string_view file) {
  return dir.PathOf(kHoldingFolderName) / std::string(file);
}

bool Present(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A held file is looked for only in a real holding folder: through a link in its place a put-back
// would fetch a file from elsewhere.
bool HeldPresent(const DataDirectory& dir, std::string_view file) {
  struct stat st {};
  return ::lstat(dir.PathOf(kHoldingFolderName).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Present(HeldPath(dir, file));
}

// The holding folder, made when missing; a link or a file in its place is refused, so that a removal
// never moves a file out of the data directory.
FileError MakeHoldingFolder(const DataDirectory& dir) {
  const auto path = dir.PathOf(kHoldingFolderName);
  const bool made = Calls().mkdirat(AT_FDCWD, path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return Failed(StepKind::Remove, kHoldingFolderName, errno);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Failed(StepKind::Remove, kHoldingFolderName, errno);
  if (!S_ISDIR(st.st_mode)) return {std::string("Kein Ordner: "_cp) + std::string(kHoldingFolderName)};
  // The folder's name on the disk before a file is moved into it: a power cut must not take the
  // folder, and with it the files moved there, away.
  if (made) return SyncDirectory(dir);
  return {};
}

// The files a batch that is through left in the holding folder. Failures wait for the next start.
void DropHeldFiles(const DataDirectory& dir, const IntentFile& intent) {
  for (const auto& f : intent.files) {
    if (!f.heldAside) continue;
    Calls().unlink(HeldPath(dir, f.file).c_str());
  }
  if (HoldsAside(intent)) Calls().unlinkat(AT_FDCWD, dir.PathOf(kHoldingFolderName).c_str(), AT_REMOVEDIR);  // only when empty
}

// Without an intent file, whatever the holding folder holds belongs to a batch that is through.
void EmptyHoldingFolder(const DataDirectory& dir) {
  const auto folder = dir.PathOf(kHoldingFolderName);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  for (const std::string& name : names) Calls().unlink((folder / name).c_str());
  Calls().unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR);
}

// The identity file: one line "TALKAS-KENNUNG " and 32 hexadecimal digits.
constexpr std::string_view kIdentityHead = "TALKAS-KENNUNG ";
constexpr std::size_t kIdentityDigits = 32;

std::string ReadIdentity(const DataDirectory& dir) {
  const int fd = Calls().open(dir.PathOf(kBooksIdentityFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return {};
  char buffer[64];
  struct stat st {};
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kIdentityHead.size() + kIdentityDigits + 1))
    n = Calls().pread(fd, buffer, sizeof buffer, 0);
  Calls().close(fd);
  const std::size_t size = kIdentityHead.size() + kIdentityDigits + 1;
  if (n != static_cast<ssize_t>(size)) return {};
  const std::string_view text(buffer, size);
  const std::string_view digits = text.substr(kIdentityHead.size(), kIdentityDigits);
  if (!text.starts_with(kIdentityHead) || text.back() != '\n' ||
      !std::all_of(digits.begin(), digits.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); }))
    return {};
  return std::string(digits);
}

// A new identity, written aside and renamed into place: a kill leaves the old one or the new one.
FileError WriteIdentity(const DataDirectory& dir, std::string& id) {
  unsigned char random[kIdentityDigits / 2];
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {std::string("Kennung der Bücher: "_cp) + ErrorReason(errno)};
    got += static_cast<std::size_t>(n);
  }
  id = HashHex(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  const std::string line = std::string(kIdentityHead) + id + "\n";
  const std::string name(kBooksIdentityFileName);
  const auto temp = dir.PathOf(name + ".neu");
  Calls().unlink(temp.c_str());
  const int fd = Calls().open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed(StepKind::Write, name, errno);
  const AsideResult written = WriteAsideAndRename(fd, temp, dir.PathOf(name), line);
  if (written.step == AsideResult::Step::FolderSync) return written ? Failed(StepKind::DirectorySync, {}, written.error) : FileError{};
  return Failed(StepKind::Write, name, written.error);
}

bool FolderIdentity(const DataDirectory& dir, BooksIdentity& books) {
  struct stat st {};
  if (::stat(dir.Root().c_str(), &st) != 0) return false;
  books.device = static_cast<std::uint64_t>(st.st_dev);
  books.inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

// Every byte of a region is its old byte, or one an operation of the batch writes there, or a zero
// of a cut file extended again: what any part of the batch, torn writes included, can leave.
bool OnlyBatchBytes(const IntentFile& intent, const FileBefore& before, const FileBefore::Region& region,
                    std::string_view now) {
  bool cuts = false;
  for (const auto& op : intent.operations)
    if (op.file == before.file && op.kind != OperationKind::Write) cuts = true;
  if (now.size() < region.bytes.size() && !cuts) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const char byte = now[i];
    if (byte == region.bytes[i] || (cuts && byte == '\0')) continue;
    const std::int64_t pos = region.offset + static_cast<std::int64_t>(i);
    const bool written = std::any_of(intent.operations.begin(), intent.operations.end(), [&](const BatchOperation& op) {
      return op.file == before.file && op.kind == OperationKind::Write && pos >= op.offset &&
             pos < op.offset + static_cast<std::int64_t>(op.bytes.size()) &&
             op.bytes[static_cast<std::size_t>(pos - op.offset)] == byte;
    });
    if (!written) return false;
  }
  return true;
}

// The files hold what this batch can have left in them: every region its bytes before or after (or,
// cut off in the middle of a write, a mixture of the two), every file moved aside where the batch put
// it and unchanged. Otherwise the name of the first file that does not.
std::optional<std::string> FilesOfTheBatch(const DataDirectory& dir, const IntentFile& intent) {
  for (const auto& before : intent.files) {
    if (before.heldAside) {
      // In the holding folder once moved (what the data directory then has under its name the batch
      // made afresh), in the data directory until then; held files go only after the intent file.
      const bool moved = HeldPresent(dir, before.file);
      const DataDirectory folder = moved ? DataDirectory(dir.PathOf(kHoldingFolderName)) : dir;
      FileHash hash;
      if (HashFile(folder, before.file, hash) || hash.size != before.size || hash.hash != before.hash) return before.file;
      continue;
    }
    if (before.regions.empty()) continue;
    std::optional<RecordFile> handle;
    if (RecordFile::OpenExisting(dir, before.file, handle) || !handle) return before.file;
    const std::int64_t size = handle->Size();
    for (const auto& region : before.regions) {
      const std::int64_t end = std::min(size, region.offset + static_cast<std::int64_t>(region.bytes.size()));
      std::string now;
      if (end > region.offset && handle->ReadExactly(region.offset, static_cast<std::size_t>(end - region.offset), now))
        return before.file;
      const std::string hash = Sha256Of(now);
      if (hash != region.oldHash && hash != region.newHash && !OnlyBatchBytes(intent, before, region, now))
        return before.file;
    }
  }
  return std::nullopt;
}

// The removal of a file the batch holds aside: a rename into the holding folder. Run again, it finds
// the file there already; a file of the same name in the data directory is then one a later operation
// of the batch made, which goes again before that operation makes it afresh.
FileError MoveAside(const DataDirectory& dir, std::string_view file, bool madeAfresh) {
  if (FileError error = MakeHoldingFolder(dir)) return error;
  const auto held = HeldPath(dir, file);
  if (HeldPresent(dir, file)) {
    if (Calls().unlink(dir.PathOf(file).c_str()) != 0 && errno != ENOENT) return Failed(StepKind::Remove, file, errno);
    return {};
  }
  if (Calls().rename(dir.PathOf(file).c_str(), held.c_str()) != 0) {
    if (errno == ENOENT) return {};
    return Failed(StepKind::Remove, file, errno);
  }
  // A file the batch makes afresh under the old name must never reach the disk while the moved one
  // has not, or a power cut would lose the old bytes: both names go to the disk first. A name the batch
  // does not use again is flushed with the others at the batch's end.
  if (!madeAfresh) return {};
  if (FileError error = SyncFolder(dir.PathOf(kHoldingFolderName))) return error;
  return SyncDirectory(dir);
}

}  // namespace

// The operations of the intent file, from the first on. Run on files that hold what they held before, or
// what any part of an earlier run left, they end in the same bytes: every write lays down its bytes
// again, every cut and removal happens again, and what none of them touches was never changed.
FileError WriteBatch::CarryOut(const DataDirectory& dir, const IntentFile& intent) {
  std::optional<RecordFile> handle;
  std::string current;
  auto finishFile = [&]() -> FileError {
    if (!handle) return {};
    FileError error = handle->Sync();
    handle.reset();
    if (error) error.message += " (" + current + ")";
    return error;
  };
  bool firstOfFile = false;
  for (const auto& op : intent.operations) {
    firstOfFile = op.file != current;
    if (op.file != current) {
      if (FileError error = finishFile()) return error;
      current = op.file;
    }
    if (op.kind == OperationKind::Remove) {
      handle.reset();
      const FileBefore* before = BeforeOf(intent, op.file);
      if (firstOfFile && before && before->heldAside) {
        const bool madeAfresh = std::any_of(&op + 1, intent.operations.data() + intent.operations.size(),
                                            [&](const BatchOperation& later) { return later.file == op.file; });
        if (FileError error = MoveAside(dir, op.file, madeAfresh)) return error;
        continue;
      }
      if (Calls().unlink(dir.PathOf(op.file).c_str()) != 0 && errno != ENOENT) return Failed(StepKind::Remove, op.file, errno);
      continue;
    }
    if (!handle) {
      FileError error;
      handle = RecordFile::Open(dir, op.file, 1, &error);
      if (!handle) return error;
    }
    FileError error = op.kind == OperationKind::Write ? handle->WriteAt(op.offset, op.bytes) : handle->Resize(op.offset);
    if (error) return {error.message + " (" + op.file + ")"};
  }
  if (FileError error = finishFile()) return error;
  if (HoldsAside(intent))
    if (FileError error = SyncFolder(dir.PathOf(kHoldingFolderName))) return error;
  return ChangesEntries(intent) ? SyncDirectory(dir) : FileError{};
}

// Every file back to what it held before the batch, the last touched first. Goes on past a file that
// fails, so that as much as possible is right; the first failure is the answer.
namespace {

// True when the file holds what it held before the batch: a file the batch never got to (its first
// operation was refused) is left alone, so that one that cannot be written does not fail the put-back.
bool HoldsAlready(const DataDirectory& dir, const FileBefore& before) {
  std::optional<RecordFile> handle;
  if (RecordFile::OpenExisting(dir, before.file, handle) || !handle || handle->Size() != before.size) return false;
  for (const auto& region : before.regions) {
    std::string bytes;
    if (handle->ReadExactly(region.offset, region.bytes.size(), bytes) || bytes != region.bytes) return false;
  }
  return true;
}

}  // namespace

FileError WriteBatch::PutBack(const DataDirectory& dir, const IntentFile& intent) {
  FileError first;
  auto note = [&](FileError error) {
    if (!first) first = std::move(error);
  };
  for (auto it = intent.files.rbegin(); it != intent.files.rend(); ++it) {
    if (!it->existed) {
      if (Calls().unlink(dir.PathOf(it->file).c_str()) != 0 && errno != ENOENT) note(Failed(StepKind::PutBack, it->file, errno));
      continue;
    }
    if (it->heldAside) {
      // Back from the holding folder over whatever the batch made afresh; a file that is not there was
      // never moved and holds what it held.
      const auto held = HeldPath(dir, it->file);
      if (HeldPresent(dir, it->file)) {
        if (Calls().rename(held.c_str(), dir.PathOf(it->file).c_str()) != 0) note(Failed(StepKind::PutBack, it->file, errno));
      } else if (!Present(dir.PathOf(it->file))) {
        note(Failed(StepKind::PutBack, it->file, ENOENT));
      }
      continue;
    }
    if (HoldsAlready(dir, *it)) {
      // Flushed all the same: after a flush of the batch that failed, the old bytes may be in memory only.
      std::optional<RecordFile> held;
      FileError error = RecordFile::OpenExisting(dir, it->file, held);
      if (!error && held) error = held->Sync();
      if (error) note({error.message + " (" + it->file + ")"});
      continue;
    }
    FileError error;
    auto handle = RecordFile::Open(dir, it->file, 1, &error);
    if (!handle) {
      note(error);
      continue;
    }
    // Cut first: on a full disk the blocks a batch added are what makes room.
    error = handle->Resize(it->size);
    for (const auto& region : it->regions)
      if (!error) error = handle->WriteAt(region.offset, region.bytes);
    if (!error) error = handle->Sync();
    if (error) note({error.message + " (" + it->file + ")"});
  }
  if (HoldsAside(intent) && Present(dir.PathOf(kHoldingFolderName)))
    if (FileError error = SyncFolder(dir.PathOf(kHoldingFolderName))) note(error);
  if (FileError error = SyncDirectory(dir)) note(error);
  return first;
}

FileError WriteBatch::Prepare(IntentFile& intent) const {
  std::vector<std::string> order;
  for (const auto& op : operations_)
    if (std::find(order.begin(), order.end(), op.file) == order.end()) order.push_back(op.file);
  for (const auto& file : order) {
    std::optional<RecordFile> handle;
    if (FileError error = RecordFile::OpenExisting(dir_, file, handle)) return error;
    FileBefore& before = intent.files.emplace_back();
    before.file = file;
    before.existed = handle.has_value();
    before.size = handle ? handle->Size() : 0;
    for (const auto& op : operations_)
      if (op.file == file) intent.operations.push_back(op);
    // Removed first, the file is moved aside whole: the intent file keeps its length and hash only.
    const auto first = std::find_if(operations_.begin(), operations_.end(), [&](const BatchOperation& op) { return op.file == file; });
    if (before.existed && first->kind == OperationKind::Remove) {
      before.heldAside = true;
      const auto known = std::find_if(known_.begin(), known_.end(), [&](const KnownRemoval& k) { return k.file == file; });
      FileHash hash;
      if (known != known_.end() && known->hash.size == before.size) {
        hash = known->hash;
        before.keptIn = known->keptIn;
      } else if (FileError error = HashFile(dir_, file, hash)) {
        return error;
      }
      before.hash = hash.hash;
      continue;
    }
    for (const auto& [from, to] : RegionsChanged(operations_, file, before.size)) {
      FileBefore::Region& region = before.regions.emplace_back();
      region.offset = from;
      if (FileError error = handle->ReadExactly(from, static_cast<std::size_t>(to - from), region.bytes))
        return {error.message + " (" + file + ")"};
      region.oldHash = Sha256Of(region.bytes);
      region.newHash = Sha256Of(RegionAfter(operations_, file, before.size, region));
    }
  }
  return {};
}

FileError WriteBatch::AddChangeLogEntry(IntentFile& intent) const {
  std::optional<RecordFile> log;
  if (FileError error = RecordFile::OpenExisting(dir_, kChangeLogFileName, log)) return error;
  const std::int64_t size = log ? log->Size() : 0;
  std::string tail;
  const auto tailSize = static_cast<std::int64_t>(kChangeLogTailBytes);
  if (size > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, size - tailSize);
    if (FileError error = log->ReadExactly(from, static_cast<std::size_t>(size - from), tail))
      return {error.message + " (" + std::string(kChangeLogFileName) + ")"};
  }
  ChangeLogTail last = ReadChangeLogTail(tail, size == 0);
  const std::string now = system_ ? system_->LocalDateTime() : LocalDateTimeNow();
  const std::string date = now.substr(0, 10);
  const std::string time = now.size() > 11 ? now.substr(11) : std::string();
  std::string bytes;
  if (size == 0) {
    // Books without a log (from elsewhere, or the log was deleted): the new log begins with what every
    // data file holds, so that its replay gives the books and the check can prove them from here on.
    ChangeLogEntry baseline;
    baseline.number = 1;
    baseline.previous = std::string(kChainStart);
    baseline.date = date;
    baseline.time = time;
    baseline.action = std::string(kBaselineAction);
    for (const std::string& file : DataFileNames(dir_)) {
      ChangeLogWrite& write = baseline.writes.emplace_back();
      write.file = file;
      if (FileError error = ReadWholeFile(dir_, file, write.after)) return error;
    }
    if (!baseline.writes.empty()) {
      bytes = EncodeChangeLogEntry(baseline);
      last = {1, baseline.seal};
    }
  }
  ChangeLogEntry entry;
  entry.number = last.lastNumber + 1;
  entry.previous = last.lastSeal;
  entry.date = date;
  entry.time = time;
  entry.action = action_.empty() ? "SCHREIBEN" : action_;
  entry.writes = ChangeLogWritesOf(intent);
  // A file moved aside with no archive holding it keeps its bytes in the log: the intent file has
  // only its hash, so they are read here, from the file that is still where it was.
  std::vector<std::string> held;
  for (ChangeLogWrite& w : entry.writes) {
    const FileBefore* before = BeforeOf(intent, w.file);
    if (w.kind != OperationKind::Remove || !w.beforeHash.empty() || !before || !before->heldAside ||
        std::find(held.begin(), held.end(), w.file) != held.end())
      continue;
    held.push_back(w.file);
    if (FileError error = ReadWholeFile(dir_, w.file, w.before)) return error;
  }
  bytes += EncodeChangeLogEntry(entry);

  FileBefore& before = intent.files.emplace_back();
  before.file = kChangeLogFileName;
  before.existed = log.has_value();
  before.size = size;
  intent.operations.push_back({OperationKind::Write, std::string(kChangeLogFileName), size, std::move(bytes)});
  return {};
}


FileError WriteBatch::Apply() {
  SignalsDeferred noInterruption;
  if (operations_.empty() && !logAlone_) return {};
  // What the batch would write was worked out from a read that failed: zero bytes in place of a
  // record must never reach the books.
  if (readError_) {
    FileError error = std::move(readError_);
    Discard();
    return error;
  }
  // A closed year stays as it was closed, whatever dialog got this far in its archive folder; and in a
  // folder the start could not write, no intent file is begun.
  if (const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(dir_)) {
    operations_.clear();
    logAlone_ = false;
    if (!readOnly->archive) return {std::string("Datenordner schreibgeschützt: "_cp) + ErrorReason(readOnly->writeError)};
    return {std::string("Jahresarchiv: nur Anzeigen und Drucken."_cp)};
  }
  IntentFile intent;
  FileError error = Prepare(intent);
  if (!error) error = AddChangeLogEntry(intent);
  operations_.clear();
  known_.clear();
  intent.action = action_.empty() ? "SCHREIBEN" : action_;
  intent.subject = subject_;
  // Everything the batch will touch is read first: a file that cannot be read could not be put back,
  // so the batch is refused before anything is written.
  if (error) return error;

  // An intent file of an earlier batch (whose put-back failed) is finished first. This batch was made
  // from what the files held before that, so it is refused: the user enters it again on sound books.
  switch (Recover(dir_).outcome) {
    case Recovery::None:
    case Recovery::Discarded:
    case Recovery::SetAside: break;
    case Recovery::Completed: return {std::string("Frühere Speicherung erst jetzt abgeschlossen."_cp)};
    case Recovery::PutBack: return {std::string("Frühere Speicherung zurückgenommen."_cp)};
    case Recovery::Failed: return {std::string("Frühere Speicherung nicht abschließbar."_cp), true};
  }

  // The intent file names the books (after any earlier one of theirs is through): a new start makes
  // them new ones. Nothing is touched yet when the identity cannot be written.
  intent.books.id = ReadIdentity(dir_);
  if (renewIdentity_ || intent.books.id.empty())
    if ((error = WriteIdentity(dir_, intent.books.id))) return error;
  if (!FolderIdentity(dir_, intent.books)) return {std::string(kIntentFileName) + ": " + ErrorReason(errno)};

  if ((error = WriteIntentFile(dir_, EncodeIntentFile(intent))) || (error = SyncDirectory(dir_))) {
    // No data file was touched; but a whole intent file that stays would be carried out at the next start.
    if (RemoveIntentFile(dir_)) error.dataUncertain = true;
    return error;
  }
  if ((error = CarryOut(dir_, intent))) {
    // Either the files hold again what they held, or the intent file stays for the next start.
    if (PutBack(dir_, intent) || RemoveIntentFile(dir_)) error.dataUncertain = true;
    return error;
  }
  // The batch is stored. An intent file that could not be removed is carried out once more at the
  // next start, which changes nothing. The files it removed go only once the intent file has gone: until
  // then a put-back may need them, and what stays in the holding folder goes at the next start.
  if (!RemoveIntentFile(dir_)) DropHeldFiles(dir_, intent);
  return {};
}

namespace {

// A whole intent file that must not be carried out goes under a name of its own, the held files of its
// batch beside it, so that nothing of it is lost and the next start does not find it again.
FileError SetAside(const DataDirectory& dir, std::string& newName) {
  const std::string base = std::string(kIntentFileName) + ".fremd";
  for (int n = 1; n < 1000; ++n) {
    const std::string suffix = n == 1 ? std::string() : std::to_string(n);
    const std::string heldName = std::string(kHoldingFolderName) + ".fremd" + suffix;
    if (Present(dir.PathOf(base + suffix)) || Present(dir.PathOf(heldName))) continue;
    newName = base + suffix;
    const auto holding = dir.PathOf(kHoldingFolderName);
    std::error_code ec;
    if (Present(holding) && !std::filesystem::is_empty(holding, ec) && Calls().rename(holding.c_str(), dir.PathOf(heldName).c_str()) != 0)
      return Failed(StepKind::IntentFileRemove, kHoldingFolderName, errno);
    if (Calls().rename(dir.PathOf(kIntentFileName).c_str(), dir.PathOf(newName).c_str()) != 0)
      return Failed(StepKind::IntentFileRemove, kIntentFileName, errno);
    return SyncDirectory(dir);
  }
  return Failed(StepKind::IntentFileRemove, kIntentFileName, EEXIST);
}

// The intent file, read no further than its head says and never beyond what the largest batch writes.
enum class IntentFileRead { Read, Missing, TooLarge };
IntentFileRead ReadIntentFile(const DataDirectory& dir, std::string& bytes, FileError& error) {
  const int fd = Calls().open(dir.PathOf(kIntentFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  const std::string name(kIntentFileName);
  if (fd < 0) {
    if (errno == ENOENT) return IntentFileRead::Missing;
    error = {errno == ELOOP ? std::string("Keine gewöhnliche Datei: "_cp) + name : name + ": " + ErrorReason(errno)};
    return IntentFileRead::Read;
  }
  struct stat st {};
  IntentFileRead result = IntentFileRead::Read;
  if (::fstat(fd, &st) != 0) {
    error = {name + ": " + ErrorReason(errno)};
  } else if (!S_ISREG(st.st_mode)) {
    error = {std::string("Keine gewöhnliche Datei: "_cp) + name};
  } else if (static_cast<std::uint64_t>(st.st_size) > kLargestIntentFile) {
    result = IntentFileRead::TooLarge;
  } else {
    // A head that states more than the file holds is a torn file; one that states more than any batch
    // writes is none of this program's.
    std::size_t want = static_cast<std::size_t>(st.st_size);
    char head[kIntentFileHeadBytes];
    if (want >= kIntentFileHeadBytes && Calls().pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)) {
      const std::optional<std::uint64_t> stated = IntentFileSizeStated(std::string_view(head, sizeof head));
      if (stated && *stated > kLargestIntentFile) result = IntentFileRead::TooLarge;
      else if (stated) want = static_cast<std::size_t>(std::min<std::uint64_t>(*stated, want));
    }
    if (result == IntentFileRead::Read) {
      bytes.resize(want);
      std::size_t done = 0;
      while (done < want) {
        const ssize_t n = Calls().pread(fd, bytes.data() + done, want - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          error = {name + ": " + ErrorReason(n < 0 ? errno : EIO)};
          break;
        }
        done += static_cast<std::size_t>(n);
      }
      // What lies beyond the stated size was never written by a batch: the file is no whole one.
      if (want < static_cast<std::size_t>(st.st_size)) bytes.clear();
    }
  }
  Calls().close(fd);
  return result;
}

}  // namespace

WriteBatch::RecoveryResult WriteBatch::Recover(const DataDirectory& dir) {
  SignalsDeferred noInterruption;
  std::string bytes;
  FileError readError;
  switch (ReadIntentFile(dir, bytes, readError)) {
    case IntentFileRead::Missing: EmptyHoldingFolder(dir); return {};
    case IntentFileRead::TooLarge: return {Recovery::Failed, {std::string(kIntentFileName) + std::string(" zu groß"_cp)}};
    case IntentFileRead::Read: break;
  }
  if (readError) return {Recovery::Failed, readError};
  bool sealed = false;
  const std::optional<IntentFile> intent = DecodeIntentFile(bytes, &sealed);
  if (!intent && !sealed) {
    if (FileError error = RemoveIntentFile(dir)) return {Recovery::Failed, error};
    EmptyHoldingFolder(dir);
    return {Recovery::Discarded, {}};
  }
  // Only a batch of these very books, over files that hold what it can have left, is carried out.
  std::string reason;
  if (!intent) {
    reason = std::string("nicht lesbar");
  } else {
    BooksIdentity here;
    here.id = ReadIdentity(dir);
    if (here.id.empty() || !FolderIdentity(dir, here) || here != intent->books)
      reason = std::string("gehört nicht zu diesen Büchern"_cp);
    else if (const std::optional<std::string> file = FilesOfTheBatch(dir, *intent))
      reason = *file + " passt nicht dazu";
  }
  if (!reason.empty()) {
    RecoveryResult result{Recovery::SetAside, {}};
    if (FileError error = SetAside(dir, result.setAsideAs)) return {Recovery::Failed, error};
    result.reason = reason;
    return result;
  }
  RecoveryResult result;
  result.action = intent->action;
  result.subject = intent->subject;
  FileError redo = CarryOut(dir, *intent);
  if (!redo) {
    // One that stays is only carried out again.
    if (!RemoveIntentFile(dir)) DropHeldFiles(dir, *intent);
    result.outcome = Recovery::Completed;
    return result;
  }
  // A batch that cannot be carried out (the disk is still full) is undone: that mostly gives room back.
  if (!PutBack(dir, *intent) && !RemoveIntentFile(dir)) {
    result.outcome = Recovery::PutBack;
    return result;
  }
  redo.dataUncertain = true;
  result.outcome = Recovery::Failed;
  result.error = redo;
  return result;
}

namespace {

// The action of an intent file as the start names it: the subject of the sentence, and what the user
// does again when it was dropped.
struct ActionWords {
  std::string_view action;  // the change log's name; a name that begins so (the cash count's) counts
  std::string_view subject;
  std::string_view again;
};
constexpr ActionWords kActionWords[] = {
    {"BUCHUNG ÄNDERN", "Die unterbrochene Buchungsänderung", "bitte neu eingeben"},
    {"BUCHUNGSTEXT ÄNDERN", "Die unterbrochene Änderung des Buchungstextes", "bitte neu eingeben"},
    {"BUCHUNGSTEXT NEU", "Der unterbrochene neue Buchungstext", "bitte neu eingeben"},
    {"BUCHUNG", "Die unterbrochene Buchung", "bitte neu eingeben"},
    {"KASSE NEUTRAL EINZAHLUNG", "Die unterbrochene Einzahlung", "bitte neu eingeben"},
    {"KASSE NEUTRAL AUSZAHLUNG", "Die unterbrochene Auszahlung", "bitte neu eingeben"},
    {"KASSENSTURZ", "Der unterbrochene Kassensturz", "bitte neu eingeben"},
    {"KONTO ANLEGEN", "Das unterbrochene Anlegen des Kontos", "bitte neu eingeben"},
    {"MWST-SATZ", "Die unterbrochene Änderung der MwSt.-Sätze", "bitte neu eingeben"},
    {"FIRMENDATEN", "Die unterbrochene Änderung der Firmendaten", "bitte neu eingeben"},
    {"NEUSTART", "Der unterbrochene Neustart", "bitte neu starten"},
    {"MONATSABSCHLUSS", "Der unterbrochene Monatsabschluss", "bitte noch einmal abschließen"},
    {"JAHRESABSCHLUSS", "Der unterbrochene Jahresabschluss", "bitte noch einmal abschließen"},
};

}  // namespace

std::string WriteBatch::RecoveryReport(const RecoveryResult& result) {
  if (result.outcome == Recovery::SetAside)
    return std::string(kIntentFileName) + " " + result.reason + std::string(": nicht ausgeführt, abgelegt als "_cp) + result.setAsideAs +
           ".";
  if (result.outcome != Recovery::Completed && result.outcome != Recovery::PutBack) return {};
  std::string subject = "Die unterbrochene Speicherung";
  std::string again = "bitte neu eingeben";
  for (const ActionWords& words : kActionWords) {
    const std::string action = Cp437FromUtf8(words.action);
    if (result.action == action || (words.action == "KASSENSTURZ" && result.action.starts_with(action))) {
      subject = Cp437FromUtf8(words.subject);
      again = Cp437FromUtf8(words.again);
      break;
    }
  }
  if (result.subject > 0) subject += " Nr. " + std::to_string(result.subject);
  return result.outcome == Recovery::Completed ? subject + std::string(" wurde vervollständigt."_cp)
                                               : subject + " wurde verworfen; " + again + ".";
}

bool WriteBatch::EnsureBooksIdentity(const DataDirectory& dir) {
  if (!ReadIdentity(dir).empty()) return true;
  std::string id;
  return !WriteIdentity(dir, id);
}

}  // namespace talkas

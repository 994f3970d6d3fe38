#include "datafiles/write_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "datafiles/change_log.h"
#include "datafiles/year_archive.h"
#include "platform/cp437.h"
#include "platform/file_calls.h"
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

void WriteBatch::RemoveFile(std::string_view file) {
  operations_.push_back({OperationKind::Remove, std::string(file), 0, {}});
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
    FileBytes(file, bytes);
    std::string record(static_cast<std::size_t>(recordLength), '\0');
    if (recordNumber >= 1 && start < static_cast<std::int64_t>(bytes.size()))
      bytes.copy(record.data(), record.size(), static_cast<std::size_t>(start));
    return record;
  }
  // The usual case reads the one record from the file and lays the pending writes over it.
  std::string record = ReadRecordOf(dir_, file, recordLength, recordNumber);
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

using StepKind = WriteBatch::StepKind;


WriteBatch::StepHook& Hook() {
  static WriteBatch::StepHook hook;
  return hook;
}

WriteBatch::StepFault Before(StepKind kind, std::string_view file, std::size_t bytes = 0) {
  const auto& hook = Hook();
  if (!hook) return {};
  return hook({kind, file, bytes});
}

// The message of a failed step, in the words the screen shows for it.
FileError Failed(StepKind kind, std::string_view file, int error) {
  const std::string name(file);
  switch (kind) {
    case StepKind::JournalWrite:
    case StepKind::Write: return {"Schreibfehler: " + ErrorReason(error) + " (" + name + ")"};
    case StepKind::Cut: return {std::string("Kann nicht kürzen: "_cp) + ErrorReason(error) + " (" + name + ")"};
    case StepKind::JournalRemove:
    case StepKind::Remove: return {"Kann nicht entfernen: " + name + ": " + ErrorReason(error)};
    case StepKind::JournalSync:
    case StepKind::FileSync: return {"Kann nicht sichern: " + ErrorReason(error) + " (" + name + ")"};
    case StepKind::DirectorySync: return {"Kann nicht sichern: " + ErrorReason(error) + " (Datenverzeichnis)"};
    case StepKind::PutBack: return {std::string("Kann nicht zurückschreiben: "_cp) + name + ": " + ErrorReason(error)};
  }
  return {ErrorReason(error)};
}

FileError SyncDirectory(const DataDirectory& dir) {
  if (const auto fault = Before(StepKind::DirectorySync, {}); fault.error) return Failed(StepKind::DirectorySync, {}, fault.error);
  const int fd = Calls().open(dir.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return Failed(StepKind::DirectorySync, {}, errno);
  int result = 0;
  while ((result = Calls().fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = errno;
  Calls().close(fd);
  return result == 0 ? FileError{} : Failed(StepKind::DirectorySync, {}, error);
}

// The intent file is written afresh under its fixed name: never through a link or into a FIFO that
// someone put in its place.
FileError WriteJournalFile(const DataDirectory& dir, const std::string& bytes) {
  const auto fault = Before(StepKind::JournalWrite, kJournalFileName, bytes.size());
  const auto path = dir.PathOf(kJournalFileName);
  const std::string name(kJournalFileName);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {std::string("Keine gewöhnliche Datei: "_cp) + name};
  const int fd = Calls().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ELOOP ? FileError{std::string("Keine gewöhnliche Datei: "_cp) + name} : Failed(StepKind::JournalWrite, name, errno);
  FileError error;
  const std::size_t size = fault.error ? std::min(fault.keepBytes, bytes.size()) : bytes.size();
  std::size_t done = 0;
  while (done < size && !error) {
    const ssize_t n = Calls().write(fd, bytes.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = Failed(StepKind::JournalWrite, name, n < 0 ? errno : ENOSPC);
    else done += static_cast<std::size_t>(n);
  }
  if (!error && fault.error) error = Failed(StepKind::JournalWrite, name, fault.error);
  if (!error) {
    if (const auto syncFault = Before(StepKind::JournalSync, name); syncFault.error) {
      error = Failed(StepKind::JournalSync, name, syncFault.error);
    } else {
      int result = 0;
      while ((result = Calls().fsync(fd)) != 0 && errno == EINTR) {
      }
      if (result != 0) error = Failed(StepKind::JournalSync, name, errno);
    }
  }
  Calls().close(fd);
  return error;
}

FileError RemoveJournal(const DataDirectory& dir) {
  if (const auto fault = Before(StepKind::JournalRemove, kJournalFileName); fault.error)
    return Failed(StepKind::JournalRemove, kJournalFileName, fault.error);
  if (Calls().unlink(dir.PathOf(kJournalFileName).c_str()) != 0 && errno != ENOENT)
    return Failed(StepKind::JournalRemove, kJournalFileName, errno);
  return SyncDirectory(dir);
}

bool ChangesEntries(const Journal& journal) {
  return std::any_of(journal.files.begin(), journal.files.end(), [](const FileBefore& f) { return !f.existed; }) ||
         std::any_of(journal.operations.begin(), journal.operations.end(),
                     [](const BatchOperation& op) { return op.kind == OperationKind::Remove; });
}

}  // namespace

// The operations of the journal, from the first on. Run on files that hold what they held before, or
// what any part of an earlier run left, they end in the same bytes: every write lays down its bytes
// again, every cut and removal happens again, and what none of them touches was never changed.
FileError WriteBatch::CarryOut(const DataDirectory& dir, const Journal& journal) {
  std::optional<RecordFile> handle;
  std::string current;
  auto finishFile = [&]() -> FileError {
    if (!handle) return {};
    if (const auto fault = Before(StepKind::FileSync, current); fault.error) return Failed(StepKind::FileSync, current, fault.error);
    FileError error = handle->Sync();
    handle.reset();
    if (error) error.message += " (" + current + ")";
    return error;
  };
  for (const auto& op : journal.operations) {
    if (op.file != current) {
      if (FileError error = finishFile()) return error;
      current = op.file;
    }
    if (op.kind == OperationKind::Remove) {
      handle.reset();
      if (const auto fault = Before(StepKind::Remove, op.file); fault.error) return Failed(StepKind::Remove, op.file, fault.error);
      if (Calls().unlink(dir.PathOf(op.file).c_str()) != 0 && errno != ENOENT) return Failed(StepKind::Remove, op.file, errno);
      continue;
    }
    const StepKind kind = op.kind == OperationKind::Write ? StepKind::Write : StepKind::Cut;
    const auto fault = Before(kind, op.file, op.bytes.size());
    if (!handle) {
      FileError error;
      handle = RecordFile::Open(dir, op.file, 1, &error);
      if (!handle) return error;
    }
    if (fault.error) {
      if (kind == StepKind::Write && fault.keepBytes > 0)
        handle->WriteAt(op.offset, std::string_view(op.bytes).substr(0, std::min(fault.keepBytes, op.bytes.size())));
      return Failed(kind, op.file, fault.error);
    }
    FileError error = kind == StepKind::Write ? handle->WriteAt(op.offset, op.bytes) : handle->Resize(op.offset);
    if (error) return {error.message + " (" + op.file + ")"};
  }
  if (FileError error = finishFile()) return error;
  return ChangesEntries(journal) ? SyncDirectory(dir) : FileError{};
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

FileError WriteBatch::PutBack(const DataDirectory& dir, const Journal& journal) {
  FileError first;
  auto note = [&](FileError error) {
    if (!first) first = std::move(error);
  };
  for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
    if (const auto fault = Before(StepKind::PutBack, it->file); fault.error) {
      note(Failed(StepKind::PutBack, it->file, fault.error));
      continue;
    }
    if (!it->existed) {
      if (Calls().unlink(dir.PathOf(it->file).c_str()) != 0 && errno != ENOENT) note(Failed(StepKind::PutBack, it->file, errno));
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
    if (!error) {
      if (const auto fault = Before(StepKind::FileSync, it->file); fault.error)
        error = Failed(StepKind::FileSync, it->file, fault.error);
      else
        error = handle->Sync();
    }
    if (error) note({error.message + " (" + it->file + ")"});
  }
  if (FileError error = SyncDirectory(dir)) note(error);
  return first;
}

FileError WriteBatch::Prepare(Journal& journal) const {
  std::vector<std::string> order;
  for (const auto& op : operations_)
    if (std::find(order.begin(), order.end(), op.file) == order.end()) order.push_back(op.file);
  for (const auto& file : order) {
    std::optional<RecordFile> handle;
    if (FileError error = RecordFile::OpenExisting(dir_, file, handle)) return error;
    FileBefore& before = journal.files.emplace_back();
    before.file = file;
    before.existed = handle.has_value();
    before.size = handle ? handle->Size() : 0;
    for (const auto& [from, to] : RegionsChanged(operations_, file, before.size)) {
      FileBefore::Region& region = before.regions.emplace_back();
      region.offset = from;
      if (FileError error = handle->ReadExactly(from, static_cast<std::size_t>(to - from), region.bytes))
        return {error.message + " (" + file + ")"};
    }
    for (const auto& op : operations_)
      if (op.file == file) journal.operations.push_back(op);
  }
  return {};
}

FileError WriteBatch::AddChangeLogEntry(Journal& journal) const {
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
  entry.writes = ChangeLogWritesOf(journal);
  bytes += EncodeChangeLogEntry(entry);

  FileBefore& before = journal.files.emplace_back();
  before.file = kChangeLogFileName;
  before.existed = log.has_value();
  before.size = size;
  journal.operations.push_back({OperationKind::Write, std::string(kChangeLogFileName), size, std::move(bytes)});
  return {};
}

void WriteBatch::SetStepHookForTests(StepHook hook) { Hook() = std::move(hook); }

FileError WriteBatch::Apply() {
  SignalsDeferred noInterruption;
  if (operations_.empty() && !logAlone_) return {};
  // A closed year stays as it was closed, whatever dialog got this far in its archive folder.
  if (FindArchiveMark(dir_)) {
    operations_.clear();
    logAlone_ = false;
    return {std::string("Jahresarchiv: nur Anzeigen und Drucken."_cp)};
  }
  Journal journal;
  FileError error = Prepare(journal);
  if (!error) error = AddChangeLogEntry(journal);
  operations_.clear();
  // Everything the batch will touch is read first: a file that cannot be read could not be put back,
  // so the batch is refused before anything is written.
  if (error) return error;

  // An intent file of an earlier batch (whose put-back failed) is finished first. This batch was made
  // from what the files held before that, so it is refused: the user enters it again on sound books.
  switch (Recover(dir_).outcome) {
    case Recovery::None:
    case Recovery::Discarded: break;
    case Recovery::Completed: return {std::string("Frühere Speicherung erst jetzt abgeschlossen."_cp)};
    case Recovery::PutBack: return {std::string("Frühere Speicherung zurückgenommen."_cp)};
    case Recovery::Failed: return {std::string("Frühere Speicherung nicht abschließbar."_cp), true};
  }

  if ((error = WriteJournalFile(dir_, EncodeJournal(journal))) || (error = SyncDirectory(dir_))) {
    // No data file was touched; but a whole intent file that stays would be carried out at the next start.
    if (RemoveJournal(dir_)) error.dataUncertain = true;
    return error;
  }
  if ((error = CarryOut(dir_, journal))) {
    // Either the files hold again what they held, or the intent file stays for the next start.
    if (PutBack(dir_, journal) || RemoveJournal(dir_)) error.dataUncertain = true;
    return error;
  }
  // The batch is stored. An intent file that could not be removed is carried out once more at the
  // next start, which changes nothing.
  RemoveJournal(dir_);
  return {};
}

WriteBatch::RecoveryResult WriteBatch::Recover(const DataDirectory& dir) {
  SignalsDeferred noInterruption;
  struct stat st {};
  if (::lstat(dir.PathOf(kJournalFileName).c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return {Recovery::Failed, {std::string(kJournalFileName) + ": " + ErrorReason(errno)}};
  }
  std::string bytes;
  if (FileError error = ReadWholeFile(dir, kJournalFileName, bytes)) return {Recovery::Failed, error};
  const std::optional<Journal> journal = DecodeJournal(bytes);
  if (!journal) {
    if (FileError error = RemoveJournal(dir)) return {Recovery::Failed, error};
    return {Recovery::Discarded, {}};
  }
  FileError redo = CarryOut(dir, *journal);
  if (!redo) {
    RemoveJournal(dir);  // one that stays is only carried out again
    return {Recovery::Completed, {}};
  }
  // A batch that cannot be carried out (the disk is still full) is undone: that mostly gives room back.
  if (!PutBack(dir, *journal) && !RemoveJournal(dir)) return {Recovery::PutBack, {}};
  redo.dataUncertain = true;
  return {Recovery::Failed, redo};
}

}  // namespace talkas

#include "datafiles/write_batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/signals.h"

namespace talkas {

void WriteBatch::WriteRecord(std::string_view file, int recordLength, int recordNumber, std::string_view bytes) {
  std::string record(bytes.substr(0, static_cast<std::size_t>(recordLength)));
  record.resize(static_cast<std::size_t>(recordLength), '\0');
  WriteBytes(file, static_cast<std::int64_t>(recordNumber - 1) * recordLength, record);
}

void WriteBatch::WriteBytes(std::string_view file, std::int64_t offset, std::string_view bytes) {
  operations_.push_back({Kind::Write, std::string(file), offset, std::string(bytes)});
}

void WriteBatch::RemoveFile(std::string_view file) {
  operations_.push_back({Kind::Remove, std::string(file), 0, {}});
}

void WriteBatch::CutFile(std::string_view file, std::int64_t length) {
  operations_.push_back({Kind::Cut, std::string(file), length, {}});
}

bool WriteBatch::OnlyWrites(std::string_view file) const {
  return std::none_of(operations_.begin(), operations_.end(),
                      [&](const Operation& op) { return op.file == file && op.kind != Kind::Write; });
}

bool WriteBatch::RemovedFirst(std::string_view file) const {
  const auto first = std::find_if(operations_.begin(), operations_.end(),
                                  [&](const Operation& op) { return op.file == file; });
  return first != operations_.end() && first->kind == Kind::Remove;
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
      case Kind::Write: Overlay(bytes, op.offset, op.bytes); break;
      case Kind::Cut: bytes.resize(static_cast<std::size_t>(op.offset), '\0'); break;
      case Kind::Remove: bytes.clear(); break;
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
      case Kind::Write: size = std::max<std::int64_t>(size, op.offset + static_cast<std::int64_t>(op.bytes.size())); break;
      case Kind::Cut: size = op.offset; break;
      case Kind::Remove: size = 0; break;
    }
  }
  return static_cast<int>((size + recordLength - 1) / recordLength);
}

namespace {


}  // namespace

bool WriteBatch::PutBack(const DataDirectory& dir, const std::vector<Original>& originals) {
  bool whole = true;
  for (auto it = originals.rbegin(); it != originals.rend(); ++it) {
    const auto path = dir.PathOf(it->file);
    if (it->isLink) {
      if ((::unlink(path.c_str()) != 0 && errno != ENOENT) || ::symlink(it->linkTarget.c_str(), path.c_str()) != 0)
        whole = false;
      continue;
    }
    if (!it->existed) {
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) whole = false;
      continue;
    }
    FileError error;
    auto handle = RecordFile::Open(dir, it->file, 1, &error);
    if (!handle || handle->WriteAt(0, it->bytes) || handle->Resize(static_cast<std::int64_t>(it->bytes.size())))
      whole = false;
  }
  return whole;
}

FileError WriteBatch::Apply() {
  SignalsDeferred noInterruption;
  std::vector<std::string> order;
  for (const auto& op : operations_)
    if (std::find(order.begin(), order.end(), op.file) == order.end()) order.push_back(op.file);

  // Everything the batch will touch is read first: a file that cannot be read could not be put back,
  // so the batch is refused before anything is written.
  std::vector<Original> originals;
  for (const auto& file : order) {
    Original& original = originals.emplace_back();
    original.file = file;
    struct stat st {};
    const auto path = dir_.PathOf(file);
    original.existed = ::lstat(path.c_str(), &st) == 0;
    if (original.existed && S_ISLNK(st.st_mode) && RemovedFirst(file)) {
      // Removing a link never touches what it points to (which may be a folder or nothing at all).
      std::error_code failed;
      original.linkTarget = std::filesystem::read_symlink(path, failed).string();
      if (failed) {
        operations_.clear();
        return {"Kann nicht lesen: " + file + ": " + Cp437FromUtf8(failed.message())};
      }
      original.isLink = true;
      continue;
    }
    if (FileError error = ReadWholeFile(dir_, file, original.bytes)) {
      operations_.clear();
      return error;
    }
  }

  // An operation that fails half-way (a full disk) puts back what the files held, so the action is
  // either stored whole or not at all.
  std::size_t done = 0;   // files wholly changed
  bool changing = false;  // the file in hand has been changed at least in part
  auto fail = [&](FileError error) {
    const auto changedFiles = static_cast<std::ptrdiff_t>(done + (changing ? 1 : 0));
    const std::vector<Original> changed(originals.begin(), originals.begin() + changedFiles);
    if (!PutBack(dir_, changed)) {
      error.dataUncertain = true;
      error.message = std::string("Daten möglicherweise unvollständig: "_cp) + error.message;
    }
    operations_.clear();
    return error;
  };
  for (const auto& file : order) {
    // A file whose first operation fails as a whole (a removal or an open refused) is as it was, and
    // is not put back: it may be one that cannot be written at all.
    changing = false;
    std::optional<RecordFile> handle;
    for (const auto& op : operations_) {
      if (op.file != file) continue;
      if (op.kind == Kind::Remove) {
        handle.reset();
        if (::unlink(dir_.PathOf(file).c_str()) != 0) {
          if (errno != ENOENT) return fail({"Kann nicht entfernen: " + file + ": " + ErrorReason(errno)});
        } else {
          changing = true;
        }
        continue;
      }
      if (!handle) {
        FileError error;
        handle = RecordFile::Open(dir_, file, 1, &error);
        if (!handle) return fail(error);
      }
      changing = true;
      FileError error = op.kind == Kind::Write ? handle->WriteAt(op.offset, op.bytes) : handle->Resize(op.offset);
      if (error) return fail({error.message + " (" + file + ")"});
    }
    ++done;
  }
  operations_.clear();
  return {};
}

}  // namespace talkas

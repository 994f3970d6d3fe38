#include "datafiles/write_batch.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <sys/stat.h>

#include "platform/signals.h"

namespace talkas {

void WriteBatch::WriteRecord(std::string_view file, int recordLength, int recordNumber, std::string_view bytes) {
  std::string record(bytes.substr(0, static_cast<std::size_t>(recordLength)));
  record.resize(static_cast<std::size_t>(recordLength), '\0');
  WriteBytes(file, static_cast<std::int64_t>(recordNumber - 1) * recordLength, record);
}

void WriteBatch::WriteBytes(std::string_view file, std::int64_t offset, std::string_view bytes) {
  writes_.push_back({std::string(file), offset, std::string(bytes)});
}

std::string WriteBatch::ReadRecord(std::string_view file, int recordLength, int recordNumber) const {
  std::string record = ReadRecordOf(dir_, file, recordLength, recordNumber);
  const std::int64_t start = static_cast<std::int64_t>(recordNumber - 1) * recordLength;
  const std::int64_t end = start + recordLength;
  for (const auto& w : writes_) {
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
  for (const auto& w : writes_)
    if (w.file == file) size = std::max<std::int64_t>(size, w.offset + static_cast<std::int64_t>(w.bytes.size()));
  return static_cast<int>((size + recordLength - 1) / recordLength);
}

namespace {

// What a file held before the batch touched it, to put back when a later write fails.
struct Original {
  std::string file;
  bool existed = false;
  std::int64_t size = 0;
  std::vector<std::pair<std::int64_t, std::string>> regions;  // offset, bytes as they were
};

void PutBack(const DataDirectory& dir, const std::vector<Original>& originals) {
  // Last write first, so that bytes written twice in one batch get their first state back.
  for (auto it = originals.rbegin(); it != originals.rend(); ++it) {
    const auto path = dir.PathOf(it->file);
    if (!it->existed) {
      ::unlink(path.c_str());
      continue;
    }
    if (auto handle = RecordFile::Open(dir, it->file, 1)) {
      for (auto r = it->regions.rbegin(); r != it->regions.rend(); ++r) handle->WriteAt(r->first, r->second);
    }
    ::truncate(path.c_str(), static_cast<off_t>(it->size));
  }
}

}  // namespace

FileError WriteBatch::Apply() {
  SignalsDeferred noInterruption;
  std::vector<std::string> order;
  for (const auto& w : writes_)
    if (std::find(order.begin(), order.end(), w.file) == order.end()) order.push_back(w.file);
  // A write that fails half-way (a full disk) puts back what the files held, so the action is either
  // stored whole or not at all.
  std::vector<Original> originals;
  auto fail = [&](FileError error) {
    PutBack(dir_, originals);
    writes_.clear();
    return error;
  };
  for (const auto& file : order) {
    Original& original = originals.emplace_back();
    original.file = file;
    struct stat st {};
    original.existed = ::stat(dir_.PathOf(file).c_str(), &st) == 0;
    original.size = original.existed ? st.st_size : 0;
    FileError error;
    auto handle = RecordFile::Open(dir_, file, 1, &error);
    if (!handle) return fail(error);
    for (const auto& w : writes_) {
      if (w.file != file) continue;
      original.regions.emplace_back(w.offset, handle->ReadAt(w.offset, w.bytes.size(), original.size));
      if (FileError e = handle->WriteAt(w.offset, w.bytes)) return fail({e.message + " (" + file + ")"});
    }
  }
  writes_.clear();
  return {};
}

}  // namespace talkas

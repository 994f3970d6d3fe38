// All record writes of one user action (a booking, a change, a deposit, a closing, a new start) go
// through one write batch. Reads made later in the same action see the pending writes; at the end the
// batch is applied file by file in the order the files were first written, each file opened, written
// and closed before the next. This is the one place that decides durability.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_file.h"

namespace talkas {

class WriteBatch {
 public:
  explicit WriteBatch(const DataDirectory& dir) : dir_(dir) {}

  // Record n (from 1) of a file with the given record length; bytes are cut or zero-padded to it.
  void WriteRecord(std::string_view file, int recordLength, int recordNumber, std::string_view bytes);
  // Raw bytes at an offset (VERW.DAT after a booking writes the first 16 bytes of its record only).
  void WriteBytes(std::string_view file, std::int64_t offset, std::string_view bytes);

  // The record as the file will hold it once the batch is applied.
  std::string ReadRecord(std::string_view file, int recordLength, int recordNumber) const;
  // Records the file will hold once the batch is applied.
  int RecordCount(std::string_view file, int recordLength) const;

  bool Empty() const { return writes_.empty(); }
  // Applies every pending write; on failure the message says what went wrong (CP437, for the screen).
  FileError Apply();
  void Discard() { writes_.clear(); }

  const DataDirectory& Directory() const { return dir_; }

 private:
  struct PendingWrite {
    std::string file;
    std::int64_t offset;
    std::string bytes;
  };
  const DataDirectory& dir_;
  std::vector<PendingWrite> writes_;
};

}  // namespace talkas

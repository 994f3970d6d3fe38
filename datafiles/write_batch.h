// All record writes of one user action (a booking, a change, a deposit, a closing, a new start) go
// through one write batch. Reads made later in the same action see the pending operations; at the end
// the batch is applied file by file in the order the files were first touched, each file opened,
// changed and closed before the next. This is the one place that decides durability.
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
  // The file goes; a later write in the same batch creates it afresh. A missing file is no error. A
  // symbolic link goes as a link (what it points to is not touched) and is what a failure puts back.
  void RemoveFile(std::string_view file);
  // The file is cut to (or zero-extended to) length bytes.
  void CutFile(std::string_view file, std::int64_t length);

  // The record as the file will hold it once the batch is applied (zero bytes beyond the end).
  std::string ReadRecord(std::string_view file, int recordLength, int recordNumber) const;
  // Records the file will hold once the batch is applied.
  int RecordCount(std::string_view file, int recordLength) const;
  // Every byte the file will hold once the batch is applied; an error when the file cannot be read.
  FileError FileBytes(std::string_view file, std::string& bytes) const;

  bool Empty() const { return operations_.empty(); }
  // Applies every pending operation; on failure the message says what went wrong (CP437, for the
  // screen) and what the files held before is put back. Where even that fails, the error says so.
  FileError Apply();
  void Discard() { operations_.clear(); }

  const DataDirectory& Directory() const { return dir_; }

 private:
  enum class Kind { Write, Cut, Remove };
  struct Operation {
    Kind kind;
    std::string file;
    std::int64_t offset;  // where a write starts, or the length a cut leaves
    std::string bytes;
  };
  // What a file held before the batch touched it, to put back when a later operation fails.
  struct Original {
    std::string file;
    bool existed = false;
    std::string bytes;
    // A link that the batch removes first: the link itself goes back, not a copy of what it shows.
    bool isLink = false;
    std::string linkTarget;
  };
  // True when every file holds again what it held before the batch.
  static bool PutBack(const DataDirectory& dir, const std::vector<Original>& originals);
  bool OnlyWrites(std::string_view file) const;
  bool RemovedFirst(std::string_view file) const;
  const DataDirectory& dir_;
  std::vector<Operation> operations_;
};

}  // namespace talkas

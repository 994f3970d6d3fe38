// Fixed-length record files in the data directory: record n (from 1) at byte (n - 1) * length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talkas {

class WriteBatch;

// The folder that holds the books (the current directory when the programs run).
class DataDirectory {
 public:
  explicit DataDirectory(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path PathOf(std::string_view fileName) const { return root_ / std::string(fileName); }
  const std::filesystem::path& Root() const { return root_; }
  // The error number of the create that the program's start found refused in this folder (0: it can
  // write here). Such a folder is read-only for the whole run: the books are shown and printed only.
  int WriteError() const { return writeError_; }
  void SetWriteError(int error) { writeError_ = error; }

 private:
  std::filesystem::path root_;
  int writeError_ = 0;
};

// What a failed file operation says; empty when all went well.
struct FileError {
  std::string message;
  // Set when a failed write could not put back what the files held before: the books may be half
  // written, so the screen must not claim that nothing was stored.
  bool dataUncertain = false;
  explicit operator bool() const { return !message.empty(); }
};

// The system's reason for an error number, in CP437 for the screen (under a German locale it comes
// with umlauts in UTF-8). Every message built from an error number goes through it.
std::string ErrorReason(int error);

// Every open refuses a name that is not a regular file (a FIFO, a device, a directory, a symbolic
// link): a FIFO would hang the program in open, a link would lead a write out of the data directory.
class RecordFile {
 public:
  // Opens for reading and writing; a missing file is created empty.
  static std::optional<RecordFile> Open(const DataDirectory& dir, std::string_view name, int recordLength,
                                        FileError* error = nullptr);
  // Opens an existing file for reading; a missing file leaves `file` empty and is no error.
  static FileError OpenExisting(const DataDirectory& dir, std::string_view name, std::optional<RecordFile>& file);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  int RecordLength() const { return recordLength_; }
  std::int64_t Size() const;
  // Up to count bytes at an offset into `into`, fewer only where the file ends (`got` says how many);
  // a failed read is an error naming the file as `name`.
  FileError ReadInto(std::int64_t offset, char* into, std::size_t count, std::size_t& got, std::string_view name) const;
  // Exactly count bytes at an offset; an error when the file cannot give them.
  FileError ReadExactly(std::int64_t offset, std::size_t count, std::string& bytes) const;

 private:
  // Only the write batch changes a data file: it alone decides the order of the writes and what is put
  // back when one fails, so no dialog can write past it.
  friend class WriteBatch;
  // Bytes at an offset, for writes of part of a record.
  FileError WriteAt(std::int64_t offset, std::string_view bytes);
  // The file cut to, or zero-extended to, length bytes.
  FileError Resize(std::int64_t length);
  // Until the bytes are on the disk.
  FileError Sync();

  RecordFile(int fd, int recordLength) : fd_(fd), recordLength_(recordLength) {}
  int fd_ = -1;
  int recordLength_ = 1;
};

// What a whole-file read takes at most unless its format names less: more than the largest write batch
// can need (the before-images of twelve full booking months), far less than a planted sparse file of
// many gigabytes would ask of the memory.
inline constexpr std::int64_t kLargestWholeRead = std::int64_t{256} << 20;

// "NAME zu groß" (CP437): a file beyond the bound of its format, refused before anything is read.
std::string TooLarge(std::string_view name);

// Every byte of a file in one open. A missing file reads as empty; anything else that keeps the file
// from being read (a folder in its place, no permission, an I/O error) is an error and bytes stay empty,
// and so is a file of more than `limit` bytes (TooLarge).
FileError ReadWholeFile(const DataDirectory& dir, std::string_view name, std::string& bytes,
                        std::int64_t limit = kLargestWholeRead);

// One record without keeping the file open into `record`, zero bytes beyond the end; a missing file
// is not created and reads as zero bytes. A file that is there but cannot be read is an error naming
// it, and `record` is then zero bytes that nobody may build a write on.
FileError ReadRecordOf(const DataDirectory& dir, std::string_view name, int recordLength, int recordNumber,
                       std::string& record);

}  // namespace talkas

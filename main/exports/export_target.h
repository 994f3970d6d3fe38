// The folder an export goes to: the user's choice, taken as given, never created. Export files are not
// data files of the cash book: each is written whole into a temporary name beside its final one and
// renamed into place, so an interrupted export never leaves a half file under the final name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talkas {

struct ExportFile {
  std::string name;
  std::string bytes;
};

class SignalsDeferred;
class ExportFileWriter;
class ExportFolderWriter;

class TargetFolder {
 public:
  // Opens an existing folder that this program may write into; otherwise nullopt and a German
  // message (CP437) in error.
  static std::optional<TargetFolder> Open(const std::filesystem::path& folder, std::string& error);
  TargetFolder(TargetFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
  TargetFolder& operator=(TargetFolder&&) = delete;
  TargetFolder(const TargetFolder&) = delete;
  ~TargetFolder();

  bool Holds(std::string_view name) const;
  // The file under name, replacing an earlier export of the same name, or a new folder under name
  // (refused when name exists already), written as they are made (ExportFileWriter,
  // ExportFolderWriter); what a killed export of the same name left is removed first. nullopt and why
  // not in error when not even the temporary can be made.
  std::optional<ExportFileWriter> StartFile(std::string_view name, std::string& error);
  std::optional<ExportFolderWriter> StartFolder(std::string_view name, std::string& error);

  // The folder as the user will recognise it (absolute), in CP437 for the screen.
  std::string Shown() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  TargetFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// A file of an export written as it is made, so that an export of the whole year needs no more memory
// than its buffer: the bytes gather in the buffer and go on into the temporary name whenever it fills;
// Finish writes the rest, flushes it to the disk and only then renames it into place. One that is
// dropped unfinished (a problem found half-way, a failed write, an exception) removes its temporary.
// The catchable signals wait while it lives, as for a file written whole. After a failed write the
// further bytes are dropped and Finish reports the first error.
class ExportFileWriter {
 public:
  ExportFileWriter(ExportFileWriter&& other) noexcept;
  ExportFileWriter& operator=(ExportFileWriter&&) = delete;
  ~ExportFileWriter();

  void Append(std::string_view bytes);
  // Bytes appended earlier (from the file's start), replaced by as many others: a header field that is
  // known only at the end.
  void Overwrite(std::int64_t offset, std::string_view bytes);
  bool Failed() const { return !error_.empty(); }
  // "" when the file stands under its final name, else why not (the temporary is then gone).
  std::string Finish();

 private:
  friend class TargetFolder;
  friend class ExportFolderWriter;
  ExportFileWriter(int folder, int fd, std::string temporary, std::string finalName);
  void Flush();
  void Fail(const std::string& reason);
  void Discard();

  int folder_ = -1;  // not owned
  int fd_ = -1;
  std::string temporary_;  // == finalName_ inside a folder that is itself still temporary: no rename
  std::string finalName_;
  std::string shown_;  // the name in messages
  std::string buffer_;
  std::int64_t flushed_ = 0;  // bytes in the file before the buffer
  std::string error_;
  std::unique_ptr<SignalsDeferred> deferred_;
};

// A new folder of an export, written file by file into a temporary folder beside its final name and
// renamed into place by Finish; dropped unfinished, the temporary folder and what it holds are removed.
class ExportFolderWriter {
 public:
  ExportFolderWriter(ExportFolderWriter&& other) noexcept;
  ExportFolderWriter& operator=(ExportFolderWriter&&) = delete;
  ~ExportFolderWriter();

  // A file in the folder; its Finish leaves it there under its name for the folder's Finish.
  std::optional<ExportFileWriter> StartFile(std::string_view name, std::string& error);
  // "" when the folder stands under its final name, else why not (the temporary is then gone).
  std::string Finish();

 private:
  friend class TargetFolder;
  ExportFolderWriter(int parent, int fd, std::string temporary, std::string finalName);
  void Discard();

  int parent_ = -1;  // not owned
  int fd_ = -1;
  std::string temporary_;
  std::string finalName_;
  std::vector<std::string> created_;
  std::unique_ptr<SignalsDeferred> deferred_;
};

// The folder the user typed: relative to the data directory, empty for the data directory itself.
std::filesystem::path ResolveTarget(const std::filesystem::path& dataRoot, const std::filesystem::path& typed);

}  // namespace talkas

// The folder an export goes to: the user's choice, taken as given, never created. Export files are not
// data files of the cash book: each is written whole into a temporary name beside its final one and
// renamed into place, so an interrupted export never leaves a half file under the final name.
#pragma once

#include <filesystem>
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

class TargetFolder {
 public:
  // Opens an existing folder that this program may write into; otherwise nullopt and a German
  // message (CP437) in error.
  static std::optional<TargetFolder> Open(const std::filesystem::path& folder, std::string& error);
  TargetFolder(TargetFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
  TargetFolder& operator=(TargetFolder&&) = delete;
  TargetFolder(const TargetFolder&) = delete;
  ~TargetFolder();

  // The file under name, replacing an earlier export of the same name. "" on success, else why not.
  std::string WriteFile(const ExportFile& file);
  // A new folder under name holding the files; refused when name exists already.
  std::string WriteFolder(std::string_view name, const std::vector<ExportFile>& files);
  bool Holds(std::string_view name) const;

  // The folder as the user will recognise it (absolute), in CP437 for the screen.
  std::string Shown() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  TargetFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// The folder the user typed: relative to the data directory, empty for the data directory itself.
std::filesystem::path ResolveTarget(const std::filesystem::path& dataRoot, const std::filesystem::path& typed);

}  // namespace talkas

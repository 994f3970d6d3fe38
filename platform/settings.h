// talkas.conf in the data directory: "key = value" lines, "#" starts a comment. A missing file or key
// means the default; a file that is there but cannot be read is remembered as such, so that nothing
// the file guards (the new-start password) falls back to its default.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace talkas {

inline constexpr std::string_view kSettingsFileName = "talkas.conf";

class Settings {
 public:
  static Settings Load(const std::filesystem::path& file);
  // Reads the file the settings came from again, so that a change made while the program runs counts
  // at the next use; settings not loaded from a file stay as they are.
  void Reread() {
    if (!file_.empty()) *this = Load(file_);
  }
  // Why talkas.conf could not be read (CP437, for the screen), "" when it was read or is missing.
  const std::string& LoadError() const { return loadError_; }
  // Why the file may not name commands to run (CP437), "" when it may: it must belong to the user
  // running the program and be writable by nobody else, or anyone who can write into a shared books
  // folder could make the owner's program run commands.
  const std::string& CommandRefusal() const { return commandRefusal_; }
  std::optional<std::string> Get(std::string_view key) const;
  std::string Get(std::string_view key, std::string_view fallback) const;
  void Set(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }
  // Rewrites the key in the file (other lines stay as they are) through a fresh temporary file in the
  // same folder, flushed and renamed over it; false when the file cannot be read or written.
  static bool Store(const std::filesystem::path& file, std::string_view key, std::string_view value);

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::filesystem::path file_;
  std::string loadError_;
  std::string commandRefusal_;
};

}  // namespace talkas

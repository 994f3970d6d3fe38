// talkas.conf in the data directory: "key = value" lines, "#" starts a comment. A missing file or key
// means the default.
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
  std::optional<std::string> Get(std::string_view key) const;
  std::string Get(std::string_view key, std::string_view fallback) const;
  void Set(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }
  // Rewrites the key in the file (other lines stay as they are); false when the file cannot be written.
  static bool Store(const std::filesystem::path& file, std::string_view key, std::string_view value);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace talkas

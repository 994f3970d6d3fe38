#include "platform/settings.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace talkas {

namespace {

std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The key of a "key = value" line, or "" for comments and other lines.
std::string KeyOf(std::string_view line) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == '#') return "";
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return "";
  return Trim(std::string_view(t).substr(0, eq));
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& file) {
  Settings s;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::string key = KeyOf(line);
    if (key.empty()) continue;
    s.values_[key] = Trim(std::string_view(line).substr(line.find('=') + 1));
  }
  return s;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

bool Settings::Store(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  std::vector<std::string> lines;
  {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
  }
  std::string entry = std::string(key) + " = " + std::string(value);
  bool replaced = false;
  for (auto& line : lines) {
    if (KeyOf(line) == key) {
      line = entry;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(entry);
  std::filesystem::path temp = file;
  temp += ".neu";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
    out.flush();
    if (!out) return false;
  }
  ::chmod(temp.c_str(), 0600);  // it may hold a password hash
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace talkas

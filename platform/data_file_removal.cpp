#include "platform/data_file_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/signals.h"

namespace talkas {

bool IsDataFileName(std::string_view name) {
  static constexpr std::string_view kSuffix = ".DAT";
  if (name.size() <= kSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    char ch = end[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != kSuffix[i]) return false;
  }
  return true;
}

FileError RemoveDataFiles(const DataDirectory& dir) {
  // Working through a descriptor of the directory keeps every look-up and removal inside it, whatever
  // its entries point to.
  const int dirFd = ::open(dir.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {"Datenverzeichnis: " + ErrorReason(errno)};
  DIR* listing = ::fdopendir(dirFd);
  if (listing == nullptr) {
    const int err = errno;
    ::close(dirFd);
    return {"Datenverzeichnis: " + ErrorReason(err)};
  }
  // The names are gathered first: removing entries while the listing is read may skip some.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (IsDataFileName(entry->d_name)) names.emplace_back(entry->d_name);
  SignalsDeferred noInterruption;
  FileError failure;
  for (const auto& name : names) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT && !failure)
      failure = {Cp437FromUtf8(name) + ": " + ErrorReason(errno)};  // names on disk are UTF-8
  }
  ::closedir(listing);  // closes dirFd as well
  return failure;
}

}  // namespace talkas

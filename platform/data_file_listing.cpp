/*
 * Collects the names of the record files in one pass over the directory: the name is tested first,
 * and only an entry that passes has its type looked up. The list is sorted at the end, so it does
 * not depend on the order in which the file system hands out entries.
 */
#include "platform/data_file_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>


namespace talkas {

bool IsDataFileName(std::string_view name) {
  static constexpr std::string_view kSuffix = ".DAT";
  // At least one character must stand before the suffix, so a bare ".DAT" is refused. The check
  // also keeps the subtraction below from wrapping round on a shorter name.
  if (name.size() <= kSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    char ch = end[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != kSuffix[i]) return false;
  }
  return true;
}

FileError ListDataFiles(const DataDirectory& dir, std::vector<std::string>& names) {
  names.clear();
  // Working through a descriptor of the directory keeps every look-up inside it, whatever its entries
  // point to.
  const int dirFd = ::open(dir.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {"Datenverzeichnis: " + ErrorReason(errno)};
  DIR* listing = ::fdopendir(dirFd);
  if (listing == nullptr) {
    // close may overwrite errno, so the reason is saved first.
    const int err = errno;
    ::close(dirFd);
    return {"Datenverzeichnis: " + ErrorReason(err)};
  }
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsDataFileName(entry->d_name)) continue;
    struct stat st {};
    // Without AT_SYMLINK_NOFOLLOW a link would report the type of its target, and a dangling one
    // would be passed over.
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);  // closes dirFd as well
  std::sort(names.begin(), names.end());
  return {};
}

}  // namespace talkas

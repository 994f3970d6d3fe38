/*
 * Decides whether a folder inside the data directory is a complete, finished copy of the books
 * beside it. The check runs from cheap to costly: the folder itself, its markers and year, the
 * lists of data files in both directions, then the bytes of each file. It stops at the first
 * difference and hands it back as the text for the screen, so an empty string is the only success.
 * The hashes gathered on the way come from the same read as the comparison, so they describe
 * exactly the bytes that were found equal.
 */
#include "datafiles/year_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "datafiles/admin_files.h"
#include "datafiles/change_log.h"
#include "platform/cp437.h"
#include "platform/data_file_listing.h"
#include "platform/settings.h"

namespace talkas {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Links are not followed, so a link whose target is gone still counts as present. A lookup that
// fails for another reason counts as absent.
bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The four digits of the marker's "JAHR yyyy" line.
std::string MarkedYear(const DataDirectory& dir, std::string_view markName) {
  // A few lines of text (wechsel.bat writes three).
  constexpr std::int64_t kLargestMark = 4096;
  std::string bytes;
  if (ReadWholeFile(dir, markName, bytes, kLargestMark)) return {};
  // Nine is "JAHR " (5) plus four digits: "JAHR 1992" gives "1992", and whatever follows is
  // ignored. An unreadable or malformed marker gives an empty year, not an error.
  if (bytes.size() < 9 || !bytes.starts_with("JAHR ")) return {};
  const std::string year = bytes.substr(5, 4);
  for (char ch : year)
    if (!IsDigit(ch)) return {};
  return year;
}

// The bytes of one file in both folders, compared a piece at a time; false and the reason when they
// differ or cannot be read. The original's length and hash go into `hash` where it is given.
bool SameBytes(const DataDirectory& books, const DataDirectory& archive, std::string_view folder,
               std::string_view name, std::string& reason, FileHash* hash = nullptr) {
  std::optional<RecordFile> original, copy;
  if (FileError error = RecordFile::OpenExisting(books, name, original)) {
    reason = error.message;
    return false;
  }
  // Tested before opening, so that a missing copy is reported as missing and not as a difference
  // in content.
  if (!Exists(archive.PathOf(name))) {
    reason = std::string(name) + " fehlt in " + std::string(folder);
    return false;
  }
  if (FileError error = RecordFile::OpenExisting(archive, name, copy)) {
    reason = std::string(folder) + ": " + error.message;
    return false;
  }
  // An original that opened without error but holds no file counts as length 0. The copy must then
  // be empty too, and the loop below never touches `original`.
  const std::int64_t size = original ? original->Size() : 0;
  if (!copy || copy->Size() != size) {
    reason = std::string(name) + " in " + std::string(folder) + " weicht ab";
    return false;
  }
  constexpr std::int64_t kPiece = 1 << 20;
  Sha256 sum;
  std::string mine, theirs;
  for (std::int64_t at = 0; at < size; at += kPiece) {
    // The last piece is the remainder: 2,500,000 bytes are read as 1,048,576, 1,048,576 and
    // 402,848.
    const auto count = static_cast<std::size_t>(std::min(kPiece, size - at));
    if (FileError error = original->ReadExactly(at, count, mine)) {
      reason = error.message + " (" + std::string(name) + ")";
      return false;
    }
    if (FileError error = copy->ReadExactly(at, count, theirs)) {
      reason = std::string(folder) + ": " + error.message + " (" + std::string(name) + ")";
      return false;
    }
    if (mine != theirs) {
      reason = std::string(name) + " in " + std::string(folder) + " weicht ab";
      return false;
    }
    if (hash) sum.Add(mine);
  }
  // Set only after the last piece matched; on every failure the caller's hash stays as it was.
  if (hash) *hash = {size, sum.Finish()};
  return true;
}

}  // namespace

std::optional<std::string> ArchiveFolderName(std::string_view bookingYear) {
  // Only the first two characters count: "92" gives JAHR1992 and "05" gives JAHR2005.
  if (bookingYear.size() < 2 || !IsDigit(bookingYear[0]) || !IsDigit(bookingYear[1])) return std::nullopt;
  const int twoDigits = (bookingYear[0] - '0') * 10 + (bookingYear[1] - '0');
  return "JAHR" + std::to_string(FullYear(twoDigits));
}

std::optional<ArchiveMark> FindArchiveMark(const DataDirectory& dir) {
  const bool finished = Exists(dir.PathOf(kArchiveMarkName));
  const bool unfinished = Exists(dir.PathOf(kUnfinishedArchiveMarkName));
  if (!finished && !unfinished) return std::nullopt;
  ArchiveMark mark;
  // The unfinished marker wins where both exist, since it is removed last. The year is then still
  // taken from the finished marker.
  mark.finished = finished && !unfinished;
  mark.year = MarkedYear(dir, finished ? kArchiveMarkName : kUnfinishedArchiveMarkName);
  return mark;
}

std::string CheckYearArchive(const DataDirectory& books, std::string_view folder, std::map<std::string, FileHash>* hashes) {
  const std::string name(folder);
  std::error_code ec;
  // The link itself is examined, so a link to a folder is refused as not being a folder.
  const auto status = std::filesystem::symlink_status(books.PathOf(folder), ec);
  if (status.type() == std::filesystem::file_type::not_found) return name + " fehlt";
  if (status.type() != std::filesystem::file_type::directory) return name + " ist kein Ordner";
  const DataDirectory archive(books.PathOf(folder));
  const std::optional<ArchiveMark> mark = FindArchiveMark(archive);
  if (!mark) return name + " ist nicht als Archiv markiert";
  if (!mark->finished) return name + std::string(" ist unvollständig"_cp);
  // This also catches a marker without a readable year: "JAHR" alone does not equal a name such as
  // JAHR1992.
  if ("JAHR" + mark->year != name) return name + ": " + std::string(kArchiveMarkName) + " nennt ein anderes Jahr";

  std::vector<std::string> original, copied;
  if (FileError error = ListDataFiles(books, original)) return error.message;
  if (FileError error = ListDataFiles(archive, copied)) return name + ": " + error.message;
  // Looks for surplus files in the archive only; a file missing there is found by SameBytes below.
  for (const std::string& file : copied)
    if (std::find(original.begin(), original.end(), file) == original.end())
      return file + " in " + name + std::string(" gehört nicht zum Jahr"_cp);
  std::string reason;
  for (const std::string& file : original) {
    FileHash hash;
    if (!SameBytes(books, archive, folder, file, reason, hashes ? &hash : nullptr)) return reason;
    // Entries made before a later difference stay in the map, so it may be used only when the
    // result is empty.
    if (hashes) (*hashes)[file] = hash;
    struct stat st {};
    // No write bit may be set for owner, group or others: mode 0444 passes, 0644 does not.
    if (::lstat(archive.PathOf(file).c_str(), &st) != 0 || (st.st_mode & 0222) != 0)
      return file + " in " + name + std::string(" ist nicht schreibgeschützt"_cp);
  }
  // The change log and the settings go with the year where the books have them.
  for (std::string_view file : {kChangeLogFileName, kSettingsFileName})
    if (Exists(books.PathOf(file)) && !SameBytes(books, archive, folder, file, reason)) return reason;
  return {};
}

}  // namespace talkas

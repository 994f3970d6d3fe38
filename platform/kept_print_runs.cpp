/*
 * Lists the raw files of a print folder and reads one of them on request. The listing goes by
 * extension, type and file name and opens no file. The path kept in each entry is what the reader
 * takes later, and because the file may have changed or gone by then, the reader looks at it
 * afresh.
 */
#include "platform/kept_print_runs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>

#include "platform/cp437.h"
#include "platform/text.h"

namespace talkas {

namespace {

// "YYYY-MM-DD_HHMMSS_REPORT" as the file destination names a run.
KeptPrintRun RunOf(const std::filesystem::path& raw) {
  KeptPrintRun run;
  run.raw = raw;
  const std::string stem = raw.stem().string();
  const std::string_view s(stem);
  // The size test comes first so that the fixed positions exist, with at least one character left
  // for the report. "2024-03-07_141530_Journal" gives "07.03.2024", "14:15:30" and "Journal".
  // Ranges are not checked, so a month 13 passes too.
  if (s.size() > 18 && AllDigits(s.substr(0, 4)) && s[4] == '-' && AllDigits(s.substr(5, 2)) && s[7] == '-' &&
      AllDigits(s.substr(8, 2)) && s[10] == '_' && AllDigits(s.substr(11, 6)) && s[17] == '_') {
    run.date = stem.substr(8, 2) + "." + stem.substr(5, 2) + "." + stem.substr(0, 4);
    run.time = stem.substr(11, 2) + ":" + stem.substr(13, 2) + ":" + stem.substr(15, 2);
    run.reportInName = stem.substr(18);
    run.report = Cp437FromUtf8(run.reportInName);
  } else {
    run.reportInName = stem;
    // The shown name keeps its extension here, while reportInName goes without it.
    run.report = Cp437FromUtf8(raw.filename().string());
  }
  return run;
}

}  // namespace

FileError ListKeptPrintRuns(const std::filesystem::path& folder, std::vector<KeptPrintRun>& runs) {
  runs.clear();
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return {};
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string extension = Lower(it->path().extension().string());
    // Kept apart from ec, so that a file vanishing before its type is read is passed over and does
    // not end the loop.
    std::error_code typeError;
    // A link is not a kept run: it would lead the viewer to a file outside the data directory.
    if (extension == ".txt" && it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
      runs.push_back(RunOf(it->path()));
  }
  // A failed increment also turns the iterator into the end iterator, so only ec tells a broken
  // listing from a complete one.
  if (ec) {
    runs.clear();
    return {Cp437FromUtf8(folder.string()) + ": " + ErrorReason(ec.value())};
  }
  std::sort(runs.begin(), runs.end(), [](const KeptPrintRun& a, const KeptPrintRun& b) {
    // Dated runs come before undated ones. File names are compared, not the shown dates: as text
    // "31.12.2023" is greater than "07.03.2024", whereas names starting with the year sort by
    // time.
    if (a.date.empty() != b.date.empty()) return b.date.empty();
    if (a.date.empty()) return a.raw.filename() < b.raw.filename();
    return a.raw.filename() > b.raw.filename();
  });
  return {};
}

FileError ReadKeptPrintRun(const std::filesystem::path& raw, std::string& bytes) {
  bytes.clear();
  const std::string shown = Cp437FromUtf8(raw.filename().string());
  struct stat st {};
  if (::lstat(raw.c_str(), &st) != 0) return {shown + ": " + ErrorReason(errno)};
  // A negative size would become a huge number in the cast, hence the test before it. A file of
  // exactly the limit still passes.
  if (st.st_size >= 0 && static_cast<std::uintmax_t>(st.st_size) > kKeptPrintRunLimit)
    return {shown + std::string(": zu groß für einen Druck"_cp)};
  // Opened as a data file: never through a link, never waiting on a FIFO.
  if (FileError error = ReadWholeFile(DataDirectory(raw.parent_path()), raw.filename().string(), bytes,
                                      static_cast<std::int64_t>(kKeptPrintRunLimit)))
    return {shown + ": " + error.message};
  return {};
}

}  // namespace talkas

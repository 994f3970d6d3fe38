#include "platform/print_run_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/cp437.h"
#include "platform/pdf_renderer.h"
#include "platform/whole_file.h"
#include "platform/text.h"

namespace talkas {

namespace {

// 0 when the file holds the bytes on disk, else the error number; a part written is removed.
int WriteNewFile(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = Calls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && Calls().fsync(fd) != 0) error = errno;
  if (Calls().close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Calls().unlink(path.c_str());
  return error;
}

// The folder of the print runs, created where it is missing; "" or the failure message.
std::string MakePrintFolder(const std::filesystem::path& folder);

// The name of a run under the folder: a name already taken, by a raw file or by the PDF of an earlier
// run, gets a number added. `place` puts the raw file at a free name (0, EEXIST where it is taken, or
// another error number).
template <class Place>
FileError PlaceRawPrintFile(const std::filesystem::path& folder, std::string_view reportName, std::time_t now,
                            PrintRunFiles& files, Place place) {
  const std::string where = " - " + Cp437FromUtf8(folder.string());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  const std::string base = std::string(stamp) + "_" + std::string(reportName);
  std::error_code ec;
  for (int i = 1;; ++i) {
    const std::string name = base + (i == 1 ? "" : "_" + std::to_string(i));
    files.raw = folder / (name + ".txt");
    files.pdf = folder / (name + ".pdf");
    if (std::filesystem::exists(files.pdf, ec)) continue;
    const int error = place(files.raw);
    if (error == EEXIST) continue;
    if (error != 0) return {"Druckdatei: " + PrintFileReason(error) + where};
    return {};
  }
}

// Renames without ever replacing a file; where the file system cannot do that, a hard link does the same.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Calls().renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  Calls().unlink(from.c_str());
  return 0;
}

// 0 once the names in the folder are on the disk, else the error number.
int SyncFolder(const std::filesystem::path& folder) {
  const int fd = Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  int result = 0;
  while ((result = Calls().fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = result == 0 ? 0 : errno;
  Calls().close(fd);
  return error;
}

constexpr std::string_view kPartPrefix = ".druck-";
constexpr std::string_view kPartSuffix = ".part";

// Part files of programs that no longer run (killed in the middle of a run).
void RemoveStalePartFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kPartPrefix) || !name.ends_with(kPartSuffix)) continue;
    const long pid = std::strtol(name.c_str() + kPartPrefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

}  // namespace

std::string PrintFileReason(int error) {
  switch (error) {
    case ENOTDIR:
    case EEXIST: return "kein Ordner";
    case EACCES:
    case EPERM:
    case EROFS: return "keine Schreibberechtigung";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return std::string("kein Platz auf dem Datenträger"_cp);
    default: return ErrorReason(error);
  }
}

std::string ShownPrintFile(const std::filesystem::path& file) {
  return Cp437FromUtf8((file.parent_path().filename() / file.filename()).string());
}

std::string PrintFailureMessage(std::string_view whatHappened, std::string_view whereItIs) {
  std::string message(whatHappened);
  if (message.size() < kPrintMessageRow) message.resize(kPrintMessageRow, ' ');
  else message += ' ';
  return message + std::string(whereItIs);
}

namespace {

std::string MakePrintFolder(const std::filesystem::path& folder) {
  // The reason first, so that a long path cannot push it off the screen. The path may hold umlauts (the
  // folder of the books); the screen shows CP437.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A link in the folder's place would lead the print files out of the data directory.
  if (!ec && std::filesystem::symlink_status(folder, ec).type() != std::filesystem::file_type::directory)
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return "Druckordner: " + PrintFileReason(ec.value()) + " - " + Cp437FromUtf8(folder.string());
  return {};
}

}  // namespace

FileError WriteRawPrintFile(const std::filesystem::path& folder, std::string_view reportName,
                            const std::string& bytes, PrintRunFiles& files) {
  if (std::string error = MakePrintFolder(folder); !error.empty()) return {error};
  return PlaceRawPrintFile(folder, reportName, std::time(nullptr), files,
                           [&](const std::filesystem::path& raw) { return WriteNewFile(raw, bytes); });
}

FileError RawPrintFileWriter::Fail(std::string_view what, int error) {
  Abandon();
  error_ = {std::string(what) + PrintFileReason(error) + " - " + Cp437FromUtf8(folder_.string())};
  return error_;
}

FileError RawPrintFileWriter::Write(const std::filesystem::path& folder, std::string_view bytes) {
  if (error_) return error_;
  if (fd_ < 0) {
    folder_ = folder;
    if (std::string error = MakePrintFolder(folder); !error.empty()) return error_ = {error};
    RemoveStalePartFiles(folder);
    for (int n = 1; fd_ < 0; ++n) {
      part_ = folder / (std::string(kPartPrefix) + std::to_string(::getpid()) + "-" + std::to_string(n) +
                        std::string(kPartSuffix));
      fd_ = Calls().open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd_ < 0 && errno != EEXIST) {
        const int error = errno;
        part_.clear();
        return Fail("Druckdatei: ", error);
      }
    }
  }
  if (const int error = WriteAll(fd_, bytes); error != 0) return Fail("Druckdatei: ", error);
  return {};
}

FileError RawPrintFileWriter::Commit(std::string_view reportName, std::time_t printedAt, PrintRunFiles& files) {
  if (error_) {
    FileError error = std::move(error_);
    error_ = {};
    return error;
  }
  if (fd_ < 0) return {};  // nothing was printed
  if (Calls().fsync(fd_) != 0) return Fail("Druckdatei: ", errno);
  const int fd = fd_;
  fd_ = -1;
  if (Calls().close(fd) != 0) return Fail("Druckdatei: ", errno);
  FileError error = PlaceRawPrintFile(folder_, reportName, printedAt, files,
                                      [&](const std::filesystem::path& raw) { return RenameNoReplace(part_, raw); });
  if (error) {
    Abandon();
    return error;
  }
  part_.clear();
  // The run stands under its name, but until the folder is flushed a power cut may take the name
  // away: the run is not reported as kept. The file stays; the next run does not depend on it.
  if (const int error = SyncFolder(folder_); error != 0)
    return {"Druckdatei: " + PrintFileReason(error) + " - " + Cp437FromUtf8(folder_.string())};
  return {};
}

void RawPrintFileWriter::Abandon() {
  error_ = {};  // the next run starts afresh
  if (fd_ >= 0) Calls().close(fd_);
  fd_ = -1;
  if (!part_.empty()) Calls().unlink(part_.c_str());
  part_.clear();
}

FileError WritePdfOfRun(const PrintRunFiles& files, const PrintRunInfo& run) {
  const std::string where = "Druck in " + ShownPrintFile(files.raw);
  std::ifstream in(files.raw, std::ios::binary);
  if (!in) return {PrintFailureMessage("PDF: " + ErrorReason(errno), where)};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {PrintFailureMessage("PDF: " + ErrorReason(errno), where)};
  PdfRendering pages = RenderPrintStreamAsPdf(bytes, run);
  if (!pages.error.empty()) return {PrintFailureMessage(pages.error, where)};
  // Written aside and renamed like the raw file, so that a kill while it is written leaves no part of
  // it under its name.
  const std::filesystem::path part =
      files.pdf.parent_path() /
      (std::string(kPartPrefix) + std::to_string(::getpid()) + "-pdf" + std::string(kPartSuffix));
  Calls().unlink(part.c_str());
  int error = WriteNewFile(part, pages.pdf);
  if (error == 0 && (error = RenameNoReplace(part, files.pdf)) != 0) Calls().unlink(part.c_str());
  // Like the raw file's, the PDF's new name counts once its folder is flushed.
  if (error == 0) error = SyncFolder(files.pdf.parent_path());
  if (error != 0) return {PrintFailureMessage("PDF: " + ErrorReason(error), where)};
  return {};
}

FileError WritePrintRunFiles(const std::filesystem::path& folder, std::string_view reportName,
                             const std::string& bytes, PrintRunFiles& files) {
  if (FileError error = WriteRawPrintFile(folder, reportName, bytes, files)) return error;
  PdfRendering pages = RenderPrintStreamAsPdf(bytes, reportName);
  if (!pages.error.empty()) return {PrintFailureMessage(pages.error, "Druck in " + ShownPrintFile(files.raw))};
  if (const int error = WriteNewFile(files.pdf, pages.pdf); error != 0)
    return {PrintFailureMessage("PDF: " + ErrorReason(error), "Druck in " + ShownPrintFile(files.raw))};
  return {};
}

FileError WritePdfOfPrintFile(const std::filesystem::path& raw, std::filesystem::path& pdf) {
  const std::string shownRaw = Cp437FromUtf8(raw.string());
  // Looked at before it is opened: a FIFO would hang the open, a device or a link lead anywhere.
  struct stat st {};
  if (::lstat(raw.c_str(), &st) != 0) return {shownRaw + ": " + ErrorReason(errno)};
  if (S_ISDIR(st.st_mode)) return {shownRaw + ": ein Ordner, keine Druckdatei"};
  if (!S_ISREG(st.st_mode)) return {shownRaw + std::string(": keine gewöhnliche Datei"_cp)};
  if (st.st_size > kLargestPrintFile) return {TooLarge(shownRaw)};
  std::string bytes;
  if (FileError error =
          ReadWholeFile(DataDirectory(raw.parent_path()), raw.filename().string(), bytes, kLargestPrintFile))
    return {shownRaw + ": " + error.message};

  pdf = raw;
  const std::string extension = Lower(raw.extension().string());
  if (extension == ".txt") pdf.replace_extension(".pdf");
  else pdf += ".pdf";
  PdfRendering pages = RenderPrintStreamAsPdf(bytes, raw.stem().string());
  if (!pages.error.empty()) return {pages.error};

  // Written aside and renamed, so that the PDF is either the old one or the whole new one.
  std::filesystem::path part = pdf;
  part += ".part";
  Calls().unlink(part.c_str());
  const int fd = Calls().open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return {Cp437FromUtf8(part.string()) + ": " + ErrorReason(errno)};
  if (const AsideResult result = WriteAsideAndRename(fd, part, pdf, pages.pdf))
    return {Cp437FromUtf8((result.step < AsideResult::Step::Rename ? part : pdf).string()) + ": " + ErrorReason(result.error)};
  return {};
}

}  // namespace talkas

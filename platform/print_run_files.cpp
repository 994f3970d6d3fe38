#include "platform/print_run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>

#include "platform/cp437.h"
#include "platform/pdf_renderer.h"

namespace talkas {

namespace {

bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// 0 when the file holds the bytes on disk, else the error number; a part written is removed.
int WriteNewFile(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  bool ok = WriteWhole(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(path.c_str());
  return error;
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

FileError WriteRawPrintFile(const std::filesystem::path& folder, std::string_view reportName,
                            const std::string& bytes, PrintRunFiles& files) {
  // The reason first, so that a long path cannot push it off the screen. The path may hold umlauts (the
  // folder of the books); the screen shows CP437.
  const std::string where = " - " + Cp437FromUtf8(folder.string());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A link in the folder's place would lead the print files out of the data directory.
  if (!ec && std::filesystem::symlink_status(folder, ec).type() != std::filesystem::file_type::directory)
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return {"Druckordner: " + PrintFileReason(ec.value()) + where};

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  const std::string base = std::string(stamp) + "_" + std::string(reportName);
  // A name already taken, by a raw file or by the PDF of an earlier run, gets a number added.
  for (int i = 1;; ++i) {
    const std::string name = base + (i == 1 ? "" : "_" + std::to_string(i));
    files.raw = folder / (name + ".txt");
    files.pdf = folder / (name + ".pdf");
    if (std::filesystem::exists(files.pdf, ec)) continue;
    const int error = WriteNewFile(files.raw, bytes);
    if (error == EEXIST) continue;
    if (error != 0) return {"Druckdatei: " + PrintFileReason(error) + where};
    return {};
  }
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
  std::string extension = raw.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".txt") pdf.replace_extension(".pdf");
  else pdf += ".pdf";
  PdfRendering pages = RenderPrintStreamAsPdf(bytes, raw.stem().string());
  if (!pages.error.empty()) return {pages.error};

  // Written aside and renamed, so that the PDF is either the old one or the whole new one.
  std::filesystem::path part = pdf;
  part += ".part";
  ::unlink(part.c_str());
  if (const int error = WriteNewFile(part, pages.pdf); error != 0)
    return {Cp437FromUtf8(part.string()) + ": " + ErrorReason(error)};
  if (::rename(part.c_str(), pdf.c_str()) != 0) {
    const int error = errno;
    ::unlink(part.c_str());
    return {Cp437FromUtf8(pdf.string()) + ": " + ErrorReason(error)};
  }
  return {};
}

}  // namespace talkas

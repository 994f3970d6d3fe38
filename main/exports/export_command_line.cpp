/*
 * Turns the two export options into one run and an exit code: 0 when the export counts as written,
 * 1 when the books cannot be taken or the export fails, 2 when the arguments or the period are
 * refused. The argument count is checked before the books are taken; the period is read only under
 * the lock, since a year has to match the admin record. Export results arrive in CP437 and become
 * UTF-8 on printing, while the literals here are UTF-8 already.
 */
#include "main/exports/export_command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/books_access.h"
#include "main/exports/datev_export.h"
#include "main/exports/gdpdu_export.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace talkas {

namespace {

// A DATEV period without bookings counts as written too: its message goes to stdout with exit code
// 0, though no file exists.
int Report(const ExportResult& result) {
  std::FILE* out = result.written ? stdout : stderr;
  for (const auto& line : result.lines) std::fprintf(out, "%s\n", Utf8FromCp437(line).c_str());
  return result.written ? 0 : 1;
}

// Prints the message unconverted, so CP437 text must be converted by the caller, as PeriodOf does
// with the admin file's error.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "talkas: %s (siehe talkas --help)\n", message.c_str());
  return 2;
}

// An export reads the books as the programs do: not while one of them works on them, and not before a
// write that did not end is finished.
template <typename Export>
int WithBooks(const DataDirectory& data, Export run) {
  std::string report;
  DataDirectory books = data;  // an export writes no data file: whether the folder can be is not its concern
  // Held in a local until run() has returned, so the books stay taken for the whole export.
  const std::optional<DataLock> lock =
      TakeOrRefuse("talkas", [&](std::string& refusal) { return TakeBooks(books, refusal, &report); });
  if (!lock) return 1;
  if (!report.empty()) std::fprintf(stderr, "talkas: %s\n", Utf8FromCp437(report).c_str());
  return run();
}

// MM (1 to 12) is a month; JJ (any other two digits) or JJJJ the booking year. nullopt with a message
// when the period is neither or not the year of the books.
std::optional<int> PeriodOf(const std::string& text, const DataDirectory& dir, std::string& error) {
  // The limit of four digits also keeps std::stoi below from overflowing.
  if (!AllDigits(text) || text.size() > 4 || text.size() == 3) {
    error = "--export-datev: der Zeitraum ist ein Monat MM (01 bis 12) oder das Buchungsjahr JJ oder JJJJ, nicht " +
            text + ".";
    return std::nullopt;
  }
  const int number = std::stoi(text);
  // "03" and "3" both give March, "13" goes on as a year; 2005 needs all four digits, because "05"
  // is May.
  if (text.size() <= 2 && number >= 1 && number <= 12) return number;
  const int year = text.size() == 4 ? number : FullYear(number);
  const Read<AdminRecord> admin = BooksView(dir).Admin();
  if (!admin) {
    error = "--export-datev: " + std::string(kAdminFileName) + " kann nicht gelesen werden: " + Utf8FromCp437(admin.Error().message);
    return std::nullopt;
  }
  const std::optional<int> booked = admin->FullBookingYear();
  // An empty booked equals no year, so it ends in the error below, without the year in brackets.
  if (booked == year) return kDatevWholeYear;
  error = "--export-datev: die Bücher im aktuellen Verzeichnis sind nicht die des Jahres " + std::to_string(year) +
          (booked ? " (Buchungsjahr " + std::to_string(*booked) + ")." : ".");
  return std::nullopt;
}

}  // namespace

// nullopt means that no export was asked for; a number is the exit code.
std::optional<int> HandleExportArguments(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const DataDirectory data(".");
  if (std::strcmp(argv[1], "--export-datev") == 0) {
    if (argc != 4) return Refuse("--export-datev braucht den Zeitraum und den Zielordner: --export-datev MM|JJ ORDNER");
    return WithBooks(data, [&] {
      std::string error;
      const auto period = PeriodOf(argv[2], data, error);
      // Tests for a missing value, not for zero: kDatevWholeYear is 0 and passes.
      if (!period) return Refuse(error);
      return Report(ExportDatev(data, *period, ResolveTarget(data.Root(), argv[3]), ExportStamp::Now()));
    });
  }
  if (std::strcmp(argv[1], "--export-gdpdu") == 0) {
    if (argc != 3) return Refuse("--export-gdpdu braucht den Zielordner: --export-gdpdu ORDNER");
    return WithBooks(data, [&] { return Report(ExportGdpdu(data, ResolveTarget(data.Root(), argv[2]), ExportStamp::Now())); });
  }
  return std::nullopt;
}

void PrintExportHelp() {
  // The text is the format string itself, so a percent sign added to it must be doubled.
  std::printf(
      "  --export-datev MM|JJ ORDNER\n"
      "                        schreibt die Kassenbuchungen eines Monats (MM, 01 bis 12) oder des ganzen\n"
      "                        Buchungsjahres (JJ oder JJJJ; 2001 bis 2012 nur als JJJJ) als DATEV-\n"
      "                        Buchungsstapel EXTF_Kasse_....csv nach ORDNER; die Kontonummern stehen\n"
      "                        in datev.conf im Datenverzeichnis\n"
      "  --export-gdpdu ORDNER kopiert die Dateien des Buchungsjahres mit ihrer Beschreibung index.xml für\n"
      "                        die Betriebsprüfung nach ORDNER/GDPDU_JJJJ\n"
      "                        Beide schreiben nur in einen ORDNER, den es schon gibt; Ausgang 0, wenn der\n"
      "                        Export geschrieben ist, sonst eine Meldung und 1.\n");
}

}  // namespace talkas

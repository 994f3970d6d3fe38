/*
 * Builds the audit folder in two phases. PlanGdpduFolder reads the administration and company
 * records, picks the data files that exist and composes index.xml, deriving the layout of each
 * file from the record tables. ExportGdpdu then copies those files piece by piece, adds the index
 * last and has the folder renamed into place. A problem in the plan stops the export before a
 * folder is made; one found while copying drops the temporary folder. Text from the books is CP437
 * and is converted to UTF-8 and escaped once on its way into the XML.
 */
#include "main/exports/gdpdu_export.h"

#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <stdexcept>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/readers.h"
#include "datafiles/record_tables.h"
#include "datafiles/text_files.h"
#include "main/exports/datev_config.h"
#include "platform/calendar.h"
#include "platform/cp437.h"

namespace talkas {

namespace {

// A copy reads and writes this much at a time.
constexpr std::size_t kCopyPiece = 1 << 20;

// The switch has no default, so a compiler can warn about a family added without a table; the
// throw catches a value outside the enumeration. A new family also needs its place before
// YearCash, or LayoutOf must be given the new last value.
const RecordTable& TableOf(FileFamily family) {
  switch (family) {
    case FileFamily::Bookings: return kBookingTable;
    case FileFamily::Admin: return kAdminTable;
    case FileFamily::MonthStatus: return kMonthStatusTable;
    case FileFamily::Accounts: return kAccountTable;
    case FileFamily::VatRates: return kVatRateTable;
    case FileFamily::Texts: return kTextTable;
    case FileFamily::Company: return kCompanyTable;
    case FileFamily::VatReturns: return kVatReturnTable;
    case FileFamily::OpeningBalances: return kOpeningBalanceTable;
    case FileFamily::YearIncome: return kYearIncomeTable;
    case FileFamily::YearExpenses: return kYearExpensesTable;
    case FileFamily::YearCash: return kYearCashTable;
  }
  throw std::logic_error("unknown file family");
}

// Amounts get two decimal places in the index, and rates are treated like money. Receipt numbers
// and flags count as whole numbers, while reserved fields become text columns instead of being
// left out.
ColumnKind KindOfColumn(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Reserved: return ColumnKind::Text;
    case FieldKind::Whole:
    case FieldKind::Count:
    case FieldKind::Receipt:
    case FieldKind::Flag: return ColumnKind::Number;
    case FieldKind::Money:
    case FieldKind::Rate: return ColumnKind::Amount;
  }
  throw std::logic_error("unknown field kind");
}

// The header records are skipped; every field of a data record is a column.
GdpduLayout BuildLayout(FileFamily family) {
  const RecordTable& table = TableOf(family);
  GdpduLayout layout{table.Length(), table.HasHeader() ? table.header.Length() : 0, {}};
  for (std::size_t f = 0; f < table.record.fields.size(); ++f) {
    const FieldSpec& spec = table.record.fields[f];
    const FieldPlace place = table.record.Place(f);
    // Places count from 0 and the index from 1: a field at offset 10 with width 8 becomes From 11,
    // Length 8. A keyField that equals no field's index leaves the layout without a primary key.
    layout.columns.push_back({std::string(spec.name), std::string(spec.description), KindOfColumn(spec.kind),
                              static_cast<int>(place.at) + 1, static_cast<int>(place.width),
                              static_cast<int>(f) == table.keyField});
  }
  return layout;
}

// What a table says about its file, beyond the layout.
struct TableText {
  std::string name;
  std::string description;
};

std::string Escaped(std::string_view utf8) {
  std::string out;
  // Going byte by byte works in UTF-8, since the bytes of a multi-byte character are all above
  // 0x7F and cannot equal one of the five. Text must pass through here once: a second call would
  // escape the ampersands of the first result again.
  for (char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

// A CP437 field of the books as XML text, without its blanks (and zero bytes) at either end.
std::string FromBooks(std::string_view cp437) { return Escaped(Utf8FromCp437(TrimmedName(cp437))); }

// The text goes in as it stands, so whatever comes from names, descriptions or the books has to
// pass through Escaped or FromBooks first.
std::string Element(std::string_view name, std::string_view escapedText) {
  return "<" + std::string(name) + ">" + std::string(escapedText) + "</" + std::string(name) + ">";
}

std::string Column(const GdpduColumn& c) {
  std::string type;
  switch (c.kind) {
    case ColumnKind::Text: type = "<AlphaNumeric/>"; break;
    case ColumnKind::Number: type = "<Numeric/>"; break;
    case ColumnKind::Amount: type = "<Numeric><Accuracy>2</Accuracy></Numeric>"; break;
  }
  const std::string tag = c.primaryKey ? "FixedPrimaryKey" : "FixedColumn";
  return "        <" + tag + ">" + Element("Name", Escaped(c.name)) + Element("Description", Escaped(c.description)) +
         type + "<FixedRange>" + Element("From", std::to_string(c.from)) +
         Element("Length", std::to_string(c.length)) + "</FixedRange></" + tag + ">\n";
}

std::string Table(std::string_view url, const TableText& text, const GdpduLayout& layout, int year, int month) {
  const std::string y = std::to_string(year);
  // Month 0 means the whole year. For month 2 of 2024 the range is 01.02.2024 to 29.02.2024, the
  // last day coming from DaysInMonth; for month 0 it is 01.01.2024 to 31.12.2024.
  const std::string from = month ? "01." + TwoDigits(month) + "." + y : "01.01." + y;
  const std::string to = month ? TwoDigits(DaysInMonth(year, month)) + "." + TwoDigits(month) + "." + y : "31.12." + y;
  std::string xml = "    <Table>\n";
  xml += "      " + Element("URL", Escaped(url)) + "\n";
  xml += "      " + Element("Name", Escaped(text.name)) + "\n";
  xml += "      " + Element("Description", Escaped(text.description)) + "\n";
  xml += "      <Validity><Range>" + Element("From", from) + Element("To", to) +
         "</Range><Format>DD.MM.YYYY</Format></Validity>\n";
  xml += "      <OEM/>\n";
  xml += "      <DecimalSymbol>.</DecimalSymbol><DigitGroupingSymbol>,</DigitGroupingSymbol>\n";
  // Skipping the header makes the first record read the first data record; without this element
  // the header would be taken for data.
  if (layout.headerBytes) xml += "      " + Element("SkipNumBytes", std::to_string(layout.headerBytes)) + "\n";
  xml += "      <FixedLength>\n";
  xml += "        " + Element("Length", std::to_string(layout.recordLength)) + "\n";
  // The key columns come first, as the standard orders them.
  for (const auto& c : layout.columns)
    if (c.primaryKey) xml += Column(c);
  for (const auto& c : layout.columns)
    if (!c.primaryKey) xml += Column(c);
  xml += "      </FixedLength>\n";
  xml += "    </Table>\n";
  return xml;
}

std::string DateShown(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M", &local);
  return buffer;
}

std::string Joined(std::initializer_list<std::string> parts, std::string_view between) {
  std::string out;
  for (const auto& p : parts) {
    // An empty part brings no separator either: "A", "" and "B" with ", " between give "A, B", and
    // nothing but empty parts gives "".
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

}  // namespace

// Built once on first use and kept for the rest of the program, so the returned reference stays
// valid. The family's value is the index, which holds as long as the values run from 0 to YearCash
// without a gap.
const GdpduLayout& LayoutOf(FileFamily family) {
  static const std::vector<GdpduLayout> layouts = [] {
    std::vector<GdpduLayout> all;
    for (int f = 0; f <= static_cast<int>(FileFamily::YearCash); ++f) all.push_back(BuildLayout(static_cast<FileFamily>(f)));
    return all;
  }();
  return layouts[static_cast<std::size_t>(family)];
}

// Reads but writes nothing. On a problem it returns early with the rest of the plan unfilled, so a
// caller must look at problems before using name, index or copies.
GdpduFolder PlanGdpduFolder(const DataDirectory& dir, const ExportStamp& stamp) {
  GdpduFolder folder;
  const BooksView books(dir);
  const Read<AdminRecord> adminRead = books.Admin();
  // After a failed read of the administration the company file is not read; an empty record fills
  // its place, and the loop below returns at the first error.
  const Read<CompanyRecord> companyRead = adminRead ? books.Company() : Read<CompanyRecord>(CompanyRecord{});
  for (const auto& [name, error] : {std::pair{kAdminFileName, &adminRead.Error()}, std::pair{kCompanyFileName, &companyRead.Error()}}) {
    if (*error) {
      folder.problems.push_back(std::string(name) + " kann nicht gelesen werden: " + error->message);
      return folder;
    }
  }
  const AdminRecord& admin = *adminRead;
  const std::optional<int> bookingYear = admin.FullBookingYear();
  if (!bookingYear) {
    folder.problems.push_back("VERW.DAT nennt kein zweistelliges Buchungsjahr (erst ein NEUSTART legt es an).");
    return folder;
  }
  const std::string yy = admin.YearDigits();
  const int year = *bookingYear;
  const std::string y = std::to_string(year);
  folder.name = "GDPDU_" + y;

  struct Source {
    std::string file;
    FileFamily family;
    TableText text;
    // 0 stands for the whole year, which Table takes for the files that are not tied to a month.
    int month = 0;  // the validity of a booking file
  };
  std::vector<Source> sources;
  for (int m = 1; m <= 12; ++m) {
    const BookingMonth month = BookingMonthOf(m);
    const std::string word = Utf8FromCp437(TrimmedName(month.monthName));
    sources.push_back({month.bookingFileName, FileFamily::Bookings,
                       {"Buchungen " + word + " " + y,
                        "Kassenbuchungen des Monats " + word + " " + y +
                            " in der Reihenfolge der Eingabe; Satz 1 ist der Kopfsatz mit der Anzahl der Buchungen "
                            "und wird übersprungen. Einzahlungen in die Kasse und Auszahlungen aus ihr (KASSE NEUTRAL) "
                            "sind neutrale Buchungen (Kontosatz 0, Kontoart EINZAHLU oder AUSZAHLU): weder Einnahme "
                            "noch Ausgabe, ohne Mehrwertsteuer, aber Teil des Kassenbestands."},
                       m});
  }
  const std::string series = "aus dem Monatsabschluss, Satz m für Monat m; Monate ohne Abschluss lesen sich als 0.";
  sources.push_back({std::string(kAccountFileName), FileFamily::Accounts,
                     {"Konten " + y, "Einnahmen- und Ausgabenkonten; Satz 1 ist der Kopfsatz mit der Anzahl der "
                                     "Konten und wird übersprungen; Konto k steht in Satz k + 1."}});
  sources.push_back({std::string(kAdminFileName), FileFamily::Admin,
                     {"Verwaltung " + y, "Laufende Werte des Buchungsjahres, ein Satz."}});
  sources.push_back({std::string(kMonthStatusFileName), FileFamily::MonthStatus,
                     {"Monatsstatus " + y, "Stand der Monate, Satz 1 bis 12 für Januar bis Dezember; ein abgeschlossener Monat "
                                         "hält die zwei Steuersätze, nach denen seine Umsatzsteuerwerte in FIN.DAT sortiert sind."}});
  sources.push_back({std::string(kVatRateFileName), FileFamily::VatRates,
                     {"Steuersätze " + y, "Mehrwertsteuersätze; Satz r ist Steuersatz Nummer r - 1."}});
  sources.push_back({std::string(kTextFileName), FileFamily::Texts,
                     {"Buchungstexte " + y, "Vorbereitete Buchungstexte; Satz 1 ist der Kopfsatz und wird "
                                            "übersprungen; Satz 2 ist der Platzhalter ----------."}});
  sources.push_back({std::string(kCompanyFileName), FileFamily::Company,
                     {"Firmendaten " + y, "Firma und Finanzamt, ein Satz."}});
  sources.push_back({std::string(kVatReturnFileName), FileFamily::VatReturns,
                     {"Umsatzsteuerwerte " + y, "Umsatzsteuerwerte je Monat " + series +
                                                 " Die Sätze Nummer 1 und 2 eines Monats stehen in MONAT.DAT."}});
  sources.push_back({std::string(kOpeningBalanceFileName), FileFamily::OpeningBalances,
                     {"Monatsanfangsbestände " + y, "Kassenbestand zu Beginn des Monats m in Satz m; Satz 13 ist "
                                                     "der Bestand am Ende des Dezembers."}});
  sources.push_back({YearSeriesFileName(SeriesKind::Income, yy), FileFamily::YearIncome,
                     {"Einnahmen je Monat " + y, "Bruttoeinnahmen je Monat " + series}});
  sources.push_back({YearSeriesFileName(SeriesKind::Expenses, yy), FileFamily::YearExpenses,
                     {"Ausgaben je Monat " + y, "Bruttoausgaben je Monat " + series}});
  sources.push_back({YearSeriesFileName(SeriesKind::CashBalance, yy), FileFamily::YearCash,
                     {"Kassenendbestand je Monat " + y, "Kassenbestand am Ende jedes Monats " + series}});

  std::string tables;
  // The table entry and the name to copy are added in the same round, so index.xml describes
  // exactly the files that will be copied, in the same order.
  for (const auto& source : sources) {
    struct stat st {};
    if (::stat(dir.PathOf(source.file).c_str(), &st) != 0) continue;  // not written this year
    if (source.family == FileFamily::Bookings)
      folder.bookings += static_cast<int>(BookingFileView::Open(dir, source.file).size());
    tables += Table(source.file, source.text, LayoutOf(source.family), year, source.month);
    folder.copies.push_back(source.file);
  }

  const CompanyRecord& company = *companyRead;
  using F = CompanyRecord::Field;
  std::string supplier = Joined({FromBooks(company[F::Name1]), FromBooks(company[F::Name2])}, " ");
  if (supplier.empty()) supplier = "Firmendaten nicht erfasst";
  const std::string location = Joined({FromBooks(company[F::Street]), FromBooks(company[F::PostcodeTown])}, ", ");
  // A label is attached to a filled field alone, so an empty tax number leaves no bare
  // "Steuernummer" behind; Joined then drops the empty part.
  std::string comment = Joined({FromBooks(company[F::TaxNumber]).empty() ? "" : "Steuernummer " + FromBooks(company[F::TaxNumber]),
                                FromBooks(company[F::TaxOffice]).empty() ? "" : "Finanzamt " + FromBooks(company[F::TaxOffice])},
                               ", ");
  // An empty comment so far vanishes here too and leaves no doubled "; ". It is escaped already,
  // so of these parts the program name is the one that still needs it.
  comment = Joined({"Kassenbuch " + y, comment,
                    "Dateien mit fester Satzlänge in Codepage 437, Zahlen als Text mit Dezimalpunkt",
                    "erstellt am " + DateShown(stamp.when) + " von " + Escaped(Utf8FromCp437(stamp.program))},
                   "; ");

  // The declaration promises UTF-8, so everything appended below must be UTF-8, which is why the
  // CP437 texts were converted first. The copied files stay in CP437, as the comment element says.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">\n";
  xml += "<DataSet>\n";
  xml += "  <Version>1.0</Version>\n";
  xml += "  <DataSupplier>\n";
  xml += "    " + Element("Name", supplier) + "\n";
  xml += "    " + Element("Location", location) + "\n";
  xml += "    " + Element("Comment", comment) + "\n";
  xml += "  </DataSupplier>\n";
  xml += "  <Media>\n";
  xml += "    " + Element("Name", "Kassenbuch " + y) + "\n";
  xml += tables;
  xml += "  </Media>\n";
  xml += "</DataSet>\n";
  folder.index = std::move(xml);
  return folder;
}

ExportResult ExportGdpdu(const DataDirectory& dir, const std::filesystem::path& folder, const ExportStamp& stamp) {
  ExportResult result;
  std::string error;
  std::optional<TargetFolder> target = TargetFolder::Open(folder, error);
  if (!target) {
    result.lines = {std::string("Kein Export für die Betriebsprüfung: "_cp) + error};
    return result;
  }
  const GdpduFolder built = PlanGdpduFolder(dir, stamp);
  std::vector<std::string> problems = built.problems;
  std::string failed;
  // Declared after target, so it is destroyed before it, and the descriptor of the parent folder
  // is still open when an unfinished folder is removed.
  std::optional<ExportFolderWriter> written;
  if (problems.empty())
    if (std::optional<ExportFolderWriter> started = target->StartFolder(built.name, failed)) written.emplace(std::move(*started));
  // Each file is copied a piece at a time into the temporary folder. A file that cannot be read drops
  // the folder, and the others are still read to name every one of them.
  std::vector<char> piece(written ? kCopyPiece : 0);
  for (std::size_t f = 0; written && f < built.copies.size(); ++f) {
    const std::string& name = built.copies[f];
    // Stays empty once anything has gone wrong; the file is then read without being copied, to
    // learn whether it can be read. As a local of the round, an unfinished copy is removed before
    // its folder is.
    std::optional<ExportFileWriter> copy;
    if (problems.empty() && failed.empty())
      if (std::optional<ExportFileWriter> started = written->StartFile(name, failed)) copy.emplace(std::move(*started));
    // A full piece of 1 MiB exceeds the writer's buffer size and goes straight to the file while
    // the buffer is empty. A failed Append does not stop the reading; Finish reports it
    // afterwards.
    const FileError error = ReadInPieces(dir, name, piece, [&](std::string_view bytes) {
      if (copy) copy->Append(bytes);
    });
    if (error) {
      problems.push_back(name + " kann nicht gelesen werden: " + error.message);
      // Leaving the round drops copy unfinished, which deletes the partial file.
      continue;
    }
    if (copy && failed.empty()) failed = copy->Finish();
  }
  // Read problems are reported ahead of a write failure in failed. Returning destroys written, and
  // with it the temporary folder and the files copied so far.
  if (!problems.empty()) {
    result.lines.push_back(std::string("Kein Export für die Betriebsprüfung, es wurde nichts geschrieben:"_cp));
    result.lines.insert(result.lines.end(), problems.begin(), problems.end());
    return result;
  }
  // With no problem and no failure, StartFolder has succeeded, so written holds a folder. The
  // index goes in last, after the copies it describes.
  if (failed.empty()) {
    if (std::optional<ExportFileWriter> index = written->StartFile("index.xml", failed)) {
      index->Append(built.index);
      failed = index->Finish();
    }
  }
  if (failed.empty()) failed = written->Finish();
  if (!failed.empty()) {
    result.lines = {std::string("Export für die Betriebsprüfung fehlgeschlagen, es wurde nichts geschrieben:"_cp),
                    failed};
    return result;
  }
  result.written = true;
  const int copies = static_cast<int>(built.copies.size());
  result.lines.push_back(std::string("Daten für die Betriebsprüfung geschrieben:"_cp));
  result.lines.push_back(target->Shown() + "/" + built.name);
  result.lines.push_back(std::to_string(copies) + " Dateien und index.xml, " + std::to_string(built.bookings) +
                         (built.bookings == 1 ? " Buchung." : " Buchungen."));
  // index.xml names the DTD but the folder does not contain it, so the user is told where it comes
  // from.
  result.lines.push_back(std::string("Die DTD gdpdu-01-08-2002.dtd bringt die Prüfsoftware mit."_cp));
  return result;
}

}  // namespace talkas

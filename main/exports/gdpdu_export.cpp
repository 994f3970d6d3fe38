#include "main/exports/gdpdu_export.h"

#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <stdexcept>
#include <type_traits>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "main/exports/datev_config.h"
#include "platform/calendar.h"
#include "platform/cp437.h"

namespace talkas {

namespace {

// A copy reads and writes this much at a time.
constexpr std::size_t kCopyPiece = 1 << 20;

// Markers that fill a field from its first byte: a text longer than any field, and a number whose
// text starts with "-" where the number text of 0 has its blank.
const std::string& TextMarker() {
  static const std::string marker(256, 'X');
  return marker;
}
template <auto Member, typename Record>
void Mark(Record& record) {
  using Field = std::remove_cvref_t<decltype(record.*Member)>;
  if constexpr (std::is_same_v<Field, std::string>)
    record.*Member = TextMarker();
  else if constexpr (std::is_same_v<Field, Money>)
    record.*Member = Money::Pfennig(-1);
  else if constexpr (std::is_same_v<Field, ReceiptNumber>)
    record.*Member = ReceiptNumber::Whole(-1);
  else
    record.*Member = -1;
}

template <int Field>
void MarkCompany(CompanyRecord& record) {
  record.fields[Field] = TextMarker();
}

template <typename Record>
struct FieldSpec {
  const char* name;
  const char* description;
  ColumnKind kind;
  void (*mark)(Record&);
  bool primaryKey = false;
};

// Each field starts at the first byte its marker changes; it runs up to the start of the next field,
// since the fields of a record lie side by side with nothing between them.
template <typename Record, typename Encode>
GdpduLayout Derive(const std::vector<FieldSpec<Record>>& specs, Encode encode, int recordLength, int headerBytes) {
  const std::string plain = encode(Record{});
  if (static_cast<int>(plain.size()) != recordLength) throw std::logic_error("record length differs from its codec");
  GdpduLayout layout{recordLength, headerBytes, {}};
  int previous = -1;
  for (const auto& spec : specs) {
    Record marked{};
    spec.mark(marked);
    const std::string bytes = encode(marked);
    int start = 0;
    while (start < recordLength && bytes[static_cast<std::size_t>(start)] == plain[static_cast<std::size_t>(start)])
      ++start;
    if (start == recordLength || start <= previous) throw std::logic_error(std::string("no place for ") + spec.name);
    if (!layout.columns.empty()) layout.columns.back().length = start + 1 - layout.columns.back().from;
    layout.columns.push_back({spec.name, spec.description, spec.kind, start + 1, 0, spec.primaryKey});
    previous = start;
  }
  if (layout.columns.empty() || layout.columns.front().from != 1) throw std::logic_error("a field before the first");
  layout.columns.back().length = recordLength + 1 - layout.columns.back().from;
  return layout;
}

template <typename Record>
auto EncodeOf() {
  return [](const Record& r) { return r.Encode(); };
}

struct SeriesAmount {
  Money amount;
};

GdpduLayout SeriesLayout(const char* name, const char* description) {
  return Derive<SeriesAmount>({{name, description, ColumnKind::Amount, &Mark<&SeriesAmount::amount, SeriesAmount>}},
                              [](const SeriesAmount& s) { return YearSeriesFile::Encode(s.amount); },
                              kYearSeriesRecordLength, 0);
}

GdpduLayout BuildLayout(FileFamily family) {
  using K = ColumnKind;
  switch (family) {
    case FileFamily::Bookings: {
      using R = BookingRecord;
      return Derive<R>(
          {{"Monatsname", "Name des Buchungsmonats", K::Text, &Mark<&R::monthName, R>},
           {"Belegnummer", "Belegnummer als Zahl (0, wenn die Eingabe nicht mit Ziffern begann)", K::Number,
            &Mark<&R::receiptNumber, R>},
           {"Belegdatum",
            "Belegdatum wie eingegeben, meist TTMMJJ; auch Formen wie 0101 oder 1.1.92, daher kein Datumsfeld",
            K::Text, &Mark<&R::receiptDate, R>},
           {"Kontoname", "Name des Kontos; EINZAHLUNG oder AUSZAHLUNG bei einer neutralen Buchung", K::Text,
            &Mark<&R::accountName, R>},
           {"Kontosatz",
            "Satznummer des Kontos in KONTO.DAT (2 für das erste Konto); 0 bei einer neutralen Buchung", K::Number,
            &Mark<&R::accountRecord, R>},
           {"Kontoart",
            "EINNAHME oder AUSGABE; EINZAHLU (Einzahlung in die Kasse) oder AUSZAHLU (Auszahlung aus der Kasse) "
            "bei einer neutralen Buchung, die weder Einnahme noch Ausgabe ist",
            K::Text, &Mark<&R::accountType, R>},
           {"MwSt_Satz", "Mehrwertsteuersatz des Kontos in Prozent", K::Amount, &Mark<&R::rateText, R>},
           {"Brutto", "Gesamtbetrag einschließlich Mehrwertsteuer", K::Amount, &Mark<&R::gross, R>},
           {"MwSt", "Mehrwertsteuerbetrag", K::Amount, &Mark<&R::vat, R>},
           {"Netto", "Nettobetrag", K::Amount, &Mark<&R::net, R>},
           {"Kommentar", "Buchungstext", K::Text, &Mark<&R::comment, R>},
           {"Buchungsnummer", "Laufende Nummer der Buchung im Buchungsjahr", K::Number, &Mark<&R::bookingNumber, R>,
            true},
           {"Satzkennung", "Kennung des Steuersatzes, nur mitgeführt", K::Text, &Mark<&R::rateCode, R>}},
          EncodeOf<R>(), kBookingRecordLength, kBookingRecordLength);
    }
    case FileFamily::Admin: {
      using R = AdminRecord;
      return Derive<R>({{"Letzte_Buchungsnummer", "Nummer der letzten Buchung des Jahres", K::Number,
                         &Mark<&R::lastBookingNumber, R>},
                        {"Kassenbestand", "Kassenbestand nach allen Buchungen und Einzahlungen", K::Amount,
                         &Mark<&R::cashBalance, R>},
                        {"Buchungsjahr", "Die zwei Ziffern des Buchungsjahres", K::Text, &Mark<&R::bookingYear, R>}},
                       EncodeOf<R>(), kAdminRecordLength, 0);
    }
    case FileFamily::MonthStatus: {
      // Field 2 holds two rate texts side by side; each is a column of its own.
      struct R {
        std::string closedFlag, rate1, rate2;
        Money movement;
      };
      auto encode = [](const R& r) {
        std::string rate1 = r.rate1.substr(0, 5), rate2 = r.rate2.substr(0, 5);
        rate1.resize(5, ' ');
        rate2.resize(5, ' ');
        return MonthStatusRecord{r.closedFlag, rate1 + rate2, r.movement}.Encode();
      };
      return Derive<R>(
          {{"Abgeschlossen", "0: offen; jeder andere Wert: durch den Monatsabschluss abgeschlossen", K::Number,
            &Mark<&R::closedFlag, R>},
           {"Steuersatz_Satz1",
            "Steuersatz Nummer 1 in Prozent, nach dem der Monatsabschluss die Umsätze dieses Monats sortiert hat "
            "(Umsatz_Satz1 und USt_Satz1 in FIN.DAT); leer bei einem offenen oder früher abgeschlossenen Monat",
            K::Amount, &Mark<&R::rate1, R>},
           {"Steuersatz_Satz2",
            "Steuersatz Nummer 2 in Prozent, nach dem der Monatsabschluss die Umsätze dieses Monats sortiert hat "
            "(Umsatz_Satz2 und USt_Satz2 in FIN.DAT); leer bei einem offenen oder früher abgeschlossenen Monat",
            K::Amount, &Mark<&R::rate2, R>},
           {"Monatsbewegung", "Einnahmen minus Ausgaben des Monats", K::Amount, &Mark<&R::movement, R>}},
          encode, kMonthStatusRecordLength, 0);
    }
    case FileFamily::Accounts: {
      using R = AccountRecord;
      return Derive<R>(
          {{"Kontoname", "Name des Kontos, wie ihn die Buchungen tragen", K::Text, &Mark<&R::name, R>},
           {"Kontoart", "EINNAHME oder AUSGABE", K::Text, &Mark<&R::type, R>},
           {"MwSt_Satz", "Mehrwertsteuersatz des Kontos in Prozent", K::Amount, &Mark<&R::rateText, R>},
           {"Kontostand", "Anfangsbestand plus Bruttobetrag aller Buchungen des Kontos", K::Amount,
            &Mark<&R::total, R>},
           {"Satzkennung", "Kennung des Steuersatzes, nur mitgeführt", K::Text, &Mark<&R::rateCode, R>}},
          EncodeOf<R>(), kAccountRecordLength, kAccountRecordLength);
    }
    case FileFamily::VatRates: {
      using R = VatRateRecord;
      return Derive<R>({{"Steuersatz", "Mehrwertsteuersatz in Prozent", K::Amount, &Mark<&R::rateText, R>},
                        {"Satzkennung", "Kennung des Steuersatzes, nur mitgeführt", K::Text, &Mark<&R::rateCode, R>}},
                       EncodeOf<R>(), kVatRateRecordLength, 0);
    }
    case FileFamily::Texts: {
      using R = TextRecord;
      return Derive<R>({{"Buchungstext", "Vorbereiteter Buchungstext", K::Text, &Mark<&R::text, R>}}, EncodeOf<R>(),
                       kTextRecordLength, kTextRecordLength);
    }
    case FileFamily::Company: {
      using R = CompanyRecord;
      return Derive<R>({{"Name1", "Firmenname, erste Zeile", K::Text, &MarkCompany<R::Name1>},
                        {"Name2", "Firmenname, zweite Zeile", K::Text, &MarkCompany<R::Name2>},
                        {"Branche", "Branche", K::Text, &MarkCompany<R::Branch>},
                        {"Strasse", "Straße und Hausnummer der Firma", K::Text, &MarkCompany<R::Street>},
                        {"PLZ_Ort", "Postleitzahl und Ort der Firma", K::Text, &MarkCompany<R::PostcodeTown>},
                        {"Telefon", "Telefonnummer", K::Text, &MarkCompany<R::Phone>},
                        {"Steuernummer", "Steuernummer der Firma", K::Text, &MarkCompany<R::TaxNumber>},
                        {"Finanzamt", "Name des Finanzamts", K::Text, &MarkCompany<R::TaxOffice>},
                        {"Finanzamt_Strasse", "Straße des Finanzamts", K::Text, &MarkCompany<R::TaxOfficeStreet>},
                        {"Finanzamt_PLZ_Ort", "Postleitzahl und Ort des Finanzamts", K::Text,
                         &MarkCompany<R::TaxOfficePostcodeTown>}},
                       EncodeOf<R>(), kCompanyRecordLength, 0);
    }
    case FileFamily::VatReturns: {
      using R = VatReturnRecord;
      return Derive<R>(
          {{"Umsatz_steuerfrei", "Nettoumsatz der Einnahmen mit Steuersatz 0", K::Amount,
            &Mark<&R::taxFreeTurnover, R>},
           {"Umsatz_Satz1", "Nettoumsatz der Einnahmen mit Steuersatz Nummer 1 des Monats (Steuersatz_Satz1 in MONAT.DAT)", K::Amount, &Mark<&R::turnover1, R>},
           {"Umsatz_Satz2", "Nettoumsatz der Einnahmen mit Steuersatz Nummer 2 des Monats (Steuersatz_Satz2 in MONAT.DAT)", K::Amount, &Mark<&R::turnover2, R>},
           {"Umsatz_sonstiger_Satz", "Nettoumsatz der Einnahmen mit einem Steuersatz, der weder Nummer 1 noch Nummer 2 des Monats ist", K::Amount,
            &Mark<&R::turnoverOther, R>},
           {"USt_Satz1", "Umsatzsteuer der Einnahmen mit Steuersatz Nummer 1 des Monats (Steuersatz_Satz1 in MONAT.DAT)", K::Amount, &Mark<&R::vat1, R>},
           {"USt_Satz2", "Umsatzsteuer der Einnahmen mit Steuersatz Nummer 2 des Monats (Steuersatz_Satz2 in MONAT.DAT)", K::Amount, &Mark<&R::vat2, R>},
           {"USt_sonstiger_Satz", "Umsatzsteuer der Einnahmen mit einem Steuersatz, der weder Nummer 1 noch Nummer 2 des Monats ist", K::Amount,
            &Mark<&R::vatOther, R>},
           {"Vorsteuer", "Mehrwertsteuer aller Ausgaben des Monats", K::Amount, &Mark<&R::inputVat, R>}},
          EncodeOf<R>(), kVatReturnRecordLength, 0);
    }
    case FileFamily::OpeningBalances: {
      using R = OpeningBalanceRecord;
      return Derive<R>({{"Anfangsbestand", "Kassenbestand zu Beginn des Monats", K::Amount,
                         &Mark<&R::openingBalance, R>}},
                       EncodeOf<R>(), kOpeningBalanceRecordLength, 0);
    }
    case FileFamily::YearIncome: return SeriesLayout("Monatseinnahmen", "Bruttobetrag der Einnahmen des Monats");
    case FileFamily::YearExpenses: return SeriesLayout("Monatsausgaben", "Bruttobetrag der Ausgaben des Monats");
    case FileFamily::YearCash: return SeriesLayout("Monatsendbestand", "Kassenbestand am Ende des Monats");
  }
  throw std::logic_error("unknown file family");
}

// What a table says about its file, beyond the layout.
struct TableText {
  std::string name;
  std::string description;
};

std::string Escaped(std::string_view utf8) {
  std::string out;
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
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

}  // namespace

const GdpduLayout& LayoutOf(FileFamily family) {
  static const std::vector<GdpduLayout> layouts = [] {
    std::vector<GdpduLayout> all;
    for (int f = 0; f <= static_cast<int>(FileFamily::YearCash); ++f) all.push_back(BuildLayout(static_cast<FileFamily>(f)));
    return all;
  }();
  return layouts[static_cast<std::size_t>(family)];
}

GdpduFolder PlanGdpduFolder(const DataDirectory& dir, const ExportStamp& stamp) {
  GdpduFolder folder;
  const BooksView books(dir);
  const Read<AdminRecord> adminRead = books.Admin();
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
  std::string comment = Joined({FromBooks(company[F::TaxNumber]).empty() ? "" : "Steuernummer " + FromBooks(company[F::TaxNumber]),
                                FromBooks(company[F::TaxOffice]).empty() ? "" : "Finanzamt " + FromBooks(company[F::TaxOffice])},
                               ", ");
  comment = Joined({"Kassenbuch " + y, comment,
                    "Dateien mit fester Satzlänge in Codepage 437, Zahlen als Text mit Dezimalpunkt",
                    "erstellt am " + DateShown(stamp.when) + " von " + Escaped(Utf8FromCp437(stamp.program))},
                   "; ");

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
  std::optional<ExportFolderWriter> written;
  if (problems.empty())
    if (std::optional<ExportFolderWriter> started = target->StartFolder(built.name, failed)) written.emplace(std::move(*started));
  // Each file is copied a piece at a time into the temporary folder. A file that cannot be read drops
  // the folder, and the others are still read to name every one of them.
  std::vector<char> piece(written ? kCopyPiece : 0);
  for (std::size_t f = 0; written && f < built.copies.size(); ++f) {
    const std::string& name = built.copies[f];
    std::optional<ExportFileWriter> copy;
    if (problems.empty() && failed.empty())
      if (std::optional<ExportFileWriter> started = written->StartFile(name, failed)) copy.emplace(std::move(*started));
    const FileError error = ReadInPieces(dir, name, piece, [&](std::string_view bytes) {
      if (copy) copy->Append(bytes);
    });
    if (error) {
      problems.push_back(name + " kann nicht gelesen werden: " + error.message);
      continue;
    }
    if (copy && failed.empty()) failed = copy->Finish();
  }
  if (!problems.empty()) {
    result.lines.push_back(std::string("Kein Export für die Betriebsprüfung, es wurde nichts geschrieben:"_cp));
    result.lines.insert(result.lines.end(), problems.begin(), problems.end());
    return result;
  }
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
  result.lines.push_back(std::string("Die DTD gdpdu-01-08-2002.dtd bringt die Prüfsoftware mit."_cp));
  return result;
}

}  // namespace talkas

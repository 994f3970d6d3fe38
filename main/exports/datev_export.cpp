#include "main/exports/datev_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_map>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/booking_month.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/exports/datev_config.h"
#include "main/exports/windows1252.h"
#include "platform/calendar.h"
#include "platform/cp437.h"

namespace talkas {

namespace {

constexpr int kFields = 125;
constexpr int kMostLines = 99999;  // the import takes no more in one file
constexpr std::string_view kReceiptChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$&%*+-/";

const std::vector<std::string>& Headings() {
  static const std::vector<std::string> headings = [] {
    std::vector<std::string> utf8 = {
        "Umsatz (ohne Soll/Haben-Kz)", "Soll/Haben-Kennzeichen", "WKZ Umsatz", "Kurs", "Basis-Umsatz",
        "WKZ Basis-Umsatz", "Konto", "Gegenkonto (ohne BU-Schlüssel)", "BU-Schlüssel", "Belegdatum",
        "Belegfeld 1", "Belegfeld 2", "Skonto", "Buchungstext", "Postensperre", "Diverse Adressnummer",
        "Geschäftspartnerbank", "Sachverhalt", "Zinssperre", "Beleglink"};
    for (int i = 1; i <= 8; ++i) {
      utf8.push_back("Beleginfo - Art " + std::to_string(i));
      utf8.push_back("Beleginfo - Inhalt " + std::to_string(i));
    }
    for (const char* h : {"KOST1 - Kostenstelle", "KOST2 - Kostenstelle", "Kost-Menge", "EU-Land u. UStID (Bestimmung)",
                          "EU-Steuersatz (Bestimmung)", "Abw. Versteuerungsart", "Sachverhalt L+L",
                          "Funktionsergänzung L+L", "BU 49 Hauptfunktionstyp", "BU 49 Hauptfunktionsnummer",
                          "BU 49 Funktionsergänzung"})
      utf8.push_back(h);
    for (int i = 1; i <= 20; ++i) {
      utf8.push_back("Zusatzinformation - Art " + std::to_string(i));
      utf8.push_back("Zusatzinformation- Inhalt " + std::to_string(i));
    }
    for (const char* h :
         {"Stück", "Gewicht", "Zahlweise", "Forderungsart", "Veranlagungsjahr", "Zugeordnete Fälligkeit", "Skontotyp",
          "Auftragsnummer", "Buchungstyp", "USt-Schlüssel (Anzahlungen)", "EU-Mitgliedstaat (Anzahlungen)",
          "Sachverhalt L+L (Anzahlungen)", "EU-Steuersatz (Anzahlungen)", "Erlöskonto (Anzahlungen)", "Herkunft-Kz",
          "Leerfeld", "KOST-Datum", "SEPA-Mandatsreferenz", "Skontosperre", "Gesellschaftername", "Beteiligtennummer",
          "Identifikationsnummer", "Zeichnernummer", "Postensperre bis", "Bezeichnung SoBil-Sachverhalt",
          "Kennzeichen SoBil-Buchung", "Festschreibung", "Leistungsdatum", "Datum Zuord. Steuerperiode", "Fälligkeit",
          "Generalumkehr (GU)", "Steuersatz", "Land", "Abrechnungsreferenz", "BVV-Position",
          "EU-Land u. UStID (Ursprung)", "EU-Steuersatz (Ursprung)", "Abw. Skontokonto"})
      utf8.push_back(h);
    std::vector<std::string> out;
    for (const auto& h : utf8) out.push_back(Windows1252FromCp437(Cp437FromUtf8(h)));
    return out;
  }();
  return headings;
}

// A text field: quoted, an inner quote doubled.
std::string Quoted(std::string_view windows1252) {
  std::string out = "\"";
  for (char ch : windows1252) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ';';
    line += fields[i];
  }
  return line + "\r\n";
}

// The amount in cents; false where it has more than ten digits before the comma.
bool CentsOf(Money value, long long& cents) {
  const std::int64_t pfennig = value.InPfennig();
  if (pfennig >= 1000000000000LL || pfennig <= -1000000000000LL) return false;
  cents = pfennig;
  return true;
}

// A two-character part of the receipt date read as the booking dialog reads it; -1 when it is no
// whole number.
int DatePart(std::string_view date, std::size_t from) {
  if (from >= date.size()) return -1;
  const std::int64_t value = ParseCountText(date.substr(from, 2));
  return value >= 0 && value < 100 ? static_cast<int>(value) : -1;
}

// Day and month of the receipt date where it reads as a day of the booking's month (the forms the
// dialog admits: TTMMJJ, TTMM, 1.1.92); a year given in two digits must be the booking year.
bool ReceiptDay(std::string_view date, int month, int year, int& day) {
  const int d = DatePart(date, 0);
  const int m = DatePart(date, 2);
  if (d < 1 || m != month || d > DaysInMonth(year, month)) return false;
  if (date.size() >= 6 && std::isdigit(static_cast<unsigned char>(date[4])) &&
      std::isdigit(static_cast<unsigned char>(date[5])) && std::stoi(std::string(date.substr(4, 2))) != year % 100)
    return false;
  day = d;
  return true;
}

std::string Digits(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

// Only the characters the receipt field admits, at most max of them.
template <typename Number>
std::string ReceiptField(Number number, std::size_t max) {
  static const std::array<bool, 256> admitted = [] {
    std::array<bool, 256> table{};
    for (char ch : kReceiptChars) table[static_cast<unsigned char>(ch)] = true;
    return table;
  }();
  std::string out;
  for (char ch : FormatNumberText(number))
    if (admitted[static_cast<unsigned char>(ch)] && out.size() < max) out += ch;
  return out;
}

std::string CreatedAt(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
  return buffer + Digits(static_cast<int>(millis), 3);
}

std::string MonthWord(int month) { return TrimmedName(BookingMonthOf(month).monthName); }

std::string HeaderLine(const DatevConfig& config, int year, int month, bool locked, const ExportStamp& stamp) {
  const std::string y = std::to_string(year);
  const std::string from = month ? y + TwoDigits(month) + "01" : y + "0101";
  const std::string to = month ? y + TwoDigits(month) + TwoDigits(DaysInMonth(year, month)) : y + "1231";
  const std::string title = month ? "Kasse " + y + "-" + TwoDigits(month) : "Kasse " + y;
  return Joined({Quoted("EXTF"), "700", "21", Quoted("Buchungsstapel"), "13", CreatedAt(stamp.when), "",
                 Quoted("RE"), Quoted(""), Quoted(""), config.consultant, config.client, y + "0101", "4", from, to,
                 Quoted(title), Quoted(""), "1", "0", locked ? "1" : "0", Quoted("EUR"), "", Quoted(""), "", "",
                 Quoted(config.chart), "", "", Quoted(""), Quoted(Windows1252FromCp437(stamp.program.substr(0, 16)))});
}

// The tax key of a booking on an account that does not carry the tax itself: 19 % and 7 % income 3
// and 2, expense 9 and 8, rate 0 none; nullopt for any other rate.
std::optional<std::string_view> TaxKey(VatRate rate, bool income) {
  if (rate.IsZero()) return "";
  if (rate == VatRate::Percent(19)) return income ? "3" : "9";
  if (rate == VatRate::Percent(7)) return income ? "2" : "8";
  return std::nullopt;
}

// The number text without its leading blank.
template <typename Number>
std::string Shown(Number number) {
  std::string text = FormatNumberText(number);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The Windows-1252 byte of every CP437 byte, for the comments of a whole year of lines.
const std::array<char, 256>& Windows1252Bytes() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = Windows1252FromCp437(std::string(1, static_cast<char>(b)))[0];
    return bytes;
  }();
  return table;
}

// As Quoted(Windows1252FromCp437(TrimmedName(cp437)).substr(0, 60)), appended.
void AppendQuotedComment(std::string& line, std::string_view cp437) {
  cp437 = TrimmedView(cp437);
  const auto& table = Windows1252Bytes();
  line += '"';
  for (std::size_t i = 0; i < cp437.size() && i < 60; ++i) {
    const char ch = table[static_cast<unsigned char>(cp437[i])];
    if (ch == '"') line += '"';
    line += ch;
  }
  line += '"';
}

// The amount of cents >= 0 with a decimal comma, appended.
void AppendAmount(std::string& line, long long cents) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, cents / 100).ptr;
  line.append(digits, end);
  const long long rest = cents % 100;
  line += ',';
  line += static_cast<char>('0' + rest / 10);
  line += static_cast<char>('0' + rest % 10);
}

// The batch's bytes as they are made: a whole file in memory, or an export file written as it goes.
// Nothing is handed on before the first line, so a period without lines leaves no file at all.
struct MemoryOutput {
  std::string& bytes;
  bool Begin(std::string_view, std::string&) { return true; }
  void Append(std::string_view more) { bytes += more; }
  void Overwrite(std::size_t at, std::string_view with) { bytes.replace(at, with.size(), with); }
  bool Failed() const { return false; }
};

struct FileOutput {
  TargetFolder& target;
  std::optional<ExportFileWriter> writer;
  bool Begin(std::string_view name, std::string& problem) {
    std::optional<ExportFileWriter> started = target.StartFile(name, problem);
    if (started) writer.emplace(std::move(*started));
    return writer.has_value();
  }
  void Append(std::string_view more) { writer->Append(more); }
  void Overwrite(std::size_t at, std::string_view with) { writer->Overwrite(static_cast<std::int64_t>(at), with); }
  bool Failed() const { return writer && writer->Failed(); }
};

// The records in use behind the headers of the period's booking files, without reading a booking; a
// file that cannot be opened counts none here and is reported when the bookings are read.
std::int64_t BookingsInPeriod(const DataDirectory& dir, int first, int last) {
  std::int64_t count = 0;
  for (int m = first; m <= last; ++m) count += static_cast<std::int64_t>(BookingFileView::Open(dir, BookingMonthOf(m).bookingFileName).size());
  return count;
}

// The batch of the period, its bytes handed to out as each line is made; out's bytes are the file
// only when the batch comes back without problems. `writeFailed` is set when out could not take them.
template <typename Output>
DatevBatch MakeDatevBatch(const DataDirectory& dir, int month, const ExportStamp& stamp, Output& out,
                          std::string& writeFailed) {
  DatevBatch batch;
  const BooksView books(dir);
  const Read<AdminRecord> admin = books.Admin();
  if (!admin) {
    batch.problems.push_back(std::string(kAdminFileName) + " kann nicht gelesen werden: " + admin.Error().message);
    return batch;
  }
  // Whether a month with lines is closed decides the batch's mark: MONAT.DAT once for all months.
  const Read<std::array<MonthStatusRecord, 12>> months = books.MonthStatuses();
  if (!months) {
    batch.problems.push_back(std::string(kMonthStatusFileName) + " kann nicht gelesen werden: " + months.Error().message);
    return batch;
  }
  const std::optional<int> bookingYear = admin->FullBookingYear();
  if (!bookingYear) {
    batch.problems.push_back("VERW.DAT nennt kein zweistelliges Buchungsjahr (erst ein NEUSTART legt es an).");
    return batch;
  }
  const int year = *bookingYear;
  batch.periodName = month ? MonthWord(month) + " " + std::to_string(year) : std::to_string(year);
  const int first = month ? month : 1;
  const int last = month ? month : 12;
  // Lines are never more than the bookings, so the headers' counts settle the limit before a booking
  // is read.
  if (BookingsInPeriod(dir, first, last) > kMostLines) {
    batch.problems.push_back("Mehr als 99999 Buchungen passen nicht in einen DATEV-Stapel; bitte monatsweise exportieren.");
    return batch;
  }
  const DatevConfigResult loaded = LoadDatevConfig(dir);
  if (!loaded.problems.empty()) {
    batch.problems = loaded.problems;
    return batch;
  }
  const DatevConfig& config = loaded.config;
  std::unordered_map<std::string, const DatevAccount*, NameHash, std::equal_to<>> accounts;
  for (const auto& [name, account] : config.accounts) accounts.emplace(name, &account);
  batch.file.name = "EXTF_Kasse_" + (month ? std::to_string(year) + "-" + TwoDigits(month) : std::to_string(year)) +
                    ".csv";

  // The header is written before the lines with "Festschreibung" 0; where every month turns out
  // closed, its byte becomes 1 at the end. Both forms have the same length.
  const std::string openHeader = HeaderLine(config, year, month, false, stamp);
  const std::string lockedHeader = HeaderLine(config, year, month, true, stamp);
  const std::size_t lockedAt = static_cast<std::size_t>(
      std::mismatch(openHeader.begin(), openHeader.end(), lockedHeader.begin()).first - openHeader.begin());
  bool begun = false;

  std::set<std::string> missingAccounts;
  std::set<NeutralKind> missingCounterAccounts;
  bool allClosed = true;
  std::string line;
  for (int m = first; m <= last; ++m) {
    const BookingMonth bookingMonth = BookingMonthOf(m);
    bool monthHasLines = false;
    const FileError readError = ScanBookings(dir, bookingMonth.bookingFileName, [&](std::size_t, std::string_view record) {
      const BookingFieldTexts b = BookingFieldTexts::Of(record);
      const auto which = [&] {
        return "Buchung " + Shown(ParseWholeNumberText(b.bookingNumber)) + " (" + bookingMonth.bookingFileName + ")";
      };
      const NeutralKind neutral = BookingRecord::NeutralIn(record);
      // A deposit comes into the till like a receipt, a withdrawal leaves it like a payment.
      const bool income = !b.accountType.empty() && b.accountType[0] == 'E';
      const bool expense = !b.accountType.empty() && b.accountType[0] == 'A';
      long long cents = 0;
      if (!income && !expense) {
        batch.problems.push_back(which() + ": die Kontoart ist weder EINNAHME noch AUSGABE.");
        return;
      }
      if (!CentsOf(ParseNumberText(b.gross), cents)) {
        batch.problems.push_back(which() + std::string(": der Betrag ist zu groß für DATEV."_cp));
        return;
      }
      if (cents == 0) {
        ++batch.zeroAmounts;
        return;
      }
      DatevAccount counter;
      if (neutral != NeutralKind::None) {
        counter.number = neutral == NeutralKind::In ? config.depositAccount : config.withdrawalAccount;
        counter.automatic = true;  // no tax on money that is neither income nor expense
        if (counter.number.empty()) {
          missingCounterAccounts.insert(neutral);
          return;
        }
      }
      const std::string_view name = TrimmedView(b.accountName);
      const DatevAccount* account = &counter;
      if (neutral == NeutralKind::None) {
        const auto found = accounts.find(name);
        account = found == accounts.end() ? nullptr : found->second;
      }
      if (!account) {
        missingAccounts.insert(std::string(name));
        return;
      }
      std::string_view key;
      if (!account->automatic) {
        const VatRate rate = ParseRateText(b.rateText);
        const std::optional<std::string_view> found = TaxKey(rate, income);
        if (!found) {
          batch.problems.push_back(which() + ", Konto " + std::string(name) + ": zum MwSt-Satz " + Shown(rate) +
                                   " % gibt es keinen BU-Schlüssel; ein Automatikkonto (\"automatik\" in "
                                   "datev.conf) nimmt ihn.");
          return;
        }
        key = *found;
      }
      int day = 1;
      if (!ReceiptDay(b.receiptDate, m, year, day)) {
        day = 1;
        ++batch.datesReplaced;
      }
      monthHasLines = true;
      ++batch.bookings;
      // Once the batch cannot be written, its lines are only counted.
      if (!batch.problems.empty() || !missingAccounts.empty() || !missingCounterAccounts.empty() ||
          !writeFailed.empty() || out.Failed())
        return;
      if (!begun) {
        begun = true;
        if (!out.Begin(batch.file.name, writeFailed)) return;
        out.Append(openHeader);
        out.Append(Joined(Headings()));
      }
      // Seen from the cash account: a receipt is debit, a payment credit; a negative amount the
      // reverse. 125 fields, the first fourteen given, as Joined writes them.
      const bool debit = income == (cents > 0);
      line.clear();
      AppendAmount(line, cents < 0 ? -cents : cents);
      line += debit ? std::string_view(";\"S\";;;;;") : std::string_view(";\"H\";;;;;");
      line += config.cashAccount;
      line += ';';
      line += account->number;
      line += ";\"";
      line += key;
      line += "\";";
      for (const int n : {day, m}) {
        line += static_cast<char>('0' + n / 10);
        line += static_cast<char>('0' + n % 10);
      }
      line += ";\"";
      line += ReceiptField(ParseReceiptNumberText(b.receiptNumber), 36);
      line += "\";\"";
      line += ReceiptField(ParseWholeNumberText(b.bookingNumber), 12);
      line += "\";;";
      AppendQuotedComment(line, b.comment);
      line.append(static_cast<std::size_t>(kFields - 14), ';');
      line += "\r\n";
      out.Append(line);
    });
    if (readError) {
      batch.problems.push_back(bookingMonth.bookingFileName + " kann nicht gelesen werden: " + readError.message);
      continue;
    }
    if (monthHasLines && !(*months)[static_cast<std::size_t>(m - 1)].IsClosed()) allClosed = false;
  }
  for (const auto& name : missingAccounts)
    batch.problems.push_back("Konto " + (name.empty() ? std::string("(ohne Namen)") : name) +
                             ": keine Kontonummer in datev.conf (Zeile \"konto " + name + " = ...\").");
  for (const NeutralKind kind : missingCounterAccounts)
    batch.problems.push_back(kind == NeutralKind::In
                                 ? "Einzahlungen: kein Gegenkonto in datev.conf (Zeile \"einzahlung = ...\")."
                                 : "Auszahlungen: kein Gegenkonto in datev.conf (Zeile \"auszahlung = ...\").");
  if (!batch.problems.empty()) return batch;

  batch.locked = allClosed && batch.bookings > 0;
  if (batch.locked && begun) out.Overwrite(lockedAt, lockedHeader.substr(lockedAt, 1));
  return batch;
}

}  // namespace

DatevBatch BuildDatevBatch(const DataDirectory& dir, int month, const ExportStamp& stamp) {
  std::string bytes;
  MemoryOutput out{bytes};
  std::string unused;
  DatevBatch batch = MakeDatevBatch(dir, month, stamp, out, unused);
  if (batch.problems.empty()) batch.file.bytes = std::move(bytes);
  return batch;
}

ExportResult ExportDatev(const DataDirectory& dir, int month, const std::filesystem::path& folder,
                         const ExportStamp& stamp) {
  ExportResult result;
  std::string error;
  std::optional<TargetFolder> target = TargetFolder::Open(folder, error);
  if (!target) {
    result.lines = {"Kein DATEV-Export: " + error};
    return result;
  }
  // Written as the lines are made; a problem found on the way drops the file unfinished, which leaves
  // nothing under its name.
  FileOutput out{*target, std::nullopt};
  std::string failed;
  const DatevBatch batch = MakeDatevBatch(dir, month, stamp, out, failed);
  if (!batch.problems.empty()) {
    result.lines.push_back("Kein DATEV-Export " + batch.periodName + ", es wurde nichts geschrieben:");
    result.lines.insert(result.lines.end(), batch.problems.begin(), batch.problems.end());
    return result;
  }
  if (batch.bookings == 0) {
    result.written = true;
    result.lines.push_back("Keine Buchungen " + batch.periodName + ": keine DATEV-Datei geschrieben.");
    if (batch.zeroAmounts)
      result.lines.push_back(std::to_string(batch.zeroAmounts) + " Buchung(en) mit Betrag 0,00 ohne Wirkung.");
    return result;
  }
  if (failed.empty() && out.writer) failed = out.writer->Finish();
  if (!failed.empty()) {
    result.lines = {"DATEV-Export " + batch.periodName + " fehlgeschlagen, es wurde nichts geschrieben:", failed};
    return result;
  }
  result.written = true;
  result.lines.push_back("DATEV-Stapel " + batch.periodName + " geschrieben:");
  result.lines.push_back(target->Shown() + "/" + batch.file.name);
  result.lines.push_back(std::to_string(batch.bookings) + (batch.bookings == 1 ? " Buchung, " : " Buchungen, ") +
                         (batch.locked ? "festgeschrieben (abgeschlossen)." : "nicht festgeschrieben (offen)."));
  if (batch.datesReplaced)
    result.lines.push_back(std::to_string(batch.datesReplaced) +
                           std::string(" Beleg(e) ohne gültiges Datum im Buchungsmonat: als Belegdatum steht der "
                                       "Monatserste."_cp));
  if (batch.zeroAmounts)
    result.lines.push_back(std::to_string(batch.zeroAmounts) + std::string(" Buchung(en) mit Betrag 0,00 nicht übertragen."_cp));
  return result;
}

}  // namespace talkas

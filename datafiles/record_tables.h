// The layout of every record file, written down once as data: the file's name or the rule that names
// it, whether record 1 is a header (and the header's own fields), how many data records are in use,
// and the fields of a data record in order, each with its width and kind. The codecs, the fast field
// reads of the bookings, the auditor's export description and the change log's report all take their
// places and widths from here; a field's width is changed in this file and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace talkas {

// How a field's bytes are read and written.
enum class FieldKind : std::uint8_t {
  Text,      // left-justified and blank-filled, cut where longer
  Whole,     // a whole number's number text, rounded when read
  Count,     // a header's count or a record number: a whole number of 0 or more, -1 when anything else
  Receipt,   // the receipt number's number text
  Money,     // an amount in DM with two decimals (Money)
  Rate,      // a VAT rate's number text, kept as the text stored
  Flag,      // a number text that says yes unless it reads as 0
  Reserved,  // bytes written back exactly as read, zero bytes included
};

struct FieldSpec {
  std::string_view name;  // ASCII, the column name the auditor's export gives the field
  int width = 0;
  FieldKind kind = FieldKind::Text;
  std::string_view description = {};  // UTF-8, what the field holds, for the auditor's export
  std::string_view label = {};        // CP437, the name the change log's report prints; empty: not printed
};

// Where a field lies in its record: `at` from 0.
struct FieldPlace {
  std::size_t at = 0;
  std::size_t width = 0;
  constexpr std::size_t end() const { return at + width; }
};

// The fields of one record, side by side with nothing between them.
struct RecordLayout {
  std::span<const FieldSpec> fields;
  constexpr int Length() const {
    int length = 0;
    for (const FieldSpec& f : fields) length += f.width;
    return length;
  }
  constexpr FieldPlace Place(std::size_t field) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < field; ++i) at += static_cast<std::size_t>(fields[i].width);
    return {at, static_cast<std::size_t>(fields[field].width)};
  }
  constexpr bool empty() const { return fields.empty(); }
};

// How a file of the family is named.
enum class FileNameRule : std::uint8_t {
  Fixed,         // the name itself
  BookingMonth,  // the prefix and three letters of the month (BUCHJAN.DAT .. BUCHDEZ.DAT)
  YearDigits,    // the prefix and the two digits of the booking year (JEIN92.DAT)
};

// How many data records a file of the family holds.
enum class CountRule : std::uint8_t {
  HeaderCount,       // the header's count, read through RecordsInUse (record_count.h)
  HeaderLastRecord,  // the header holds the record number of the last data record
  Fixed,             // always `records` records from record 1 on (one per month, one per rate...)
};

struct RecordTable {
  std::string_view fileName;  // FileNameRule::Fixed: the name; otherwise the part before the month or year
  FileNameRule nameRule = FileNameRule::Fixed;
  RecordLayout header;  // empty: record 1 is a data record like the others
  RecordLayout record;
  CountRule count = CountRule::Fixed;
  int records = 0;    // CountRule::Fixed only
  int keyField = -1;  // the field that tells the records apart, where one does
  constexpr int Length() const { return record.Length(); }
  constexpr bool HasHeader() const { return !header.empty(); }
  // Whether `file` is a file of this family, by its name alone.
  constexpr bool Names(std::string_view file) const {
    constexpr std::string_view kSuffix = ".DAT";
    switch (nameRule) {
      case FileNameRule::Fixed: return file == fileName;
      case FileNameRule::BookingMonth:
        return file.size() == fileName.size() + 3 + kSuffix.size() && file.starts_with(fileName) &&
               file.ends_with(kSuffix);
      case FileNameRule::YearDigits: {
        if (file.size() != fileName.size() + 2 + kSuffix.size() || !file.starts_with(fileName) ||
            !file.ends_with(kSuffix))
          return false;
        const char tens = file[fileName.size()], ones = file[fileName.size() + 1];
        return tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9';
      }
    }
    return false;
  }
};

// Each family's fields as an enumeration, so that a codec names a field and the table says where it
// lies. The enumerators are in the order of the fields in the record.
struct BookingHeaderFields {
  enum Field : int { Count, Reserved };
  static constexpr FieldSpec fields[] = {
      {"Anzahl", 6, FieldKind::Count},
      {"Reserviert", 123, FieldKind::Reserved},
  };
};

struct BookingFields {
  enum Field : int {
    MonthName, ReceiptNumber, ReceiptDate, AccountName, AccountRecord, AccountType, RateText, Gross, Vat, Net,
    Comment, BookingNumber, RateCode
  };
  static constexpr FieldSpec fields[] = {
      {"Monatsname", 10, FieldKind::Text, "Name des Buchungsmonats"},
      {"Belegnummer", 6, FieldKind::Receipt,
       "Belegnummer als Zahl (0, wenn die Eingabe nicht mit Ziffern begann)", "BELEGNUMMER"},
      {"Belegdatum", 8, FieldKind::Text,
       "Belegdatum wie eingegeben, meist TTMMJJ; auch Formen wie 0101 oder 1.1.92, daher kein Datumsfeld",
       "BELEGDATUM"},
      {"Kontoname", 20, FieldKind::Text,
       "Name des Kontos; EINZAHLUNG oder AUSZAHLUNG bei einer neutralen Buchung", "KONTO"},
      // The last of 999 accounts lies in record 1000.
      {"Kontosatz", 4, FieldKind::Count,
       "Satznummer des Kontos in KONTO.DAT (2 für das erste Konto); 0 bei einer neutralen Buchung"},
      {"Kontoart", 8, FieldKind::Text,
       "EINNAHME oder AUSGABE; EINZAHLU (Einzahlung in die Kasse) oder AUSZAHLU (Auszahlung aus der Kasse) "
       "bei einer neutralen Buchung, die weder Einnahme noch Ausgabe ist"},
      {"MwSt_Satz", 5, FieldKind::Rate, "Mehrwertsteuersatz des Kontos in Prozent"},
      {"Brutto", 13, FieldKind::Money, "Gesamtbetrag einschließlich Mehrwertsteuer", "BETRAG"},
      {"MwSt", 13, FieldKind::Money, "Mehrwertsteuerbetrag"},
      {"Netto", 13, FieldKind::Money, "Nettobetrag"},
      {"Kommentar", 20, FieldKind::Text, "Buchungstext", "KOMMENTAR"},
      {"Buchungsnummer", 6, FieldKind::Whole, "Laufende Nummer der Buchung im Buchungsjahr", "BUCHUNGSNUMMER"},
      {"Satzkennung", 3, FieldKind::Text, "Kennung des Steuersatzes, nur mitgeführt"},
  };
};

struct AccountHeaderFields {
  enum Field : int { Count, Reserved };
  static constexpr FieldSpec fields[] = {
      {"Anzahl", 4, FieldKind::Count},
      {"Reserviert", 45, FieldKind::Reserved},
  };
};

struct AccountFields {
  enum Field : int { Name, Type, RateText, Total, RateCode };
  static constexpr FieldSpec fields[] = {
      {"Kontoname", 20, FieldKind::Text, "Name des Kontos, wie ihn die Buchungen tragen"},
      {"Kontoart", 8, FieldKind::Text, "EINNAHME oder AUSGABE"},
      {"MwSt_Satz", 5, FieldKind::Rate, "Mehrwertsteuersatz des Kontos in Prozent"},
      {"Kontostand", 13, FieldKind::Money, "Anfangsbestand plus Bruttobetrag aller Buchungen des Kontos"},
      {"Satzkennung", 3, FieldKind::Text, "Kennung des Steuersatzes, nur mitgeführt"},
  };
};

struct VatRateFields {
  enum Field : int { RateText, RateCode };
  static constexpr FieldSpec fields[] = {
      {"Steuersatz", 5, FieldKind::Rate, "Mehrwertsteuersatz in Prozent"},
      {"Satzkennung", 3, FieldKind::Text, "Kennung des Steuersatzes, nur mitgeführt"},
  };
};

// The header's number runs over the whole record: a longer number text still reads back.
struct TextHeaderFields {
  enum Field : int { LastTextRecord };
  static constexpr FieldSpec fields[] = {
      {"Letzter_Satz", 20, FieldKind::Count},
  };
};

struct TextFields {
  enum Field : int { Text };
  static constexpr FieldSpec fields[] = {
      {"Buchungstext", 20, FieldKind::Text, "Vorbereiteter Buchungstext"},
  };
};

struct AdminFields {
  enum Field : int { LastBookingNumber, CashBalance, BookingYear };
  static constexpr FieldSpec fields[] = {
      {"Letzte_Buchungsnummer", 6, FieldKind::Whole, "Nummer der letzten Buchung des Jahres", "LETZTE BUCHUNG"},
      // Up to 999,999.99 DM either way; a larger balance is refused before anything is written.
      {"Kassenbestand", 10, FieldKind::Money, "Kassenbestand nach allen Buchungen und Einzahlungen", "KASSENSTAND"},
      {"Buchungsjahr", 3, FieldKind::Text, "Die zwei Ziffern des Buchungsjahres", "BUCHUNGSJAHR"},
  };
};

// Field 2 of a month's record holds the two rates the month closing sorted the month by, side by side.
struct MonthStatusFields {
  enum Field : int { ClosedFlag, SortedRate1, SortedRate2, Movement };
  static constexpr FieldSpec fields[] = {
      {"Abgeschlossen", 2, FieldKind::Flag, "0: offen; jeder andere Wert: durch den Monatsabschluss abgeschlossen"},
      {"Steuersatz_Satz1", 5, FieldKind::Rate,
       "Steuersatz Nummer 1 in Prozent, nach dem der Monatsabschluss die Umsätze dieses Monats sortiert hat "
       "(Umsatz_Satz1 und USt_Satz1 in FIN.DAT); leer bei einem offenen oder früher abgeschlossenen Monat"},
      {"Steuersatz_Satz2", 5, FieldKind::Rate,
       "Steuersatz Nummer 2 in Prozent, nach dem der Monatsabschluss die Umsätze dieses Monats sortiert hat "
       "(Umsatz_Satz2 und USt_Satz2 in FIN.DAT); leer bei einem offenen oder früher abgeschlossenen Monat"},
      {"Monatsbewegung", 13, FieldKind::Money, "Einnahmen minus Ausgaben des Monats"},
  };
};

struct VatReturnFields {
  enum Field : int { TaxFreeTurnover, Turnover1, Turnover2, TurnoverOther, Vat1, Vat2, VatOther, InputVat };
  static constexpr FieldSpec fields[] = {
      {"Umsatz_steuerfrei", 13, FieldKind::Money, "Nettoumsatz der Einnahmen mit Steuersatz 0"},
      {"Umsatz_Satz1", 13, FieldKind::Money,
       "Nettoumsatz der Einnahmen mit Steuersatz Nummer 1 des Monats (Steuersatz_Satz1 in MONAT.DAT)"},
      {"Umsatz_Satz2", 13, FieldKind::Money,
       "Nettoumsatz der Einnahmen mit Steuersatz Nummer 2 des Monats (Steuersatz_Satz2 in MONAT.DAT)"},
      {"Umsatz_sonstiger_Satz", 13, FieldKind::Money,
       "Nettoumsatz der Einnahmen mit einem Steuersatz, der weder Nummer 1 noch Nummer 2 des Monats ist"},
      {"USt_Satz1", 13, FieldKind::Money,
       "Umsatzsteuer der Einnahmen mit Steuersatz Nummer 1 des Monats (Steuersatz_Satz1 in MONAT.DAT)"},
      {"USt_Satz2", 13, FieldKind::Money,
       "Umsatzsteuer der Einnahmen mit Steuersatz Nummer 2 des Monats (Steuersatz_Satz2 in MONAT.DAT)"},
      {"USt_sonstiger_Satz", 13, FieldKind::Money,
       "Umsatzsteuer der Einnahmen mit einem Steuersatz, der weder Nummer 1 noch Nummer 2 des Monats ist"},
      {"Vorsteuer", 13, FieldKind::Money, "Mehrwertsteuer aller Ausgaben des Monats"},
  };
};

struct OpeningBalanceFields {
  enum Field : int { OpeningBalance };
  static constexpr FieldSpec fields[] = {
      {"Anfangsbestand", 16, FieldKind::Money, "Kassenbestand zu Beginn des Monats"},
  };
};

// The three series of the year share one layout, one amount per month; only what the amount means
// differs.
inline constexpr int kYearSeriesAmountWidth = 13;
struct YearSeriesFields {
  enum Field : int { Amount };
};
struct YearIncomeFields : YearSeriesFields {
  static constexpr FieldSpec fields[] = {
      {"Monatseinnahmen", kYearSeriesAmountWidth, FieldKind::Money, "Bruttobetrag der Einnahmen des Monats"},
  };
};
struct YearExpensesFields : YearSeriesFields {
  static constexpr FieldSpec fields[] = {
      {"Monatsausgaben", kYearSeriesAmountWidth, FieldKind::Money, "Bruttobetrag der Ausgaben des Monats"},
  };
};
struct YearCashFields : YearSeriesFields {
  static constexpr FieldSpec fields[] = {
      {"Monatsendbestand", kYearSeriesAmountWidth, FieldKind::Money, "Kassenbestand am Ende des Monats"},
  };
};

struct CompanyRecordFields {
  enum Field : int {
    Name1, Name2, Branch, Street, PostcodeTown, Phone, TaxNumber, TaxOffice, TaxOfficeStreet,
    TaxOfficePostcodeTown, FieldCount
  };
  static constexpr FieldSpec fields[] = {
      {"Name1", 20, FieldKind::Text, "Firmenname, erste Zeile"},
      {"Name2", 20, FieldKind::Text, "Firmenname, zweite Zeile"},
      {"Branche", 20, FieldKind::Text, "Branche"},
      {"Strasse", 20, FieldKind::Text, "Straße und Hausnummer der Firma"},
      {"PLZ_Ort", 20, FieldKind::Text, "Postleitzahl und Ort der Firma"},
      {"Telefon", 20, FieldKind::Text, "Telefonnummer"},
      {"Steuernummer", 20, FieldKind::Text, "Steuernummer der Firma"},
      {"Finanzamt", 20, FieldKind::Text, "Name des Finanzamts"},
      {"Finanzamt_Strasse", 20, FieldKind::Text, "Straße des Finanzamts"},
      {"Finanzamt_PLZ_Ort", 20, FieldKind::Text, "Postleitzahl und Ort des Finanzamts"},
  };
};

static_assert(std::size(CompanyRecordFields::fields) == CompanyRecordFields::FieldCount);

template <typename Fields>
inline constexpr RecordLayout kLayoutOf{Fields::fields};

// The place of a field of a family, as a constant.
template <typename Fields>
constexpr FieldPlace PlaceOf(int field) {
  return kLayoutOf<Fields>.Place(static_cast<std::size_t>(field));
}

inline constexpr RecordTable kBookingTable{"BUCH", FileNameRule::BookingMonth, kLayoutOf<BookingHeaderFields>,
                                           kLayoutOf<BookingFields>, CountRule::HeaderCount, 0,
                                           BookingFields::BookingNumber};
inline constexpr RecordTable kAccountTable{"KONTO.DAT", FileNameRule::Fixed, kLayoutOf<AccountHeaderFields>,
                                           kLayoutOf<AccountFields>, CountRule::HeaderCount};
inline constexpr RecordTable kTextTable{"TEXTE.DAT", FileNameRule::Fixed, kLayoutOf<TextHeaderFields>,
                                        kLayoutOf<TextFields>, CountRule::HeaderLastRecord};
inline constexpr RecordTable kVatRateTable{"MWST.DAT", FileNameRule::Fixed, {}, kLayoutOf<VatRateFields>,
                                           CountRule::Fixed, 9};
inline constexpr RecordTable kAdminTable{"VERW.DAT", FileNameRule::Fixed, {}, kLayoutOf<AdminFields>,
                                         CountRule::Fixed, 1};
inline constexpr RecordTable kMonthStatusTable{"MONAT.DAT", FileNameRule::Fixed, {}, kLayoutOf<MonthStatusFields>,
                                               CountRule::Fixed, 12};
inline constexpr RecordTable kVatReturnTable{"FIN.DAT", FileNameRule::Fixed, {}, kLayoutOf<VatReturnFields>,
                                             CountRule::Fixed, 12};
// Record 13 is the cash at the end of December.
inline constexpr RecordTable kOpeningBalanceTable{"BESTAND.DAT", FileNameRule::Fixed, {},
                                                  kLayoutOf<OpeningBalanceFields>, CountRule::Fixed, 13};
inline constexpr RecordTable kYearIncomeTable{"JEIN", FileNameRule::YearDigits, {}, kLayoutOf<YearIncomeFields>,
                                              CountRule::Fixed, 12};
inline constexpr RecordTable kYearExpensesTable{"JAUS", FileNameRule::YearDigits, {},
                                                kLayoutOf<YearExpensesFields>, CountRule::Fixed, 12};
inline constexpr RecordTable kYearCashTable{"JKAS", FileNameRule::YearDigits, {}, kLayoutOf<YearCashFields>,
                                            CountRule::Fixed, 12};
inline constexpr RecordTable kCompanyTable{"FIRMA.DAT", FileNameRule::Fixed, {}, kLayoutOf<CompanyRecordFields>,
                                           CountRule::Fixed, 1};

// Every family once.
inline constexpr const RecordTable* kRecordTables[] = {
    &kBookingTable,    &kAccountTable,      &kTextTable,      &kVatRateTable,
    &kAdminTable,      &kMonthStatusTable,  &kVatReturnTable, &kOpeningBalanceTable,
    &kYearIncomeTable, &kYearExpensesTable, &kYearCashTable,  &kCompanyTable,
};

// The table of a data file by its name; none for a file that is no record file.
constexpr const RecordTable* TableOfFile(std::string_view file) {
  for (const RecordTable* table : kRecordTables)
    if (table->Names(file)) return table;
  return nullptr;
}

// What every table must say for the files to be read at all: no field without a width; a header, where
// there is one, as long as a data record (the record number of a data record is its place in the file)
// and counting the records behind it; a fixed number of records where there is no header.
constexpr bool TablesAreSound() {
  for (const RecordTable* table : kRecordTables) {
    for (const RecordLayout& layout : {table->header, table->record})
      for (const FieldSpec& field : layout.fields)
        if (field.width <= 0) return false;
    if (table->record.empty() || table->keyField >= static_cast<int>(table->record.fields.size())) return false;
    if (table->HasHeader() != (table->count != CountRule::Fixed)) return false;
    if (table->HasHeader() ? table->header.Length() != table->Length() : table->records <= 0) return false;
  }
  return true;
}
static_assert(TablesAreSound());

}  // namespace talkas

/*
 * Runs the GDPdU export on a small set of books written to a temporary data directory and compares
 * what arrives in the target folder with the source. Books lays out the data files and the target;
 * ExportGdpdu then makes the year's folder, and the tests read back its files, its index.xml and
 * the messages. One test parses index.xml into column ranges and sends marker bytes through the
 * record codecs, so that the description and the codecs cannot drift apart. The last tests make
 * the export fail or cut its power, and expect no half-filled folder. The books must be complete
 * before the export runs, as the expected names are taken from the same directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/closing_files.h"
#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "main/exports/gdpdu_export.h"
#include "support/booking_fixture.h"
#include "support/power_cut.h"

namespace talkas::test {
namespace {

// A fixed time and program name keep the exported description independent of the clock.
ExportStamp Stamp() { return {std::chrono::system_clock::from_time_t(0), "talkas test"}; }

// A sale at 15 percent whose amounts agree: net 100 plus VAT 15 is gross 115. Number texts start
// with a blank, the place of the sign. Only month and booking number differ between the sales.
FixtureBooking Sale(std::string month, std::string number) {
  FixtureBooking b;
  b.monthName = std::move(month);
  b.receiptNumber = " 12";
  b.receiptDate = "1.1.92";
  b.accountName = "WARENVERKAUF";
  b.accountType = "EINNAHME";
  b.rateText = " 15";
  b.gross = " 115";
  b.vat = " 15";
  b.net = " 100";
  b.comment = Cp("BAR & BÜRO <1>");
  b.bookingNumber = std::move(number);
  b.rateCode = " .8";
  return b;
}

// A year's books: the files of a new start, two accounts, bookings in January and March, company data
// with characters XML must escape, and the closing results of January and March (February's records
// zero bytes, as the closing leaves them).
struct Books {
  // The data directory the export reads; it must outlive every use of out, which lies inside it.
  TestMachine t;
  std::filesystem::path out;
  Books() {
    BookingFixture fixture;
    fixture.accounts = {IncomeAccount15(" 230"), ExpenseAccount7()};
    fixture.texts = {"----------", "MIETE"};
    fixture.WriteTo(t);
    // The header's number text matches the bookings that follow, two here and one in March.
    // Booking numbers run on across the months: 1 and 2, then 3.
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(Sale(" JANUAR   ", " 1")) +
                                   BookingBytes(Sale(" JANUAR   ", " 2")));
    t.WriteFile("BUCHMAE.DAT", BookingHeaderBytes(" 1") + BookingBytes(Sale(" MAERZ    ", " 3")));
    // Eight fields of 20 bytes and 40 blanks give 200 bytes. The empty third field and the blank
    // end show that unfilled company data does not stop the export.
    t.WriteFile("FIRMA.DAT", Field(Cp("MÜLLER & SÖHNE"), 20) + Field("<KIOSK>", 20) + Field("", 20) +
                                 Field("HAUPTSTR. 1", 20) + Field("12345 ORT", 20) + Field("0123", 20) +
                                 Field("12/345/67890", 20) + Field("ORT-MITTE", 20) + Field("", 40));
    // Eight numbers of 13 bytes make a record of 104. Field(" 0", 13 * 3) writes one number and
    // leaves the next two blank, so a blank number field occurs as well. January, a zero-filled
    // February and March follow each other, so a month's place in the file gives the month.
    const std::string fin = Field(" 0", 13) + Field(" 200", 13) + Field(" 0", 13 * 3) + Field(" 30", 13 * 3);
    t.WriteFile("FIN.DAT", fin + std::string(104, '\0') + fin);
    // January's two sales bring 2 x 115 = 230, which lifts the cash from 20.5 to 250.5; JEIN92.DAT
    // and JKAS92.DAT below hold the same figures.
    t.WriteFile("BESTAND.DAT", Field(" 20.5", 16) + Field(" 250.5", 16));
    t.WriteFile("JEIN92.DAT", Field(" 230", 13));
    t.WriteFile("JAUS92.DAT", Field(" 0", 13));
    t.WriteFile("JKAS92.DAT", Field(" 250.5", 13));
    t.WriteFile("datev.conf", "berater = 1001\n");  // not a record file: not copied
    // The target lies inside the data directory, so a snapshot of the directory can hold names
    // with a slash, which the copy test leaves out.
    out = t.Dir() / "pruefung";
    std::filesystem::create_directory(out);
  }
  // Holds only for the fixture's year 92; a test that changes the year in VERW.DAT has to build
  // the path itself.
  std::filesystem::path Folder() const { return out / "GDPDU_1992"; }
  std::string Index() const {
    std::string bytes;
    // ReadWholeFile gives a value that tests false on success. A failed read is recorded here, and
    // the caller goes on with whatever bytes there are.
    EXPECT_FALSE(ReadWholeFile(DataDirectory(Folder()), "index.xml", bytes));
    return bytes;
  }
};

// Messages are CP437; turned into UTF-8 they can be searched with the literals of this source.
// Each line ends in a newline, so a searched text must lie within one message line.
std::string AllText(const ExportResult& r) {
  std::string all;
  for (const auto& line : r.lines) all += Utf8FromCp437(line) + "\n";
  return all;
}

// Sorted, because a directory iterator promises no order. Hidden names are listed too, so a
// temporary folder left behind shows up in the comparisons.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GdpduExport, ACopyOfTheYearWithAValidDescription) {
  Books books;
  const ExportResult result = ExportGdpdu(books.t.data, books.out, Stamp());
  // Stops here on failure, since everything below reads the exported folder.
  ASSERT_TRUE(result.written) << AllText(result);
  EXPECT_NE(AllText(result).find(books.Folder().string()), std::string::npos) << AllText(result);
  // Thirteen files: eight written by Books and five by the fixture (VERW, MONAT, KONTO, MWST and
  // TEXTE). The three bookings are two of January and one of March.
  EXPECT_NE(AllText(result).find("13 Dateien und index.xml, 3 Buchungen"), std::string::npos) << AllText(result);

  // Every record file, byte for byte; nothing else but the description.
  std::vector<std::string> expected = {"index.xml"};
  for (const auto& [name, bytes] : books.t.Snapshot()) {
    // The length is tested before substr, as size() - 4 would wrap around for a shorter name and
    // substr would throw.
    if (name.find('/') != std::string::npos || name.size() < 4 || name.substr(name.size() - 4) != ".DAT") continue;
    expected.push_back(name);
    std::string copy;
    EXPECT_FALSE(ReadWholeFile(DataDirectory(books.Folder()), name, copy));
    EXPECT_EQ(copy, bytes) << name;
  }
  std::sort(expected.begin(), expected.end());
  // Equality of the whole lists catches a missing copy as well as an extra one, such as
  // datev.conf.
  EXPECT_EQ(Names(books.Folder()), expected);
  EXPECT_EQ(Names(books.out), std::vector<std::string>{"GDPDU_1992"});  // no temporary folder left

  const std::string xml = books.Index();
  // The two lines are exactly 88 bytes, 39 and 49 with their newlines. Comparing from byte 0 also
  // rules out a byte order mark before them.
  EXPECT_EQ(xml.substr(0, 88),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">\n");
  // Each copied file is described once, and only those.
  std::vector<std::string> urls = {"index.xml"};
  // index.xml does not describe itself, so its name is put into the list beforehand to match
  // expected. A file described twice would appear twice and fail the comparison.
  const std::regex url("<URL>([^<]*)</URL>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), url); it != std::sregex_iterator(); ++it)
    urls.push_back((*it)[1]);
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, expected);
  // Both name fields are joined by one blank without their padding, changed from CP437 to UTF-8,
  // and escaped.
  EXPECT_NE(xml.find("<Name>MÜLLER &amp; SÖHNE &lt;KIOSK&gt;</Name>"), std::string::npos);
  EXPECT_NE(xml.find("<Location>HAUPTSTR. 1, 12345 ORT</Location>"), std::string::npos);
  // Year 92 of VERW.DAT becomes 1992, and the month's bookings are valid from its first to its
  // last day.
  EXPECT_NE(xml.find("<Validity><Range><From>01.03.1992</From><To>31.03.1992</To></Range>"), std::string::npos);

  // Valid against the element structure of the standard.
  const std::string dtd = std::string(TALKAS_TEST_SOURCE_DIR) + "/gdpdu/gdpdu-structure.dtd";
  // The structure file is named explicitly, so xmllint validates against it and not the one in the
  // DOCTYPE line, and --nonet keeps it off the network. Without xmllint installed the command
  // returns non-zero and the test fails.
  const std::string check = "xmllint --noout --nonet --dtdvalid '" + dtd + "' '" +
                            (books.Folder() / "index.xml").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << xml;
}

// The columns of one table of index.xml.
struct Column {
  std::string name;
  bool numeric = false;
  // from counts bytes from 1, as the description does, not from 0.
  int from = 0, length = 0;
};
struct Described {
  int recordLength = 0;
  int skip = 0;
  std::vector<Column> columns;
};

// Only the text from the file's URL to the end of its table is searched, so a missing element
// cannot be picked up from the next table. An unknown file gives zeros and no columns, which the
// caller's comparisons reject.
Described TableOf(const std::string& xml, const std::string& file) {
  Described d;
  const std::size_t start = xml.find("<URL>" + file + "</URL>");
  if (start == std::string::npos) return d;
  const std::string table = xml.substr(start, xml.find("</Table>", start) - start);
  std::smatch m;
  // Without the element skip stays 0, meaning that records start at the first byte.
  if (std::regex_search(table, m, std::regex("<SkipNumBytes>(\\d+)</SkipNumBytes>"))) d.skip = std::stoi(m[1]);
  // FixedLength in front tells the record's length from the Length elements of the columns.
  if (std::regex_search(table, m, std::regex("<FixedLength>\\s*<Length>(\\d+)</Length>")))
    d.recordLength = std::stoi(m[1]);
  // Takes ordinary and primary key columns alike, capturing name, kind, start and length. The dot
  // does not match a newline, so a column must stand on one line in index.xml up to its
  // FixedRange.
  const std::regex column(
      "<Fixed(?:Column|PrimaryKey)><Name>([^<]*)</Name><Description>[^<]*</Description>(<Numeric|<AlphaNumeric)"
      ".*?<FixedRange><From>(\\d+)</From><Length>(\\d+)</Length></FixedRange>");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), column); it != std::sregex_iterator(); ++it)
    d.columns.push_back({(*it)[1], (*it)[2] == "<Numeric", std::stoi((*it)[3]), std::stoi((*it)[4])});
  return d;
}

using Probe = std::function<std::string(std::string_view record)>;

// A text field as decoded, and a number field as its number text.
template <typename Record>
Probe Text(std::string Record::*field) {
  return [field](std::string_view r) { return Record::Decode(r).*field; };
}
template <typename Record, typename Value>
Probe Number(Value Record::*field) {
  // Formatting drops the field's padding: a 7 in a field of any width comes out as " 7".
  return [field](std::string_view r) { return FormatNumberText(Record::Decode(r).*field); };
}
template <typename Record>
Probe NumberText(std::string Record::*field) {
  // For numbers the record keeps as text: parsing and formatting again removes the padding, so the
  // result compares like that of Number.
  return [field](std::string_view r) { return FormatNumberText(ParseNumberText(Record::Decode(r).*field)); };
}
Probe Company(CompanyRecord::Field f) {
  return [f](std::string_view r) { return CompanyRecord::Decode(r)[f]; };
}
// One of the two rate texts of MONAT.DAT's field 2, from its offset in the field.
Probe RateOfField2(std::size_t offset) {
  // The field holds two rates of five bytes each, so the offset is 0 or 5.
  return [offset](std::string_view r) {
    return FormatNumberText(ParseRateText(MonthStatusRecord::Decode(r).reserved.substr(offset, 5)));
  };
}
Probe Series() {
  // These records are a single number, so Decode gives the value itself and there is no field to
  // choose.
  return [](std::string_view r) { return FormatNumberText(YearSeriesFile::Decode(r)); };
}

// Each column of the description cut out of a record and read back through the codec: a marker put
// into the column's bytes must come out of the field of that name, and the columns must cover the
// record exactly.
TEST(GdpduExport, ColumnRangesAreThoseOfTheCodecs) {
  Books books;
  ASSERT_TRUE(ExportGdpdu(books.t.data, books.out, Stamp()).written);
  const std::string xml = books.Index();
  using B = BookingRecord;
  using A = AccountRecord;
  using V = VatReturnRecord;
  using C = CompanyRecord;
  // What the codecs say about one file: its record length, the bytes before the first record, and
  // for each column name the probe that reads this field.
  struct Family {
    std::string file;
    int recordLength;
    int skip;
    std::map<std::string, Probe> fields;
  };
  // skip is one record length where a header record comes first (bookings, accounts, texts) and 0
  // elsewhere.
  const Family families[] = {
      {"BUCHJAN.DAT", kBookingRecordLength, kBookingRecordLength,
       {{"Monatsname", Text(&B::monthName)}, {"Belegnummer", Number(&B::receiptNumber)},
        {"Belegdatum", Text(&B::receiptDate)}, {"Kontoname", Text(&B::accountName)},
        {"Kontosatz", Number(&B::accountRecord)}, {"Kontoart", Text(&B::accountType)},
        {"MwSt_Satz", NumberText(&B::rateText)}, {"Brutto", Number(&B::gross)}, {"MwSt", Number(&B::vat)},
        {"Netto", Number(&B::net)}, {"Kommentar", Text(&B::comment)}, {"Buchungsnummer", Number(&B::bookingNumber)},
        {"Satzkennung", Text(&B::rateCode)}}},
      {"VERW.DAT", kAdminRecordLength, 0,
       {{"Letzte_Buchungsnummer", Number(&AdminRecord::lastBookingNumber)},
        {"Kassenbestand", Number(&AdminRecord::cashBalance)}, {"Buchungsjahr", Text(&AdminRecord::bookingYear)}}},
      {"MONAT.DAT", kMonthStatusRecordLength, 0,
       {{"Abgeschlossen", NumberText(&MonthStatusRecord::closedFlag)},
        {"Steuersatz_Satz1", RateOfField2(0)}, {"Steuersatz_Satz2", RateOfField2(5)},
        {"Monatsbewegung", Number(&MonthStatusRecord::movement)}}},
      {"KONTO.DAT", kAccountRecordLength, kAccountRecordLength,
       {{"Kontoname", Text(&A::name)}, {"Kontoart", Text(&A::type)}, {"MwSt_Satz", NumberText(&A::rateText)},
        {"Kontostand", Number(&A::total)}, {"Satzkennung", Text(&A::rateCode)}}},
      {"MWST.DAT", kVatRateRecordLength, 0,
       {{"Steuersatz", NumberText(&VatRateRecord::rateText)}, {"Satzkennung", Text(&VatRateRecord::rateCode)}}},
      {"TEXTE.DAT", kTextRecordLength, kTextRecordLength, {{"Buchungstext", Text(&TextRecord::text)}}},
      {"FIRMA.DAT", kCompanyRecordLength, 0,
       {{"Name1", Company(C::Name1)}, {"Name2", Company(C::Name2)}, {"Branche", Company(C::Branch)},
        {"Strasse", Company(C::Street)}, {"PLZ_Ort", Company(C::PostcodeTown)}, {"Telefon", Company(C::Phone)},
        {"Steuernummer", Company(C::TaxNumber)}, {"Finanzamt", Company(C::TaxOffice)},
        {"Finanzamt_Strasse", Company(C::TaxOfficeStreet)}, {"Finanzamt_PLZ_Ort", Company(C::TaxOfficePostcodeTown)}}},
      {"FIN.DAT", kVatReturnRecordLength, 0,
       {{"Umsatz_steuerfrei", Number(&V::taxFreeTurnover)}, {"Umsatz_Satz1", Number(&V::turnover1)},
        {"Umsatz_Satz2", Number(&V::turnover2)}, {"Umsatz_sonstiger_Satz", Number(&V::turnoverOther)},
        {"USt_Satz1", Number(&V::vat1)}, {"USt_Satz2", Number(&V::vat2)}, {"USt_sonstiger_Satz", Number(&V::vatOther)},
        {"Vorsteuer", Number(&V::inputVat)}}},
      {"BESTAND.DAT", kOpeningBalanceRecordLength, 0,
       {{"Anfangsbestand", Number(&OpeningBalanceRecord::openingBalance)}}},
      {"JEIN92.DAT", kYearSeriesRecordLength, 0, {{"Monatseinnahmen", Series()}}},
      {"JAUS92.DAT", kYearSeriesRecordLength, 0, {{"Monatsausgaben", Series()}}},
      {"JKAS92.DAT", kYearSeriesRecordLength, 0, {{"Monatsendbestand", Series()}}},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.file);
    const Described d = TableOf(xml, family.file);
    EXPECT_EQ(d.recordLength, family.recordLength);
    EXPECT_EQ(d.skip, family.skip);
    // Stops on a different number of columns; together with the lookup by name below, this notices
    // a column left out of the description or added to it.
    ASSERT_EQ(d.columns.size(), family.fields.size());
    // The description need not list columns in record order, the primary key being an element of
    // its own, so they are sorted by start before looking for gaps.
    std::vector<Column> inOrder = d.columns;
    std::sort(inOrder.begin(), inOrder.end(), [](const Column& a, const Column& b) { return a.from < b.from; });
    // next is the first byte not yet covered. In FIN.DAT the eight columns of 13 start at 1, 14
    // and so on to 92, and next ends at 105, one past the 104 bytes. A gap or an overlap breaks
    // the equality at the column after it.
    int next = 1;
    for (const Column& c : inOrder) {
      EXPECT_EQ(c.from, next) << c.name;
      next = c.from + c.length;
    }
    EXPECT_EQ(next, family.recordLength + 1);
    for (const Column& c : d.columns) {
      const auto probe = family.fields.find(c.name);
      ASSERT_NE(probe, family.fields.end()) << c.name;
      // All other bytes stay blank, so the marker can only come from the column under test.
      std::string record(static_cast<std::size_t>(family.recordLength), ' ');
      // Text is filled with Q over the whole width, so a column reaching past its field loses some
      // of them. A number gets one digit with its sign place, padded to the width.
      const std::string marker = c.numeric ? Field(" 7", c.length) : std::string(static_cast<std::size_t>(c.length), 'Q');
      // Turns the 1-based start into an offset: a column from 14 begins at offset 13.
      record.replace(static_cast<std::size_t>(c.from - 1), marker.size(), marker);
      EXPECT_EQ(probe->second(record), c.numeric ? " 7" : marker) << c.name;
    }
  }
  // Amounts carry two decimals; the receipt date is text, since it is not always a date.
  EXPECT_NE(xml.find("<Name>Brutto</Name><Description>Gesamtbetrag einschließlich Mehrwertsteuer</Description>"
                     "<Numeric><Accuracy>2</Accuracy></Numeric>"),
            std::string::npos);
  EXPECT_NE(xml.find("<FixedPrimaryKey><Name>Buchungsnummer</Name>"), std::string::npos);
  // The same 13 columns as the booking probes above, asked of the layout table directly.
  EXPECT_EQ(LayoutOf(FileFamily::Bookings).columns.size(), 13u);
}

// Each block builds its own books, so a changed file or a left folder cannot influence the next.
// An empty target afterwards also means that no hidden working folder remains.
TEST(GdpduExport, NothingWrittenWhereItCannotBeWhole) {
  {
    // An earlier export stays as it is.
    Books books;
    ASSERT_TRUE(ExportGdpdu(books.t.data, books.out, Stamp()).written);
    const std::string before = books.Index();
    // A new month makes the second export differ from the first, so overwriting or adding to the
    // old folder would be noticed.
    books.t.WriteFile("BUCHFEB.DAT", BookingHeaderBytes(" 0"));
    const ExportResult again = ExportGdpdu(books.t.data, books.out, Stamp());
    EXPECT_FALSE(again.written);
    EXPECT_NE(AllText(again).find("Den Ordner GDPDU_1992 gibt es dort schon"), std::string::npos) << AllText(again);
    EXPECT_EQ(books.Index(), before);
    EXPECT_FALSE(std::filesystem::exists(books.Folder() / "BUCHFEB.DAT"));
    EXPECT_EQ(Names(books.out), std::vector<std::string>{"GDPDU_1992"});
  }
  {
    // A record file that cannot be read: no folder at all.
    Books books;
    // A directory under the file's name fails to read for every user, whereas taking away
    // permissions would not stop root.
    std::filesystem::create_directory(books.t.Dir() / "BUCHFEB.DAT");
    const ExportResult result = ExportGdpdu(books.t.data, books.out, Stamp());
    EXPECT_FALSE(result.written);
    EXPECT_NE(AllText(result).find("BUCHFEB.DAT kann nicht gelesen werden"), std::string::npos) << AllText(result);
    EXPECT_TRUE(Names(books.out).empty());
  }
  {
    // A disk that fills during the copies (a file size limit stands in for it): no folder at all.
    Books books;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Small files still fit into 200 bytes, but FIN.DAT with 3 x 104 = 312 does not, so the
    // failure comes while the export is writing. Only the soft limit is lowered, which lets the
    // process raise it again.
    small.rlim_cur = 200;
    // The signal's default action would end the test process; ignored, it leaves the write to fail
    // with an error. This must come before the limit is set.
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it is lifted right after the export, before any
    // check writes output.
    const ExportResult result = ExportGdpdu(books.t.data, books.out, Stamp());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result.written);
    EXPECT_NE(AllText(result).find("fehlgeschlagen, es wurde nichts geschrieben"), std::string::npos) << AllText(result);
    EXPECT_TRUE(Names(books.out).empty());
  }
  {
    // Books without a year (no new start yet) have no folder name.
    Books books;
    // The three blanks stand in the year's field, from which the folder's name is made.
    books.t.WriteFile("VERW.DAT", AdminBytes(" 0", " 0", "   "));
    const ExportResult result = ExportGdpdu(books.t.data, books.out, Stamp());
    EXPECT_FALSE(result.written);
    EXPECT_NE(AllText(result).find("kein zweistelliges Buchungsjahr"), std::string::npos) << AllText(result);
    EXPECT_TRUE(Names(books.out).empty());
  }
  {
    // Year 05 is 2005.
    Books books;
    books.t.WriteFile("VERW.DAT", AdminBytes(" 0", " 0", "05 "));
    books.t.WriteFile("JEIN05.DAT", Field(" 1", 13));
    ASSERT_TRUE(ExportGdpdu(books.t.data, books.out, Stamp()).written);
    EXPECT_TRUE(std::filesystem::exists(books.out / "GDPDU_2005" / "JEIN05.DAT"));
  }
}

// The export folder is filled under a hidden name, its files and the folder flushed, and renamed
// into place, the folder above flushed after: a power cut leaves no export or the whole one.
TEST(GdpduExport, APowerCutLeavesNoExportOrTheWholeOne) {
  Books books;
  // The folder watched is the one above GDPDU_1992, because the rename into place is a change in
  // that folder.
  ExpectWholeOrNotAtAllAfterPowerCuts(books.out, [&] { return ExportGdpdu(books.t.data, books.out, Stamp()).written; });
}

}  // namespace
}  // namespace talkas::test

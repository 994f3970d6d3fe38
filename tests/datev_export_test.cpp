#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "main/exports/datev_config.h"
#include "main/exports/datev_export.h"
#include "main/exports/export_command_line.h"
#include "main/exports/windows1252.h"
#include "platform/data_lock.h"
#include "support/booking_fixture.h"
#include "support/power_cut.h"

namespace talkas::test {
namespace {

// 22 December 2026, 14:04:40.439 local time.
ExportStamp Stamp() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 14;
  local.tm_min = 4;
  local.tm_sec = 40;
  local.tm_isdst = -1;
  return {std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(439),
          "talkas test"};
}

const char* kConfig =
    "# Kasse beim Steuerbüro\n"
    "berater = 1001\n"
    "mandant = 1\n"
    "kontenrahmen = 03\n"
    "kasse = 1000\n"
    "konto WARENVERKAUF = 8400 automatik\n"
    "konto zeitschriften = 8200\n"
    "konto BÜROBEDARF = 4930\n"
    "konto PORTO = 4910\n";

FixtureBooking Booking(std::string account, std::string type, std::string rate, std::string gross,
                       std::string receipt, std::string date, std::string comment, std::string number) {
  FixtureBooking b;
  b.receiptNumber = std::move(receipt);
  b.receiptDate = std::move(date);
  b.accountName = Cp(account);
  b.accountType = std::move(type);
  b.rateText = std::move(rate);
  b.gross = std::move(gross);
  b.vat = " 0";
  b.net = b.gross;
  b.comment = Cp(comment);
  b.bookingNumber = std::move(number);
  b.rateCode = " 1";
  return b;
}

// January 1992: income at 19 % on an automatic account, income at 7 % on an account that takes the
// key, an expense at 19 % with umlauts, and a postage expense at 0 % whose receipt date lies in the
// year before and whose comment holds quotes.
std::string JanuaryFile() {
  return BookingHeaderBytes(" 4") +
         BookingBytes(Booking("WARENVERKAUF", "EINNAHME", " 19", " 119", " 42", "150192", "BARVERKAUF", " 1")) +
         BookingBytes(Booking("ZEITSCHRIFTEN", "EINNAHME", " 7", " 10.7", " 1.5", "0101", "ZEITSCHRIFTEN", " 2")) +
         BookingBytes(Booking("BÜROBEDARF", "AUSGABE", " 19", " 23.8", " 7", "1.1.92", "PAPIER FÜR BÜRO", " 3")) +
         BookingBytes(Booking("PORTO", "AUSGABE", " 0", " 5", " 8", "311291", "ZITAT \"A\"", " 4"));
}

struct Books {
  TestMachine t;
  std::filesystem::path out;
  explicit Books(const char* config = kConfig) {
    BookingFixture fixture;
    fixture.year = "92 ";
    fixture.WriteTo(t);
    t.WriteFile("BUCHJAN.DAT", JanuaryFile());
    if (config) t.WriteFile("datev.conf", config);
    out = t.Dir() / "ausgabe";
    std::filesystem::create_directory(out);
  }
  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
    return names;
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(DataDirectory(out), name, bytes));
    return bytes;
  }
};

// A booking line: the given fields (numbered from 1) filled, the others empty, 125 in all.
std::string Line(std::initializer_list<std::pair<int, std::string>> filled) {
  std::vector<std::string> fields(125);
  for (const auto& [number, text] : filled) fields[static_cast<std::size_t>(number - 1)] = text;
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
  return line + "\r\n";
}

// The 125 column headings in Windows-1252 (ü is 0xFC, ä 0xE4, ö 0xF6).
std::string Headings() {
  std::string h =
      "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;Kurs;Basis-Umsatz;WKZ Basis-Umsatz;Konto;"
      "Gegenkonto (ohne BU-Schl\xFCssel);BU-Schl\xFCssel;Belegdatum;Belegfeld 1;Belegfeld 2;Skonto;Buchungstext;"
      "Postensperre;Diverse Adressnummer;Gesch\xE4""ftspartnerbank;Sachverhalt;Zinssperre;Beleglink";
  for (int i = 1; i <= 8; ++i)
    h += ";Beleginfo - Art " + std::to_string(i) + ";Beleginfo - Inhalt " + std::to_string(i);
  h += ";KOST1 - Kostenstelle;KOST2 - Kostenstelle;Kost-Menge;EU-Land u. UStID (Bestimmung);"
       "EU-Steuersatz (Bestimmung);Abw. Versteuerungsart;Sachverhalt L+L;Funktionserg\xE4nzung L+L;"
       "BU 49 Hauptfunktionstyp;BU 49 Hauptfunktionsnummer;BU 49 Funktionserg\xE4nzung";
  for (int i = 1; i <= 20; ++i)
    h += ";Zusatzinformation - Art " + std::to_string(i) + ";Zusatzinformation- Inhalt " + std::to_string(i);
  h += ";St\xFC""ck;Gewicht;Zahlweise;Forderungsart;Veranlagungsjahr;Zugeordnete F\xE4lligkeit;Skontotyp;"
       "Auftragsnummer;Buchungstyp;USt-Schl\xFCssel (Anzahlungen);EU-Mitgliedstaat (Anzahlungen);"
       "Sachverhalt L+L (Anzahlungen);EU-Steuersatz (Anzahlungen);Erl\xF6skonto (Anzahlungen);Herkunft-Kz;"
       "Leerfeld;KOST-Datum;SEPA-Mandatsreferenz;Skontosperre;Gesellschaftername;Beteiligtennummer;"
       "Identifikationsnummer;Zeichnernummer;Postensperre bis;Bezeichnung SoBil-Sachverhalt;"
       "Kennzeichen SoBil-Buchung;Festschreibung;Leistungsdatum;Datum Zuord. Steuerperiode;F\xE4lligkeit;"
       "Generalumkehr (GU);Steuersatz;Land;Abrechnungsreferenz;BVV-Position;EU-Land u. UStID (Ursprung);"
       "EU-Steuersatz (Ursprung);Abw. Skontokonto";
  return h + "\r\n";
}

std::string Header(std::string_view from, std::string_view to, std::string_view title, char locked) {
  return "\"EXTF\";700;21;\"Buchungsstapel\";13;20261222140440439;;\"RE\";\"\";\"\";1001;1;19920101;4;" +
         std::string(from) + ";" + std::string(to) + ";\"" + std::string(title) + "\";\"\";1;0;" + locked +
         ";\"EUR\";;\"\";;;\"03\";;;\"\";\"talkas test\"\r\n";
}

std::string AllText(const ExportResult& r) {
  std::string all;
  for (const auto& line : r.lines) all += Utf8FromCp437(line) + "\n";
  return all;
}

TEST(DatevExport, AMonthAsTheImportReadsIt) {
  Books books;
  const ExportResult result = ExportDatev(books.t.data, 1, books.out, Stamp());
  ASSERT_TRUE(result.written) << AllText(result);
  ASSERT_EQ(books.OutFiles(), std::vector<std::string>{"EXTF_Kasse_1992-01.csv"});
  const std::string expected =
      Header("19920101", "19920131", "Kasse 1992-01", '0') + Headings() +
      // The automatic account takes no key; the receipt date 150192 gives 1501.
      Line({{1, "119,00"}, {2, "\"S\""}, {7, "1000"}, {8, "8400"}, {9, "\"\""}, {10, "1501"}, {11, "\"42\""},
            {12, "\"1\""}, {14, "\"BARVERKAUF\""}}) +
      // 7 % income: key 2; the receipt number 1.5 keeps only the characters the field admits; 0101 is
      // 1 January.
      Line({{1, "10,70"}, {2, "\"S\""}, {7, "1000"}, {8, "8200"}, {9, "\"2\""}, {10, "0101"}, {11, "\"15\""},
            {12, "\"2\""}, {14, "\"ZEITSCHRIFTEN\""}}) +
      // 19 % expense: key 9, credit on the cash account, the umlauts in Windows-1252; 1.1.92 is a date.
      Line({{1, "23,80"}, {2, "\"H\""}, {7, "1000"}, {8, "4930"}, {9, "\"9\""}, {10, "0101"}, {11, "\"7\""},
            {12, "\"3\""}, {14, "\"PAPIER F\xDCR B\xDCRO\""}}) +
      // Rate 0: no key; a receipt of 31.12.91 is no day of January 1992, the first of the month stands in;
      // the quotes of the comment doubled.
      Line({{1, "5,00"}, {2, "\"H\""}, {7, "1000"}, {8, "4910"}, {9, "\"\""}, {10, "0101"}, {11, "\"8\""},
            {12, "\"4\""}, {14, "\"ZITAT \"\"A\"\"\""}});
  EXPECT_EQ(books.Read("EXTF_Kasse_1992-01.csv"), expected);
  const std::string said = AllText(result);
  EXPECT_NE(said.find((books.out / "EXTF_Kasse_1992-01.csv").string()), std::string::npos) << said;
  EXPECT_NE(said.find("4 Buchungen"), std::string::npos) << said;
  EXPECT_NE(said.find("1 Beleg(e) ohne gültiges Datum"), std::string::npos) << said;
}

// A deposit and a withdrawal go against the counter accounts datev.conf names for them, without a
// tax key; without such a line the export is refused and says which line to add.
TEST(DatevExport, NeutralBookingsAgainstTheirCounterAccounts) {
  auto neutral = [](const char* name, const char* type, const char* gross, const char* receipt, const char* date,
                    const char* comment, const char* number) {
    FixtureBooking b = Booking(name, type, " 0", gross, receipt, date, comment, number);
    b.accountRecord = " 0";
    b.rateCode = "";
    return BookingBytes(b);
  };
  const std::string month = BookingHeaderBytes(" 2") +
                            neutral("EINZAHLUNG", "EINZAHLU", " 200", " 5", "020192", "WECHSELGELD", " 1") +
                            neutral("AUSZAHLUNG", "AUSZAHLU", " 150.5", " 6", "030192", "BANK", " 2");
  const std::string counters = "einzahlung = 1890\nauszahlung = 1360\n";
  Books books((std::string(kConfig) + counters).c_str());
  books.t.WriteFile("BUCHJAN.DAT", month);
  const DatevBatch batch = BuildDatevBatch(books.t.data, 1, Stamp());
  ASSERT_TRUE(batch.problems.empty()) << batch.problems.front();
  EXPECT_EQ(batch.bookings, 2);
  const std::string lines =
      Line({{1, "200,00"}, {2, "\"S\""}, {7, "1000"}, {8, "1890"}, {9, "\"\""}, {10, "0201"}, {11, "\"5\""},
            {12, "\"1\""}, {14, "\"WECHSELGELD\""}}) +
      Line({{1, "150,50"}, {2, "\"H\""}, {7, "1000"}, {8, "1360"}, {9, "\"\""}, {10, "0301"}, {11, "\"6\""},
            {12, "\"2\""}, {14, "\"BANK\""}});
  EXPECT_EQ(batch.file.bytes.substr(batch.file.bytes.size() - lines.size()), lines);

  for (const char* missing : {"einzahlung", "auszahlung"}) {
    std::string config = std::string(kConfig) + counters;
    config.erase(config.find(missing), 18);
    Books without(config.c_str());
    without.t.WriteFile("BUCHJAN.DAT", month);
    const ExportResult result = ExportDatev(without.t.data, 1, without.out, Stamp());
    EXPECT_FALSE(result.written) << missing;
    EXPECT_NE(AllText(result).find("kein Gegenkonto in datev.conf (Zeile \"" + std::string(missing) + " = ...\")"),
              std::string::npos)
        << AllText(result);
    EXPECT_TRUE(without.OutFiles().empty()) << missing;
  }
}

TEST(DatevExport, FestschreibungOnlyForClosedMonths) {
  struct Case {
    const char* januaryFlag;
    const char* februaryFlag;
    int month;
    char locked;
  };
  for (const Case& c : {Case{" 1", " 0", 1, '1'}, Case{" 0", " 1", 1, '0'}, Case{"1 ", " 0", kDatevWholeYear, '0'},
                        Case{" 1", " 1", kDatevWholeYear, '1'}}) {
    Books books;
    BookingFixture fixture;
    fixture.closedFlags[0] = c.januaryFlag;
    fixture.closedFlags[1] = c.februaryFlag;
    books.t.WriteFile("MONAT.DAT", fixture.MonthFile());
    FixtureBooking february = Booking("PORTO", "AUSGABE", " 0", " 1", " 9", "030292", "BRIEF", " 5");
    february.monthName = " FEBRUAR  ";
    books.t.WriteFile("BUCHFEB.DAT", BookingHeaderBytes(" 1") + BookingBytes(february));
    const DatevBatch batch = BuildDatevBatch(books.t.data, c.month, Stamp());
    ASSERT_TRUE(batch.problems.empty()) << c.month;
    const std::string header = batch.file.bytes.substr(0, batch.file.bytes.find("\r\n"));
    const std::string expected = c.month ? Header("19920101", "19920131", "Kasse 1992-01", c.locked)
                                         : Header("19920101", "19921231", "Kasse 1992", c.locked);
    EXPECT_EQ(header + "\r\n", expected) << c.januaryFlag << c.februaryFlag << c.month;
    EXPECT_EQ(batch.bookings, c.month ? 4 : 5);
    EXPECT_EQ(batch.file.name, c.month ? "EXTF_Kasse_1992-01.csv" : "EXTF_Kasse_1992.csv");
  }
}

TEST(DatevExport, RefusedAsAWholeWithNothingWritten) {
  struct Case {
    const char* what;
    std::string config;  // empty: no datev.conf
    const char* named;   // the message names what is missing
  };
  std::string noPorto = kConfig;
  noPorto.erase(noPorto.find("konto PORTO"));
  std::string badCash = kConfig;
  badCash.replace(badCash.find("kasse = 1000"), 12, "kasse = 10x0");
  std::string noClient = kConfig;
  noClient.erase(noClient.find("mandant = 1\n"), 12);
  std::string rate15 = kConfig;
  const Case cases[] = {
      {"account without a number", noPorto, "Konto PORTO: keine Kontonummer in datev.conf"},
      {"malformed line", badCash, "datev.conf Zeile 5: das Kassenkonto braucht eine vierstellige Kontonummer"},
      {"missing key", noClient, "datev.conf: mandant fehlt"},
      {"no file", "", "datev.conf fehlt im Datenverzeichnis"},
      {"a line without =", std::string(kConfig) + "konto POST 4910\n", "datev.conf Zeile 10: keine Zeile"},
  };
  for (const Case& c : cases) {
    Books books(c.config.empty() ? nullptr : c.config.c_str());
    const auto before = books.t.Snapshot();
    const ExportResult result = ExportDatev(books.t.data, 1, books.out, Stamp());
    EXPECT_FALSE(result.written) << c.what;
    EXPECT_NE(AllText(result).find(c.named), std::string::npos) << c.what << ":\n" << AllText(result);
    EXPECT_NE(AllText(result).find("es wurde nichts geschrieben"), std::string::npos) << c.what;
    EXPECT_TRUE(books.OutFiles().empty()) << c.what;
    EXPECT_EQ(books.t.Snapshot(), before) << c.what;
  }

  // A rate the import has no key for, on an account that does not carry the tax itself.
  Books books;
  books.t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(Booking("ZEITSCHRIFTEN", "EINNAHME",
                                                                                     " 15", " 115", " 1", "020192",
                                                                                     "HEFT", " 1")));
  const ExportResult result = ExportDatev(books.t.data, 1, books.out, Stamp());
  EXPECT_FALSE(result.written);
  EXPECT_NE(AllText(result).find("Buchung 1 (BUCHJAN.DAT), Konto ZEITSCHRIFTEN: zum MwSt-Satz 15 %"),
            std::string::npos)
      << AllText(result);
  EXPECT_TRUE(books.OutFiles().empty());
  // On an automatic account the same rate goes through without a key.
  std::string automatic = kConfig;
  automatic.replace(automatic.find("konto zeitschriften = 8200"), 26, "konto ZEITSCHRIFTEN = 8300 automatik");
  books.t.WriteFile("datev.conf", automatic);
  EXPECT_TRUE(ExportDatev(books.t.data, 1, books.out, Stamp()).written);
}

TEST(DatevConfig, LinesAsAUserWritesThem) {
  // A byte order mark before the first line, CR LF line ends, keys in any case, blanks anywhere.
  const DatevConfigResult clean = ParseDatevConfig(
      "\xEF\xBB\xBF# Kommentar\r\n"
      "BERATER = 0012345\r\n"
      "mandant=00007\n"
      "kontenrahmen = 4\n"
      "kasse = 1600\n"
      "  konto  miete = gebühr = 4210 AUTOMATIK\n"
      "\n"
      "konto ÄRZTE = 6300\n");
  ASSERT_TRUE(clean.problems.empty()) << Utf8FromCp437(clean.problems[0]);
  EXPECT_EQ(clean.config.consultant, "12345");
  EXPECT_EQ(clean.config.client, "7");
  EXPECT_EQ(clean.config.chart, "04");
  EXPECT_EQ(clean.config.cashAccount, "1600");
  // Names as the records store them: capitals in code page 437, an "=" inside the name kept.
  const DatevAccount* rent = clean.config.AccountOf(Cp("MIETE = GEBÜHR       "));
  ASSERT_NE(rent, nullptr);
  EXPECT_EQ(rent->number, "4210");
  EXPECT_TRUE(rent->automatic);
  const DatevAccount* doctors = clean.config.AccountOf(Cp("ÄRZTE"));
  ASSERT_NE(doctors, nullptr);
  EXPECT_FALSE(doctors->automatic);

  struct Bad {
    const char* line;
    const char* named;
  };
  const std::vector<std::string> base = {"berater = 1001", "mandant = 1", "kontenrahmen = 03", "kasse = 1000",
                                         "konto PORTO = 4910"};
  for (const Bad& b : {Bad{"berater = 1000", "Beraternummer"}, Bad{"mandant = 123456", "Mandantennummer"},
                       Bad{"kontenrahmen = 05", "Kontenrahmen"}, Bad{"kasse = 100", "Kassenkonto"},
                       Bad{"konto PORTO = 491", "vierstellige"}, Bad{"konto PORTO = 4910 auto", "nur \"automatik\""},
                       Bad{"konto = 4910", "ohne den Namen"}, Bad{"drucker = lp", "unbekannter Eintrag"},
                       Bad{"konto Porto = 4911", "PORTO steht schon in Zeile"},
                       Bad{"konto PORTO\xE2\x82\xAC = 4911", "Zeichen, das das Kassenbuch nicht kennt"}}) {
    // The faulty line comes last, in place of a sound line of the same key.
    const std::string key = std::string(b.line).substr(0, std::string(b.line).find(' '));
    std::string text;
    int lines = 0;
    for (const auto& line : base)
      if (key == "konto" || line.substr(0, line.find(' ')) != key) {
        text += line + "\n";
        ++lines;
      }
    text += std::string(b.line) + "\n";
    const DatevConfigResult bad = ParseDatevConfig(text);
    std::string said;
    for (const auto& p : bad.problems) said += Utf8FromCp437(p) + "\n";
    EXPECT_NE(said.find("Zeile " + std::to_string(lines + 1) + ": "), std::string::npos) << b.line << ": " << said;
    EXPECT_NE(said.find(b.named), std::string::npos) << b.line << ": " << said;
    // A value at fault leaves its key unset, and only that is said besides.
    EXPECT_LE(bad.problems.size(), 2u) << said;
  }
  // Lines that are not a key at all, and keys missing.
  const DatevConfigResult empty = ParseDatevConfig("# nur ein Kommentar\n\n");
  ASSERT_EQ(empty.problems.size(), 4u);
  EXPECT_EQ(Utf8FromCp437(empty.problems[0]), "datev.conf: berater fehlt.");
}

TEST(Windows1252, TheBookTextsInTheAccountantsCodePage) {
  struct Case {
    const char* utf8;
    std::string windows1252;
  };
  for (const Case& c : {Case{"äöüÄÖÜß", "\xE4\xF6\xFC\xC4\xD6\xDC\xDF"}, Case{"é£½°±", "\xE9\xA3\xBD\xB0\xB1"},
                        Case{"─│┼═║╬", "-|+-|+"}, Case{"░█", "##"}, Case{"αΣ\x18\x03", "????"},
                        Case{"ƒ", "\x83"}, Case{"A B-1", "A B-1"}}) {
    EXPECT_EQ(Windows1252FromCp437(Cp(c.utf8)), c.windows1252) << c.utf8;
  }
  // Zero bytes of a field never written, and the bullet of byte 7.
  EXPECT_EQ(Windows1252FromCp437(std::string("A\0B\x07", 4)), "A B\x95");
  // No byte of the result is a control character that could break a line.
  for (int b = 0; b < 256; ++b) {
    const std::string out = Windows1252FromCp437(std::string(1, static_cast<char>(b)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GE(static_cast<unsigned char>(out[0]), 0x20) << b;
    EXPECT_NE(static_cast<unsigned char>(out[0]), 0x7F) << b;
  }
}

TEST(DatevExport, TheTargetFolderIsTakenAsGiven) {
  Books books;
  books.t.WriteFile("EINDATEI", "x");
  struct Case {
    std::filesystem::path folder;
    const char* said;
  };
  for (const Case& c : {Case{books.t.Dir() / "fehlt", "besteht nicht"}, Case{books.t.Dir() / "EINDATEI", "ist kein Ordner"},
                        Case{books.t.Dir() / "fehlt" / "tiefer", "besteht nicht"}}) {
    const auto before = books.t.Snapshot();
    const ExportResult result = ExportDatev(books.t.data, 1, c.folder, Stamp());
    EXPECT_FALSE(result.written);
    EXPECT_NE(AllText(result).find(c.said), std::string::npos) << AllText(result);
    EXPECT_EQ(books.t.Snapshot(), before);
    EXPECT_FALSE(std::filesystem::exists(books.t.Dir() / "fehlt"));
  }
  if (::geteuid() != 0) {
    std::filesystem::permissions(books.out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ExportResult result = ExportDatev(books.t.data, 1, books.out, Stamp());
    EXPECT_FALSE(result.written);
    EXPECT_NE(AllText(result).find("darf nicht geschrieben werden"), std::string::npos) << AllText(result);
    std::filesystem::permissions(books.out, std::filesystem::perms::owner_all);
  }
  // A link the user names is followed; a link in place of the file is replaced, not written through.
  std::filesystem::create_directory_symlink(books.out, books.t.Dir() / "verweis");
  const std::filesystem::path victim = books.t.Dir() / "fremd.txt";
  books.t.WriteFile("fremd.txt", "bleibt");
  std::filesystem::create_symlink(victim, books.out / "EXTF_Kasse_1992-01.csv");
  EXPECT_TRUE(ExportDatev(books.t.data, 1, books.t.Dir() / "verweis", Stamp()).written);
  EXPECT_EQ(books.t.ReadFile("fremd.txt"), "bleibt");
  EXPECT_FALSE(std::filesystem::is_symlink(books.out / "EXTF_Kasse_1992-01.csv"));
  EXPECT_EQ(books.Read("EXTF_Kasse_1992-01.csv").substr(0, 6), "\"EXTF\"");
}

// January of n bookings on the automatic account, numbered from 1: more than the export's buffer
// takes at once from a few thousand on.
std::string JanuaryOf(int n) {
  std::string month = BookingHeaderBytes(" " + std::to_string(n));
  for (int i = 1; i <= n; ++i)
    month += BookingBytes(Booking("WARENVERKAUF", "EINNAHME", " 19", " 119", " " + std::to_string(i), "150192",
                                  "BARVERKAUF", " " + std::to_string(i)));
  return month;
}

TEST(DatevExport, AWriteThatFailsHalfWayLeavesTheEarlierFileWhole) {
  struct Case {
    int bookings;
    rlim_t fileLimit;  // the write stops there
  };
  // A month smaller than the buffer fails at its last write, a large one after a part is in the file.
  for (const Case& c : {Case{4, 1000}, Case{4000, 300000}}) {
    Books books;
    const std::string month = c.bookings == 4 ? JanuaryFile() : JanuaryOf(c.bookings);
    books.t.WriteFile("BUCHJAN.DAT", month);
    ASSERT_TRUE(ExportDatev(books.t.data, 1, books.out, Stamp()).written);
    const std::string earlier = books.Read("EXTF_Kasse_1992-01.csv");
    ASSERT_GT(earlier.size(), c.fileLimit);
    books.t.WriteFile("BUCHJAN.DAT", month);  // the same month again, now into a full disk
    // A file size limit stands in for the full disk.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = c.fileLimit;
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExportResult result = ExportDatev(books.t.data, 1, books.out, Stamp());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result.written) << c.bookings;
    EXPECT_NE(AllText(result).find("fehlgeschlagen, es wurde nichts geschrieben"), std::string::npos) << AllText(result);
    EXPECT_EQ(books.OutFiles(), std::vector<std::string>{"EXTF_Kasse_1992-01.csv"});  // no temporary left
    EXPECT_EQ(books.Read("EXTF_Kasse_1992-01.csv"), earlier) << c.bookings;
  }
}

// A process killed while it writes the file: the earlier export of the month stays under the file's
// name as it was, whatever part of the new one had reached its temporary.
TEST(DatevExport, AKillHalfWayLeavesTheEarlierFileWhole) {
  Books books;
  ASSERT_TRUE(ExportDatev(books.t.data, 1, books.out, Stamp()).written);
  const std::string earlier = books.Read("EXTF_Kasse_1992-01.csv");
  books.t.WriteFile("BUCHJAN.DAT", JanuaryOf(99999));
  // Bytes of the new export on the disk: in a file beside the earlier one, or in its place.
  const auto partialTemporary = [&]() -> std::uintmax_t {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(books.out)) {
      const std::uintmax_t size = std::filesystem::file_size(e.path(), ec);
      if (ec) continue;
      if (e.path().filename() != "EXTF_Kasse_1992-01.csv" && size > 0) return size;
      if (e.path().filename() == "EXTF_Kasse_1992-01.csv" && size != earlier.size()) return size;
    }
    return 0;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ExportDatev(books.t.data, 1, books.out, Stamp());
    ::_exit(0);
  }
  std::uintmax_t seen = 0;
  for (int i = 0; i < 20000 && seen == 0; ++i) {
    seen = partialTemporary();
    if (seen == 0) ::usleep(100);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(seen, 0u) << "the export ended before it could be killed";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the export ended before it could be killed";
  EXPECT_EQ(books.Read("EXTF_Kasse_1992-01.csv"), earlier);
}

// The file written as the lines are made holds the bytes of the whole batch made in memory, also where
// "Festschreibung" is set at the end in a header that has long gone to the disk.
TEST(DatevExport, WrittenAsItGoesTheSameBytesAsTheWholeBatch) {
  struct Case {
    int bookings;
    const char* januaryFlag;
    char locked;
  };
  for (const Case& c : {Case{4, " 1", '1'}, Case{4000, " 1", '1'}, Case{4000, " 0", '0'}}) {
    Books books;
    BookingFixture fixture;
    fixture.closedFlags[0] = c.januaryFlag;
    books.t.WriteFile("MONAT.DAT", fixture.MonthFile());
    books.t.WriteFile("BUCHJAN.DAT", c.bookings == 4 ? JanuaryFile() : JanuaryOf(c.bookings));
    const DatevBatch batch = BuildDatevBatch(books.t.data, 1, Stamp());
    ASSERT_TRUE(batch.problems.empty()) << batch.problems.front();
    ASSERT_TRUE(ExportDatev(books.t.data, 1, books.out, Stamp()).written) << c.bookings;
    const std::string written = books.Read("EXTF_Kasse_1992-01.csv");
    EXPECT_EQ(written.substr(0, written.find("\r\n") + 2), Header("19920101", "19920131", "Kasse 1992-01", c.locked))
        << c.bookings;
    EXPECT_TRUE(written == batch.file.bytes) << c.bookings << c.januaryFlag;
    EXPECT_EQ(batch.bookings, c.bookings);
  }
}

// The bytes this process has read through read() and pread() so far.
std::int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// A period of more bookings than a batch takes is refused from the booking files' headers alone. The
// records behind the headers are zero bytes, so any of them read would also be refused by name ("die
// Kontoart ..."), and what the export reads is counted.
TEST(DatevExport, AnOverLongPeriodIsRefusedFromTheHeadersAlone) {
  struct Case {
    const char* what;
    int month;
    std::vector<std::pair<std::string, int>> files;  // name and records behind the header
    std::string januaryCount;
    const char* title;
    std::string reason = "Mehr als 99999 Buchungen passen nicht in einen DATEV-Stapel; bitte monatsweise exportieren.";
  };
  const Case cases[] = {
      {"a year of two half-full months", kDatevWholeYear, {{"BUCHJAN.DAT", 50000}, {"BUCHFEB.DAT", 50000}}, " 50000",
       "Kein DATEV-Export 1992, es wurde nichts geschrieben:"},
      // More records than booking numbers have digits for: the file itself is refused by its size.
      {"a month whose damaged count reads as every record", 1, {{"BUCHJAN.DAT", 100000}}, "-1",
       "Kein DATEV-Export JANUAR 1992, es wurde nichts geschrieben:",
       "BUCHJAN.DAT kann nicht gelesen werden: BUCHJAN.DAT zu gro\xE1"},
  };
  for (const Case& c : cases) {
    Books books;
    for (const auto& [name, records] : c.files) {
      books.t.WriteFile(name, BookingHeaderBytes(name == "BUCHJAN.DAT" ? c.januaryCount : " " + std::to_string(records)));
      std::filesystem::resize_file(books.t.Dir() / name, static_cast<std::uintmax_t>(records + 1) * 129);
    }
    const std::int64_t before = BytesReadSoFar();
    const ExportResult result = ExportDatev(books.t.data, c.month, books.out, Stamp());
    const std::int64_t read = BytesReadSoFar() - before;
    EXPECT_FALSE(result.written) << c.what;
    EXPECT_EQ(result.lines, (std::vector<std::string>{c.title, c.reason}))
        << c.what << ":\n" << AllText(result).substr(0, 2000);
    EXPECT_LT(read, 129 * 100) << c.what;  // the headers and the small files, not one month
    EXPECT_TRUE(books.OutFiles().empty()) << c.what;
  }
}

TEST(ExportCommandLine, PeriodsAndExitStatus) {
  Books books;
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(books.t.Dir());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* file;  // written into ausgabe/, or nullptr
  };
  const Case cases[] = {
      {{"--export-datev", "01", "ausgabe"}, 0, "EXTF_Kasse_1992-01.csv"},
      {{"--export-datev", "1", "ausgabe"}, 0, "EXTF_Kasse_1992-01.csv"},
      {{"--export-datev", "92", "ausgabe"}, 0, "EXTF_Kasse_1992.csv"},
      {{"--export-datev", "1992", "ausgabe"}, 0, "EXTF_Kasse_1992.csv"},
      {{"--export-datev", "93", "ausgabe"}, 2, nullptr},
      {{"--export-datev", "13", "ausgabe"}, 2, nullptr},  // 2013, not the year of these books
      {{"--export-datev", "1x", "ausgabe"}, 2, nullptr},
      {{"--export-datev", "01"}, 2, nullptr},
      {{"--export-datev", "01", "fehlt"}, 1, nullptr},
      {{"--export-gdpdu", "ausgabe"}, 0, "GDPDU_1992"},
      {{"--export-gdpdu", "ausgabe"}, 1, nullptr},  // the folder is there already
      {{"--export-gdpdu"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    for (const auto& e : std::filesystem::directory_iterator(books.out))
      if (e.path().filename() != "GDPDU_1992") std::filesystem::remove(e.path());
    std::vector<char*> argv = {const_cast<char*>("talkas")};
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    const auto status = HandleExportArguments(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(books.out / c.file)) << c.file;
    }
  }
  char* other[] = {const_cast<char*>("talkas"), const_cast<char*>("--irgendwas")};
  EXPECT_FALSE(HandleExportArguments(2, other).has_value());

  // While a program works on the books, neither export reads them.
  {
    std::string inUse;
    const std::optional<DataLock> held = DataLock::Take(DataDirectory("."), inUse);
    ASSERT_TRUE(held);
    for (const auto& e : std::filesystem::directory_iterator(books.out)) std::filesystem::remove_all(e.path());
    char* datev[] = {const_cast<char*>("talkas"), const_cast<char*>("--export-datev"), const_cast<char*>("01"),
                     const_cast<char*>("ausgabe")};
    char* gdpdu[] = {const_cast<char*>("talkas"), const_cast<char*>("--export-gdpdu"), const_cast<char*>("ausgabe")};
    EXPECT_EQ(HandleExportArguments(4, datev), 1);
    EXPECT_EQ(HandleExportArguments(3, gdpdu), 1);
    EXPECT_TRUE(std::filesystem::is_empty(books.out));
  }
  std::filesystem::current_path(home);
}

// The export file is flushed before it is renamed into place and the folder after: a power cut leaves
// the earlier export or the new one, whole, and none once the export has said it is written.
TEST(DatevExport, APowerCutLeavesTheEarlierFileOrTheNewOneWhole) {
  Books books;
  books.t.WriteFile("datev.conf", kConfig);
  ExpectWholeOrNotAtAllAfterPowerCuts(books.out, [&] { return ExportDatev(books.t.data, 1, books.out, Stamp()).written; });
  // Over an earlier export of the same name.
  const std::vector<std::string> names = books.OutFiles();
  ASSERT_EQ(names.size(), 1u);
  std::ofstream(books.out / names.front(), std::ios::binary | std::ios::trunc) << std::string(700, 'A');
  ExpectWholeOrNotAtAllAfterPowerCuts(books.out, [&] { return ExportDatev(books.t.data, 1, books.out, Stamp()).written; });
}

}  // namespace
}  // namespace talkas::test

// The record tables against records written byte by byte: the fixtures of the test support know
// nothing of the tables or the codecs, so a width, a place or a kind the tables get wrong shows here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/change_log.h"
#include "datafiles/closing_files.h"
#include "datafiles/record_codec.h"
#include "datafiles/record_tables.h"
#include "datafiles/text_files.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

// One record in several independent forms. The test compares hand with the table's places, with
// encoded and with the decode and encode round trip, so a mistake in one of them shows against the
// others.
struct Case {
  const char* file;
  bool header = false;              // record 1 of a file whose first record is a header
  std::vector<std::string> fields;  // what each field holds, in the order of the record
  std::string hand;                 // the record written byte by byte
  std::string encoded;              // the codec's bytes of the same record, built from its values
  // Takes the hand-written bytes through Decode and back through Encode. The encoded member covers
  // the writing side alone, so a wrong Decode shows up here.
  std::function<std::string(std::string_view)> decodedAndEncoded;
};

// Fits a record type with a static Decode and an Encode on its result. YearSeriesFile has two
// static functions around a plain amount, so its cases bring their own lambda.
template <typename Record>
std::function<std::string(std::string_view)> RoundTrip() {
  return [](std::string_view bytes) { return Record::Decode(bytes).Encode(); };
}

std::vector<Case> Cases() {
  // These values must match kJanuaryIncome and the field texts of the second case below. If one of
  // the three is changed alone, the byte comparison fails.
  BookingRecord income;
  income.monthName = " JANUAR";
  income.receiptNumber = ReceiptNumber::Whole(12);
  income.receiptDate = "020192";
  income.accountName = "WARENVERKAUF";
  // The record number and the amounts are numbers that Encode has to turn into text, while the
  // rate and the rate code are already texts with the leading blank that a number without a minus
  // sign carries.
  income.accountRecord = 2;
  income.accountType = "EINNAHME";
  income.rateText = " 15";
  income.gross = Money::Dm(115);
  income.vat = Money::Dm(15);
  income.net = Money::Dm(100);
  income.comment = "BARVERKAUF";
  income.bookingNumber = 1;
  income.rateCode = " 2";

  CompanyRecord company;
  std::vector<std::string> companyFields;
  // Each field gets its own text, "FELD 1", "FELD 2" and so on. With equal texts, two fields in
  // exchanged places would go unnoticed.
  for (int f = 0; f < CompanyRecord::FieldCount; ++f) {
    company.fields[static_cast<std::size_t>(f)] = "FELD " + std::to_string(f + 1);
    companyFields.push_back("FELD " + std::to_string(f + 1));
  }
  std::string companyHand;
  for (const std::string& f : companyFields) companyHand += Field(f, 20);

  // The last three figures are the awkward ones: 350 Pfennig becomes " 3.5" without a closing
  // zero, 21 Pfennig becomes " .21" without a zero before the point, and -730 Pfennig becomes
  // "-7.3" with the minus in the place of the blank.
  const std::vector<std::string> vatFigures{" 10", " 100", " 50", " 3", " 15", " 3.5", " .21", "-7.3"};
  std::string vatHand;
  for (const std::string& f : vatFigures) vatHand += Field(f, 13);
  // The same eight amounts in the order of vatFigures. The initialiser goes by position, so both
  // lists have to be changed together.
  const VatReturnRecord vatReturn{Money::Dm(10),        Money::Dm(100),       Money::Dm(50),
                                  Money::Dm(3),         Money::Dm(15),        Money::Pfennig(350),
                                  Money::Pfennig(21),   Money::Pfennig(-730)};

  // The fields follow the table, not the members of the record type: in MONAT.DAT " 15" and " 7"
  // are two fields of the table, but one text of two five-character halves in MonthStatusRecord.
  return {
      {"BUCHJAN.DAT", true, {" 2", ""}, BookingHeaderBytes(" 2"), BookingFileHeader{2, ""}.Encode(),
       RoundTrip<BookingFileHeader>()},
      {"BUCHJAN.DAT",
       false,
       {" JANUAR", " 12", "020192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115", " 15", " 100", "BARVERKAUF",
        " 1", " 2"},
       BookingBytes(kJanuaryIncome),
       income.Encode(),
       RoundTrip<BookingRecord>()},
      {"KONTO.DAT", true, {" 1", ""}, AccountHeaderBytes(" 1"), AccountFileHeader{1, ""}.Encode(),
       RoundTrip<AccountFileHeader>()},
      {"KONTO.DAT",
       false,
       {"WARENVERKAUF", "EINNAHME", " 15", " 230", " 2"},
       AccountBytes(IncomeAccount15(" 230")),
       AccountRecord{"WARENVERKAUF", "EINNAHME", " 15", Money::Dm(230), " 2"}.Encode(),
       RoundTrip<AccountRecord>()},
      {"TEXTE.DAT", true, {" 3"}, Field(" 3", 20), TextFileHeader{3}.Encode(),
       [](std::string_view bytes) { return TextFileHeader::Decode(bytes).Encode(); }},
      {"TEXTE.DAT", false, {"MIETE"}, Field("MIETE", 20), TextRecord{"MIETE"}.Encode(), RoundTrip<TextRecord>()},
      {"MWST.DAT", false, {" 7.5", " 3"}, RateBytes(" 7.5", " 3"), VatRateRecord{" 7.5", " 3"}.Encode(),
       RoundTrip<VatRateRecord>()},
      {"VERW.DAT", false, {" 42", " 400.5", "92"}, AdminBytes(" 42", " 400.5", "92 "),
       AdminRecord{42, Money::Pfennig(40050), "92"}.Encode(), RoundTrip<AdminRecord>()},
      {"MONAT.DAT", false, {"1", " 15", " 7", "-85.3"}, ClosedMonthBytes(" 15", " 7", "-85.3"),
       MonthStatusRecord{"1", Field(" 15", 5) + Field(" 7", 5), Money::Pfennig(-8530)}.Encode(),
       RoundTrip<MonthStatusRecord>()},
      {"FIN.DAT", false, vatFigures, vatHand, vatReturn.Encode(), RoundTrip<VatReturnRecord>()},
      {"BESTAND.DAT", false, {" 1234.56"}, Field(" 1234.56", 16),
       OpeningBalanceRecord{Money::Pfennig(123456)}.Encode(), RoundTrip<OpeningBalanceRecord>()},
      {"JEIN92.DAT", false, {" 115"}, Field(" 115", 13), YearSeriesFile::Encode(Money::Dm(115)),
       [](std::string_view bytes) { return YearSeriesFile::Encode(YearSeriesFile::Decode(bytes)); }},
      {"JAUS92.DAT", false, {" 10"}, Field(" 10", 13), YearSeriesFile::Encode(Money::Dm(10)),
       [](std::string_view bytes) { return YearSeriesFile::Encode(YearSeriesFile::Decode(bytes)); }},
      {"JKAS92.DAT", false, {" 505"}, Field(" 505", 13), YearSeriesFile::Encode(Money::Dm(505)),
       [](std::string_view bytes) { return YearSeriesFile::Encode(YearSeriesFile::Decode(bytes)); }},
      {"FIRMA.DAT", false, companyFields, companyHand, company.Encode(), RoundTrip<CompanyRecord>()},
  };
}

TEST(RecordTables, OneRecordOfEveryFamilyAgainstItsBytesWrittenByHand) {
  for (const Case& c : Cases()) {
    const std::string name = std::string(c.file) + (c.header ? " header" : " record");
    const RecordTable* table = TableOfFile(c.file);
    // ASSERT and not EXPECT, because the table is dereferenced in the next step.
    ASSERT_NE(table, nullptr) << name;
    const RecordLayout& layout = c.header ? table->header : table->record;
    const std::string file = c.file;
    EXPECT_EQ(table->HasHeader(), file == "BUCHJAN.DAT" || file == "KONTO.DAT" || file == "TEXTE.DAT") << name;
    // The lengths must agree before fields are cut out of the hand-written bytes, or the places of
    // the layout could lie beyond their end.
    ASSERT_EQ(static_cast<std::size_t>(layout.Length()), c.hand.size()) << name;
    EXPECT_EQ(RecordLengthOfDataFile(c.file), table->Length()) << name;
    // Each field where the hand put it: its text blank-filled, the reserved bytes as zero bytes.
    ASSERT_EQ(layout.fields.size(), c.fields.size()) << name;
    // Fields and expected texts are paired by position, which is why their counts are asserted
    // first.
    for (std::size_t f = 0; f < layout.fields.size(); ++f) {
      const FieldSpec& spec = layout.fields[f];
      const std::string expected = spec.kind == FieldKind::Reserved ? std::string(static_cast<std::size_t>(spec.width), '\0')
                                                                    : Field(c.fields[f], spec.width);
      EXPECT_EQ(FieldBytes(c.hand, layout.Place(f)), expected) << name << ", field " << spec.name;
    }
    // An error made alike in Encode and Decode, such as two exchanged fields, would cancel out in
    // the round trip. This comparison starts from values and still finds it.
    EXPECT_EQ(c.encoded, c.hand) << name;
    EXPECT_EQ(c.decodedAndEncoded(c.hand), c.hand) << name;
  }
}

TEST(RecordTables, TheFastReadsOfABookingSeeTheFieldsTheHandWrote) {
  const std::string record = BookingBytes(kJanuaryExpense);
  const BookingFieldTexts texts = BookingFieldTexts::Of(record);
  // The texts come back at the full width of the field, closing blanks included, so the expected
  // values are filled up with Field.
  EXPECT_EQ(texts.accountName, Field("BUEROBEDARF", 20));
  EXPECT_EQ(texts.rateCode, Field(" 3", 3));
  EXPECT_EQ(BookingRecord::ReceiptNumberIn(record), Field(" 13", 6));
  EXPECT_EQ(BookingRecord::ReceiptDateIn(record), Field("050192", 8));
  EXPECT_EQ(BookingRecord::CommentIn(record), Field("EINKAUF", 20));
  EXPECT_EQ(BookingRecord::AccountTypeIn(record), Field("AUSGABE", 8));
  EXPECT_EQ(BookingRecord::BookingNumberOf(record), 2);
  const BookingAmounts amounts = BookingAmounts::Decode(record);
  EXPECT_EQ(amounts.accountTypeFirst, 'A');
  EXPECT_EQ(amounts.rate, VatRate::Percent(7));
  // The three amounts belong together: 10 DM gross at 7 % is 10 / 1.07 = 9.35 DM net after
  // rounding, which leaves 0.65 DM of VAT.
  EXPECT_EQ(amounts.gross, Money::Dm(10));
  EXPECT_EQ(amounts.vat, Money::Pfennig(65));
  EXPECT_EQ(amounts.net, Money::Pfennig(935));
  EXPECT_EQ(amounts.neutral, NeutralKind::None);
}

TEST(RecordTables, EveryFileOfTheBooksIsNamedByOneTableAndNoOtherFileIsNamed) {
  // The comparison is by address: all twelve months have to lead to the same table object, not to
  // tables with like contents.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(TableOfFile(BookingMonthOf(m).bookingFileName), &kBookingTable) << m;
  // The series of the year carry its two digits; a record read in their files is a month's amount.
  EXPECT_EQ(TableOfFile(YearSeriesFileName(SeriesKind::Income, "92 ")), &kYearIncomeTable);
  EXPECT_EQ(TableOfFile(YearSeriesFileName(SeriesKind::Expenses, "05 ")), &kYearExpensesTable);
  EXPECT_EQ(TableOfFile(YearSeriesFileName(SeriesKind::CashBalance, "79 ")), &kYearCashTable);
  EXPECT_EQ(RecordLengthOfDataFile("JKAS92.DAT"), 13);
  // Near misses of the patterns: one digit, letters or three digits in place of the two-digit
  // year, a booking file without a month, a wrong extension, and the empty name.
  for (const char* other : {"JEIN9.DAT", "JEINAB.DAT", "JEIN923.DAT", "BUCH.DAT", "BUCHJAN.TXT", "KONTO.BAK",
                            "ARCHIV.TXT", "wechsel.log", ""})
    EXPECT_EQ(TableOfFile(other), nullptr) << other;
  // A file without a table has record length 0 here, so a caller must not divide by the length
  // unchecked.
  EXPECT_EQ(RecordLengthOfDataFile("ARCHIV.TXT"), 0);
}

}  // namespace
}  // namespace talkas::test

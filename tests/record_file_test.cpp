/*
 * Checks the program's fixed-length data files from the bytes up: how numbers and texts fill a
 * field, how fields form a record, how records reach the disk, and how print runs find their
 * target. The codec tests decode and encode strings in memory, while the file tests compare what
 * lies in a TestMachine's folder. Writes collect in a WriteBatch, where later reads through the
 * same batch see them, and reach the disk at Apply, in the order of each file's first write or not
 * at all. A FileError tests true on failure, so EXPECT_FALSE(batch.Apply()) expects success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/books_view.h"
#include "datafiles/closing_files.h"
#include "datafiles/fields.h"
#include "datafiles/record_codec.h"
#include "datafiles/record_count.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "platform/record_file.h"
#include "support/fault_injection.h"
#include "support/files_written.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using namespace std::string_literals;

// Record numbers start at 1. A read error is marked as a test failure but does not stop the test,
// so the caller still compares whatever the record string holds.
std::string RecordOf(const DataDirectory& dir, std::string_view name, int length, int number) {
  std::string record;
  EXPECT_FALSE(ReadRecordOf(dir, name, length, number, record)) << name;
  return record;
}

TEST(RecordFile, ReadsZeroBytesBeyondTheEndAndExtendsOnWrite) {
  TestMachine t;
  // X.DAT does not exist yet, and reading it is still no error: the record comes back at its full
  // length in zero bytes.
  EXPECT_EQ(RecordOf(t.data, "X.DAT", 5, 1), std::string(5, '\0'));
  WriteBatch batch(t.data);
  batch.WriteRecord("X.DAT", 5, 3, "abc");
  ASSERT_FALSE(batch.Apply());
  // Record 3 starts at byte (3 - 1) * 5 = 10, so the two records skipped over become ten zero
  // bytes. The short text is filled up with zero bytes as well, not with blanks; blank filling is
  // the codecs' work.
  EXPECT_EQ(t.ReadFile("X.DAT"), std::string(10, '\0') + "abc\0\0"s);
  EXPECT_EQ(RecordOf(t.data, "X.DAT", 5, 3), "abc\0\0"s);
  EXPECT_EQ(RecordOf(t.data, "X.DAT", 5, 5), std::string(5, '\0'));
  // The batch is empty again after Apply, so the count comes from the disk: 15 bytes / 5 = 3. The
  // read of record 5 just before did not lengthen the file.
  EXPECT_EQ(batch.RecordCount("X.DAT", 5), 3);
  batch.WriteRecord("X.DAT", 5, 1, "123456789");  // cut to the record length
  ASSERT_FALSE(batch.Apply());
  EXPECT_EQ(RecordOf(t.data, "X.DAT", 5, 1), "12345");
  EXPECT_EQ(RecordOf(t.data, "X.DAT", 5, 2), std::string(5, '\0'));
}

TEST(RecordFile, MissingFileReadsAsEmptyWithoutBeingCreated) {
  TestMachine t;
  EXPECT_EQ(RecordOf(t.data, "NONE.DAT", 4, 2), std::string(4, '\0'));
  EXPECT_EQ(WriteBatch(t.data).RecordCount("NONE.DAT", 4), 0);
  EXPECT_FALSE(t.Exists("NONE.DAT"));
}

TEST(RecordFile, FailedOpenIsReported) {
  TestMachine t;
  // A folder under the file's name makes the open fail, which a missing file would not show: that
  // one reads as empty.
  std::filesystem::create_directory(t.data.PathOf("DIR.DAT"));
  FileError error;
  EXPECT_FALSE(RecordFile::Open(t.data, "DIR.DAT", 4, &error));
  EXPECT_TRUE(error);
}

struct FieldCase {
  const char* name;
  std::string written;
  int width;
  std::string stored;
};

TEST(Fields, TextAndNumberFieldsAreCutAndPadded) {
  // A number text has a sign place, blank or minus, then the digits, then blanks up to the width.
  // An amount too long for its field is held at the largest one with two decimals that fits:
  // 123456 DM in six places becomes " 99.99", and -1234567.89 in ten places becomes "-999999.99".
  // In two places no decimals fit, so 10 DM is held at " 0". Whole numbers may use the sign place
  // for a digit, as "123456" does.
  const FieldCase cases[] = {
      {"EinnahmeFills", FitText("EINNAHME", 8), 8, "EINNAHME"},
      {"AusgabeGetsABlank", FitText("AUSGABE", 8), 8, "AUSGABE "},
      {"LongTextCut", FitText("ABCDEFGHIJ", 4), 4, "ABCD"},
      {"NumberLeftJustified", NumberField(Money::Dm(12), 6), 6, " 12   "},
      {"TooLongHeldAtTheLargestOfTheField", NumberField(Money::Dm(123456), 6), 6, " 99.99"},
      {"TooLongNegative", NumberField(Money::Pfennig(-123456789), 10), 10, "-999999.99"},
      {"FiveDigitsFitSix", NumberField(Money::Dm(99999), 6), 6, " 99999"},
      {"ThreeDigitsFitFour", NumberField(Money::Dm(999), 4), 4, " 999"},
      {"LongestAmountFitsThirteen", NumberField(-LargestAmountFor(13), 13), 13, "-999999999.99"},
      {"MinusFiveInTwo", NumberField(Money::Dm(-5), 2), 2, "-5"},
      {"TenInTwoIsHeldAtZero", NumberField(Money::Dm(10), 2), 2, " 0"},
      {"WholeSixDigitsKeepAll", WholeNumberField(123456, 6), 6, "123456"},
      {"WholeFiveDigitsKeepBlank", WholeNumberField(12345, 6), 6, " 12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.stored) << c.name;
  // Reading back shows what holding an amount costs: 123456 DM returns as 99.99 DM, and 10 DM in
  // two places as nothing. Callers who must not lose money have to ask AmountFits first.
  EXPECT_EQ(ParseNumberText(NumberField(Money::Dm(123456), 6)), Money::Pfennig(9999));
  EXPECT_EQ(ParseNumberText(NumberField(Money::Dm(-5), 2)), Money::Dm(-5));
  EXPECT_EQ(ParseNumberText(NumberField(Money::Dm(10), 2)), Money());
  EXPECT_EQ(ParseWholeNumberText(WholeNumberField(999999, 6)), 999999);
  // Six digits fit six places because the sign place is given up; 1000000 needs a seventh.
  EXPECT_TRUE(WholeNumberFits(999999, 6));
  EXPECT_FALSE(WholeNumberFits(1000000, 6));
  // The limit is that of an amount with two decimals: 999999.99 takes nine places plus the sign.
  // 1000000.00 is refused in ten places even though its digits without decimals would be shorter.
  EXPECT_TRUE(AmountFits(Money::Pfennig(99999999), 10));
  EXPECT_TRUE(AmountFits(Money::Pfennig(-99999999), 10));
  EXPECT_FALSE(AmountFits(Money::Pfennig(100000000), 10));
}

TEST(Fields, ZeroBytesReadAsZeroAndEmptyText) {
  const std::string empty(19, '\0');
  const RecordReader<AdminFields> r(empty);
  EXPECT_EQ(r.Amount<AdminFields::CashBalance>(), Money());
  // The reader hands the text over with its zero bytes. They turn into blanks on encoding, so a
  // comparison with "   " would fail here.
  EXPECT_EQ(r.Text<AdminFields::BookingYear>(), std::string(3, '\0'));
}

TEST(Codecs, ARecordReadBeyondTheEndIsWrittenBackBlankExceptItsReservedBytes) {
  // Every text field of a record that was never written comes back blank-filled to its width; number
  // fields as the number text of 0; only the reserved bytes of the header records stay zero bytes.
  const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  const auto zeros = [](std::size_t n) { return std::string(n, '\0'); };
  // The width must be at least 2, because n - 2 is unsigned and would wrap round below that.
  const auto zero = [&](std::size_t n) { return " 0" + blanks(n - 2); };  // the number text of 0
  struct Case {
    const char* name;
    std::string encoded;
    std::string expected;
  };
  // Each entry sends zero bytes through Decode and back through Encode. VatRateRecord comes back
  // wholly blank because its rate is kept as text, not as a number. WithCashBalance differs from
  // Encode: it replaces the balance alone and leaves the booking number's place blank instead of
  // writing " 0", since it works on the raw bytes of the record.
  const Case cases[] = {
      {"BookingFileHeader", BookingFileHeader::Decode(zeros(129)).Encode(), zero(6) + zeros(123)},
      {"BookingRecord", BookingRecord::Decode(zeros(129)).Encode(),
       blanks(10) + zero(6) + blanks(8) + blanks(20) + zero(4) + blanks(8) + blanks(5) + zero(13) + zero(13) +
           zero(13) + blanks(20) + zero(6) + blanks(3)},
      {"AccountFileHeader", AccountFileHeader::Decode(zeros(49)).Encode(), zero(4) + zeros(45)},
      {"AccountRecord", AccountRecord::Decode(zeros(49)).Encode(), blanks(20) + blanks(8) + blanks(5) + zero(13) + blanks(3)},
      {"VatRateRecord", VatRateRecord::Decode(zeros(8)).Encode(), blanks(8)},
      {"AdminRecord", AdminRecord::Decode(zeros(19)).Encode(), zero(6) + zero(10) + blanks(3)},
      {"AdminRecord counters", AdminRecord::Decode(zeros(19)).EncodeCounters(), zero(6) + zero(10)},
      {"AdminRecord with a new balance", AdminRecord::WithCashBalance(zeros(19), Money::Pfennig(250)),
       blanks(6) + " 2.5" + blanks(6) + blanks(3)},
      {"MonthStatusRecord", MonthStatusRecord::Decode(zeros(25)).Encode(), blanks(2) + blanks(10) + zero(13)},
      {"TextFileHeader", TextFileHeader::Decode(zeros(20)).Encode(), zero(20)},
      {"TextRecord", TextRecord::Decode(zeros(20)).Encode(), blanks(20)},
      {"CompanyRecord", CompanyRecord::Decode(zeros(200)).Encode(), blanks(200)},
      {"VatReturnRecord", VatReturnRecord::Decode(zeros(104)).Encode(),
       zero(13) + zero(13) + zero(13) + zero(13) + zero(13) + zero(13) + zero(13) + zero(13)},
      {"OpeningBalanceRecord", OpeningBalanceRecord::Decode(zeros(16)).Encode(), zero(16)},
      {"YearSeriesFile", YearSeriesFile::Encode(YearSeriesFile::Decode(zeros(13))), zero(13)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.name;

  // A text cut short by the end of the file keeps what it has and is blank-filled behind it; reserved
  // header bytes go back exactly as they were, whatever they hold.
  EXPECT_EQ(AccountRecord::Decode("KASSE").Encode().substr(0, 33), "KASSE" + blanks(28));
  // The zero byte inside the text becomes a blank and the D behind it stays, so the text is not
  // cut at the zero byte as a C string would be.
  EXPECT_EQ(FitText("AB\0D"s, 6), "AB D  ");
  // The count takes 6 places, the reserved part 3 + 120 = 123, together the 129 bytes of a booking
  // record. The odd bytes in the reserved part show that it is carried along, not filled afresh.
  const std::string held = " 1    "s + "x\0y"s + zeros(120);
  EXPECT_EQ(BookingFileHeader::Decode(held).Encode(), held);
}

// A closing or a deposit writes fields back as they were read. A zero byte ends a number text, the
// blank written for it does not: the figure must read the same afterwards, and a plain text stays as
// it was, byte for byte.
TEST(Codecs, AFigureWrittenBackAsItWasReadKeepsItsValue) {
  const RateClasses rates{VatRate::Percent(15), VatRate::Percent(7)};
  struct Case {
    const char* what;
    std::string movement;  // MONAT.DAT's 13 places
    std::string lastBooking;  // VERW.DAT's 6 places
  };
  // The second case is the delicate one: digits standing behind zero bytes would, if those were
  // merely blanked, stand behind blanks and could read as another figure. Hence the checks compare
  // decoded values, not bytes.
  const Case cases[] = {
      {"plain number texts", " 85.7        ", " 42   "},
      {"zero bytes before the digits", "\0\0  15019\n\n\n\n"s, "\0\0 42 "s},
      {"a zero byte behind the digits", " 150\0\0\0\0\0\0\0\0\0"s, " 7\0\0\0\0"s},
      {"nothing but zero bytes", std::string(13, '\0'), std::string(6, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Flag 2 places, month name 10, movement 13: the 25 bytes of a MONAT.DAT record, with the flag
    // " 0" for a month still open.
    const std::string status = " 0" + std::string(10, ' ') + c.movement;
    const std::string closed = MonthStatusRecord::Closed(status, rates);
    EXPECT_EQ(MonthStatusRecord::Decode(closed).movement, MonthStatusRecord::Decode(status).movement);
    EXPECT_TRUE(MonthStatusRecord::Decode(closed).IsClosed());

    // Booking number 6 places, cash balance 10, booking year 3: the 19 bytes of VERW.DAT. The
    // balance of 400 stands further right than the program writes it, so its place is read with
    // leading blanks too.
    const std::string admin = c.lastBooking + "     400  " + "92 ";
    const std::string deposited = AdminRecord::WithCashBalance(admin, Money::Dm(450));
    EXPECT_EQ(AdminRecord::Decode(deposited).lastBookingNumber, AdminRecord::Decode(admin).lastBookingNumber);
    EXPECT_EQ(AdminRecord::Decode(deposited).cashBalance, Money::Dm(450));
  }
  // Where the blanks change nothing, the bytes stay as they were.
  EXPECT_EQ(MonthStatusRecord::Closed(" 0          " " 85.7        ", rates).substr(12), " 85.7        ");
  EXPECT_EQ(AdminRecord::WithCashBalance(" 42        400  92 ", Money::Dm(450)).substr(0, 6), " 42   ");
}

TEST(Codecs, BookingRecordRoundTripAndLayout) {
  BookingRecord b;
  b.monthName = " JANUAR   ";
  b.receiptNumber = ReceiptNumber::Whole(7);
  b.receiptDate = "1.1.92";
  b.accountName = "MIETE";
  b.accountRecord = 2;
  b.accountType = "AUSGABE";
  b.rateText = " 15  ";
  b.gross = Money::Dm(115);
  b.vat = Money::Dm(15);
  b.net = Money::Dm(100);
  b.comment = "BUERO";
  b.bookingNumber = 1;
  b.rateCode = " 2 ";
  const std::string bytes = b.Encode();
  ASSERT_EQ(bytes.size(), 129u);
  // The expected text fixes the order and width of the fields, 129 bytes in all. Existing data
  // files depend on it, so a field moved or widened here makes them unreadable.
  EXPECT_EQ(bytes,
            " JANUAR   "s + " 7    " + "1.1.92  " + "MIETE               " + " 2  " + "AUSGABE " + " 15  " +
                " 115         " + " 15          " + " 100         " + "BUERO               " + " 1    " + " 2 ");
  BookingRecord back = BookingRecord::Decode(bytes);
  // Decode keeps the filling blanks, so a text read back is not equal to the shorter one that was
  // stored. Code comparing such fields must allow for the width.
  EXPECT_EQ(back.receiptDate, "1.1.92  ");
  EXPECT_EQ(back.gross, Money::Dm(115));
  EXPECT_EQ(back.bookingNumber, 1);
  EXPECT_EQ(back.accountType[0], 'A');
}

TEST(Codecs, BookingKeepsTheRecordOfTheLastOfNineHundredNinetyNineAccounts) {
  // Account 999 lies in KONTO.DAT record 1000; a change of its booking must find that record again,
  // not record 100.
  BookingRecord b;
  b.accountRecord = 1000;
  const std::string bytes = b.Encode();
  // The account record lies behind 10 + 6 + 8 + 20 = 44 bytes. With its leading blank, 1000 would
  // be " 1000", and a cut to four places would leave " 100"; the blank is dropped instead.
  EXPECT_EQ(bytes.substr(44, 4), "1000");
  EXPECT_EQ(BookingRecord::Decode(bytes).accountRecord, 1000);
  // One less fits with its blank, so the sign place is given up just where the digits need it.
  b.accountRecord = 999;
  EXPECT_EQ(b.Encode().substr(44, 4), " 999");
  AccountFileHeader h;
  h.count = 999;
  EXPECT_EQ(h.Encode().substr(0, 4), " 999");
}

TEST(Codecs, HeadersKeepTheirReservedBytes) {
  BookingFileHeader h = BookingFileHeader::Decode(std::string(129, '\0'));
  EXPECT_EQ(h.count, 0);
  // A header is changed by decoding it, setting the count and encoding it again. Building one from
  // nothing would lose whatever the reserved bytes held.
  h.count = 1;
  EXPECT_EQ(h.Encode(), " 1    "s + std::string(123, '\0'));
  AccountFileHeader a = AccountFileHeader::Decode(std::string(49, '\0'));
  a.count = 1;
  EXPECT_EQ(a.Encode(), " 1  "s + std::string(45, '\0'));
}

TEST(Codecs, AdminAndMonthStatus) {
  AdminRecord a = AdminRecord::Decode(" 12    1234.5   92 ");
  EXPECT_EQ(a.lastBookingNumber, 12);
  // The amount is held in pfennig, and its text drops a trailing zero: 123450 pfennig is "1234.5",
  // not "1234.50".
  EXPECT_EQ(a.cashBalance, Money::Pfennig(123450));
  EXPECT_EQ(a.bookingYear, "92 ");
  EXPECT_EQ(a.YearDigits(), "92");
  EXPECT_EQ(a.Encode(), " 12    1234.5   92 ");
  // The first 16 bytes, booking number and balance without the year. Written at offset 0 they
  // leave the year on the disk untouched.
  EXPECT_EQ(a.EncodeCounters(), " 12    1234.5   ");
  // The year's field is three wide and ends in a blank; the blank must not get into the file name.
  EXPECT_EQ(YearSeriesFileName(SeriesKind::Income, a.bookingYear), "JEIN92.DAT");
  EXPECT_EQ(YearSeriesFileName(SeriesKind::Expenses, a.bookingYear), "JAUS92.DAT");
  EXPECT_EQ(YearSeriesFileName(SeriesKind::CashBalance, a.bookingYear), "JKAS92.DAT");

  struct FlagCase {
    std::string flag;
    bool closed;
  };
  // Any flag that reads as a number other than 0 closes the month, whichever of the two places it
  // stands in. Blanks and zero bytes count as open, so a month record never written is open.
  for (const auto& c : {FlagCase{"1 ", true}, FlagCase{" 1", true}, FlagCase{"2 ", true}, FlagCase{" 0", false},
                        FlagCase{"0 ", false}, FlagCase{"  ", false}, FlagCase{"\0\0"s, false}}) {
    MonthStatusRecord m = MonthStatusRecord::Decode(c.flag + std::string(10, ' ') + " 0           ");
    EXPECT_EQ(m.IsClosed(), c.closed) << "[" << c.flag << "]";
  }
  // The flag is a text and is filled on the right, giving "0 " and not the " 0" of a number field.
  // Both forms read as open.
  MonthStatusRecord fresh{"0", "", Money()};
  EXPECT_EQ(fresh.Encode(), "0 " + std::string(10, ' ') + " 0           ");
}

TEST(Codecs, AccountsRatesTextsCompany) {
  // The rate and its code are texts with their own blanks and are stored as given, while the
  // balance goes through the number field.
  AccountRecord acc{"MIETE", "AUSGABE", " 15  ", Money::Dm(150), " 2 "};
  EXPECT_EQ(acc.Encode(), "MIETE               AUSGABE  15   150          2 ");
  EXPECT_TRUE(AccountRecord::Decode(acc.Encode()).IsExpense());
  VatRateRecord v = VatRateRecord::Decode(" 15   2 ");
  EXPECT_EQ(v.Rate(), VatRate::Percent(15));
  EXPECT_EQ(v.rateCode, " 2 ");
  // A rate record of zero bytes, as read beyond the end of the file, gives the default rate
  // instead of an error.
  EXPECT_EQ(VatRateRecord::Decode(std::string(8, '\0')).Rate(), VatRate());

  // The count is found with or without a leading blank and whatever its number of digits, since it
  // is read up to the blanks that follow.
  EXPECT_EQ(TextFileHeader::Decode("2" + std::string(19, ' ')).lastTextRecord, 2);
  EXPECT_EQ(TextFileHeader::Decode(" 12" + std::string(17, ' ')).lastTextRecord, 12);
  EXPECT_EQ(TextFileHeader{3}.Encode(), " 3" + std::string(18, ' '));
  EXPECT_EQ(TextFileHeader{12345}.Encode(), " 12345" + std::string(14, ' '));  // runs on into the reserved bytes
  EXPECT_EQ(TextRecord{"MIETE"}.Encode(), "MIETE" + std::string(15, ' '));
  EXPECT_EQ(TextRecord{"ABCDEFGHIJKLMNOPQRSTUV"}.Encode(), "ABCDEFGHIJKLMNOPQRST");

  CompanyRecord c;
  c.fields[CompanyRecord::Name1] = "FIRMA";
  c.fields[CompanyRecord::TaxOfficePostcodeTown] = "1000 BERLIN";
  const std::string bytes = c.Encode();
  ASSERT_EQ(bytes.size(), 200u);
  // The name fills the first 20 bytes and the tax office's town the last 20, from 180 to 199.
  // Together with the size of 200 this catches a field added or dropped between them.
  EXPECT_EQ(bytes.substr(0, 20), "FIRMA               ");
  EXPECT_EQ(bytes.substr(180), "1000 BERLIN         ");
  EXPECT_EQ(CompanyRecord::Decode(bytes)[CompanyRecord::TaxOfficePostcodeTown], "1000 BERLIN         ");
}

TEST(Codecs, ClosingFiles) {
  VatReturnRecord v;
  v.turnover1 = Money::Dm(100);
  v.inputVat = Money::Pfennig(65);
  const std::string bytes = v.Encode();
  ASSERT_EQ(bytes.size(), 104u);
  // Eight amounts of 13 places make 104 bytes. This one lies second, at 13, and the input VAT
  // last, at 7 * 13 = 91.
  EXPECT_EQ(bytes.substr(13, 13), " 100         ");
  // An amount under one mark has no 0 before the point: 65 pfennig is " .65".
  EXPECT_EQ(bytes.substr(91, 13), " .65         ");
  EXPECT_EQ(VatReturnRecord::Decode(bytes).inputVat, Money::Pfennig(65));
  EXPECT_EQ(VatReturnRecord::Decode(std::string(104, '\0')).turnover1, Money());
  EXPECT_EQ(OpeningBalanceRecord{Money::Pfennig(250)}.Encode(), " 2.5" + std::string(12, ' '));
  // The minus stands in the sign place, and -85.30 DM loses its last zero: "-85.3", five
  // characters and eight blanks.
  EXPECT_EQ(YearSeriesFile::Encode(Money::Pfennig(-8530)), "-85.3" + std::string(8, ' '));
  EXPECT_EQ(YearSeriesFile::Decode(std::string(13, '\0')), Money());
}

TEST(BookingMonths, NamesAndFilesFromTheMenuItems) {
  struct MonthCase {
    int month;
    const char* name;
    const char* file;
  };
  // The name is a blank and nine letters or filling blanks, ten places like the month name in a
  // booking. The file name takes the first three letters of the month, so MAERZ gives BUCHMAE.DAT.
  for (const auto& c : {MonthCase{1, " JANUAR   ", "BUCHJAN.DAT"}, MonthCase{3, " MAERZ    ", "BUCHMAE.DAT"},
                        MonthCase{9, " SEPTEMBER", "BUCHSEP.DAT"}, MonthCase{12, " DEZEMBER ", "BUCHDEZ.DAT"}}) {
    BookingMonth m = BookingMonthOf(c.month);
    EXPECT_EQ(m.month, c.month);
    EXPECT_EQ(m.monthName, c.name);
    EXPECT_EQ(m.bookingFileName, c.file);
  }
  // One item more than there are months, so code going through the menu must not take each item
  // for a month.
  ASSERT_EQ(MonthMenuItems().size(), 13u);
  for (const auto& item : MonthMenuItems()) EXPECT_EQ(item.size(), 20u);
}

// A record read through the batch that fails gives zero bytes, and a batch built on them is never
// applied: the next booking would otherwise be number 1 and the cash 0.00 DM.
TEST(WriteBatch, AReadThroughTheBatchThatFailsStopsItsApply) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 41    400      92 ");
  std::string record;
  struct Case {
    const char* what;
    std::function<void(WriteBatch&)> read;
  };
  const Case cases[] = {
      {"one record", [](WriteBatch& b) { EXPECT_EQ(b.ReadRecord("VERW.DAT", 19, 1), std::string(19, '\0')); }},
      {"a record after a cut", [](WriteBatch& b) {
         // The file is cut to its own length of 19 bytes, so record 1 lies in the part that is
         // kept. The pending cut does not hold the record's bytes, and the read still has to go to
         // the disk.
         b.CutFile("VERW.DAT", 19);
         EXPECT_EQ(b.ReadRecord("VERW.DAT", 19, 1), std::string(19, '\0'));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBatch batch(t.data);
    {
      // Reads fail until the end of this block. Apply runs after it, when the disk reads well
      // again, so it can refuse only because the batch remembered the failed read.
      const ReadsFail failing;
      c.read(batch);
      // A direct read reports its error itself, which also proves that the injected failure was in
      // force.
      EXPECT_TRUE(ReadRecordOf(t.data, "VERW.DAT", 19, 1, record));
    }
    // These are the counters a caller would work out from a record of zero bytes. Written, they
    // would replace booking number 41 and the balance of 400.
    batch.WriteBytes("VERW.DAT", 0, " 1     0.5      ");
    const FileError error = batch.Apply();
    // rfind with position 0 tests whether the message begins with this text.
    EXPECT_EQ(error.message.rfind("Kann nicht lesen: VERW.DAT", 0), 0u) << error.message;
    // A refused Apply empties the batch too, so a second Apply would not write the wrong counters
    // after all. The caller has to start again from its reads.
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(t.ReadFile("VERW.DAT"), " 41    400      92 ");
    EXPECT_FALSE(t.Exists("talkas.journal"));
  }
  // A folder in the file's place is an error of its own, not a record of zero bytes.
  TestMachine u;
  std::filesystem::create_directory(u.data.PathOf("KONTO.DAT"));
  EXPECT_TRUE(ReadRecordOf(u.data, "KONTO.DAT", 49, 1, record));
  WriteBatch batch(u.data);
  // The result is dropped on purpose: the batch must note the error even when its caller does not
  // look. The write to VERW.DAT could succeed by itself, yet it is held back because of KONTO.DAT.
  batch.ReadRecord("KONTO.DAT", 49, 1);
  batch.WriteRecord("VERW.DAT", 19, 1, " 1     0.5      92 ");
  EXPECT_TRUE(batch.Apply());
  EXPECT_FALSE(u.Exists("VERW.DAT"));
}

TEST(WriteBatch, LaterReadsSeePendingWritesAndApplyKeepsFileOrder) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 3     100      92 ");
  WriteBatch batch(t.data);
  AdminRecord a = LoadAdminFile(batch).admin;
  a.lastBookingNumber = 4;
  a.cashBalance = Money::Dm(50);
  // Covers bytes 0 to 15. The year behind them is not part of the write, so the later read has to
  // join pending bytes with those on the disk: booking 4 and still "92 ".
  batch.WriteBytes(kAdminFileName, 0, a.EncodeCounters());
  batch.WriteRecord("BUCHJAN.DAT", 129, 2, "x");
  EXPECT_EQ(LoadAdminFile(batch).admin.lastBookingNumber, 4);
  EXPECT_EQ(LoadAdminFile(batch).admin.bookingYear, "92 ");
  EXPECT_EQ(BooksView(t.data).Admin()->lastBookingNumber, 3);  // nothing on disk before Apply
  // The file is missing on the disk, but the pending write to record 2 makes it two records long:
  // 2 * 129 = 258 bytes, the first record all zero bytes.
  EXPECT_EQ(batch.RecordCount("BUCHJAN.DAT", 129), 2);
  EXPECT_FALSE(t.Exists("BUCHJAN.DAT"));
  const auto written = DataFilesWrittenDuring(t.Dir(), [&] { EXPECT_FALSE(batch.Apply()); });
  EXPECT_EQ(written, (std::vector<std::string>{"VERW.DAT", "BUCHJAN.DAT"}));
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     50       92 ");
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), std::string(129, '\0') + "x" + std::string(128, '\0'));
}

TEST(WriteBatch, AFileWrittenAgainLaterIsWrittenWholeInTheOrderOfItsFirstWrite) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 3     100      92 ");
  WriteBatch batch(t.data);
  // Record 2 is written before record 1, and the VERW.DAT writes are split as well. Within a file
  // the pieces meet at Apply, so the order of writing inside it does not matter.
  batch.WriteRecord("MONAT.DAT", 25, 2, "0");
  batch.WriteBytes("VERW.DAT", 0, " 4     50       ");
  batch.WriteRecord("MONAT.DAT", 25, 1, "1");  // a second write to the first file: it goes with the first
  batch.WriteRecord("BUCHJAN.DAT", 129, 1, " 1");
  batch.WriteRecord("KONTO.DAT", 49, 1, " 1");
  // Byte 16 is where the year begins, behind the 6 + 10 places of the counters, so both writes to
  // VERW.DAT survive side by side.
  batch.WriteBytes("VERW.DAT", 16, "93 ");
  const auto written = DataFilesWrittenDuring(t.Dir(), [&] { EXPECT_FALSE(batch.Apply()); });
  EXPECT_EQ(written, (std::vector<std::string>{"MONAT.DAT", "VERW.DAT", "BUCHJAN.DAT", "KONTO.DAT"}));
  EXPECT_EQ(t.ReadFile("VERW.DAT"), " 4     50       93 ");
  // Record 1 takes 25 bytes and byte 26 is the first of record 2: both writes arrived, though the
  // later one lies in front.
  EXPECT_EQ(t.ReadFile("MONAT.DAT").substr(0, 26), "1" + std::string(24, '\0') + "0");
}

TEST(WriteBatch, FailureIsReportedAndTheFilesWrittenBeforeArePutBack) {
  TestMachine t;
  t.WriteFile("VERW.DAT", " 3     100      92 ");
  // The folder blocks KONTO.DAT, third in the order of the batch. A changed file and a new one
  // come before it and BUCHJAN.DAT after it. The snapshot is taken once the folder exists, so the
  // folder belongs to the expected state.
  std::filesystem::create_directory(t.data.PathOf("KONTO.DAT"));
  const auto before = t.Snapshot();
  WriteBatch batch(t.data);
  batch.WriteBytes("VERW.DAT", 0, " 4     50       ");
  // Record 3 brings the file from 19 to 57 bytes. Putting it back must therefore restore the old
  // length as well as the old bytes.
  batch.WriteRecord("VERW.DAT", 19, 3, "grows the file");
  batch.WriteRecord("MONAT.DAT", 25, 1, "0");  // a new file
  batch.WriteRecord("KONTO.DAT", 49, 1, " 1");
  batch.WriteRecord("BUCHJAN.DAT", 129, 1, " 1");
  EXPECT_TRUE(batch.Apply());
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_TRUE(batch.Empty());
}

TEST(WriteBatch, DiscardWritesNothing) {
  TestMachine t;
  WriteBatch batch(t.data);
  batch.WriteRecord("MONAT.DAT", 25, 1, "1");
  batch.Discard();
  // Applying an empty batch succeeds and writes nothing, so callers need not ask Empty first.
  EXPECT_FALSE(batch.Apply());
  EXPECT_FALSE(t.Exists("MONAT.DAT"));
}

}  // namespace
}  // namespace talkas::test

namespace talkas::test {
namespace {

TEST(PrintDestinationSetting, PipeOrFiles) {
  TestMachine t;
  Settings none;
  EXPECT_NE(dynamic_cast<FilePrintDestination*>(MakePrintDestination(none, t.data).get()), nullptr);
  Settings piped;
  // A value beginning with a bar names a command that gets the print data on its standard input;
  // without one, the run goes to a file.
  piped.Set("drucker", "| cat > " + t.data.PathOf("out.prn").string());
  auto destination = MakePrintDestination(piped, t.data);
  ASSERT_NE(dynamic_cast<CommandPrintDestination*>(destination.get()), nullptr);
  Printer printer(*destination);
  printer.PrintText("A\x0f", true);
  EXPECT_FALSE(printer.EndRun("TEST"));
  // The control byte passes unchanged, and the second argument of PrintText adds the line end. The
  // file is read straight after EndRun, so EndRun must not return before the command has finished.
  EXPECT_EQ(t.ReadFile("out.prn"), "A\x0f\r\n");
  Settings empty;
  // A bar with nothing but blanks behind it names no command and falls back to files, instead of
  // starting an empty one.
  empty.Set("drucker", "|  ");
  EXPECT_NE(dynamic_cast<FilePrintDestination*>(MakePrintDestination(empty, t.data).get()), nullptr);
}

TEST(PrintDestinationSetting, ReadAfreshAtEachRunAndSplitAtTheFirstEqualsSign) {
  TestMachine t;
  const auto conf = t.data.PathOf("talkas.conf");
  const auto write = [&](const std::string& text) {
    t.WriteFile("talkas.conf", text);
    std::filesystem::permissions(conf, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  };
  // Counts the print files so far. The error code makes a folder that does not exist yet count as
  // 0 instead of throwing.
  const auto druckFiles = [&] {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(t.data.PathOf("DRUCK"), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  };
  write("# noch kein Drucker\n");
  Settings settings = Settings::Load(conf);
  // Printer and destination are built once and kept through all three runs, so a change of target
  // can only come from reading the file again.
  ConfiguredPrintDestination destination(settings, t.data);
  Printer printer(destination);
  printer.PrintText("A", true);
  EXPECT_FALSE(printer.EndRun("ERSTER"));
  EXPECT_EQ(druckFiles(), 1);

  // Changed while the program runs: the next run goes through the command, whose own "=" stay in it.
  const std::string command = "| dd of=" + t.data.PathOf("out.prn").string() + " status=none";
  write("drucker = " + command + "\n");
  printer.PrintText("B", true);
  EXPECT_FALSE(printer.EndRun("ZWEITER"));
  // The line is split at its first equals sign; those of "of=" and "status=" belong to the value.
  // The settings object loaded at the start now holds the new value, so the run refreshed it.
  EXPECT_EQ(settings.Get("drucker", ""), command);
  EXPECT_EQ(t.ReadFile("out.prn"), "B\r\n");
  EXPECT_EQ(druckFiles(), 1);

  // With the setting gone, the next run must go back to files and not keep the last command.
  write("");
  printer.PrintText("C", true);
  EXPECT_FALSE(printer.EndRun("DRITTER"));
  EXPECT_EQ(druckFiles(), 2);
}

TEST(Printer, FailureNamesTheFolderInTheScreensCodePage) {
  TestMachine t;
  const auto books = t.data.PathOf("Bücher");
  std::filesystem::create_directory(books);
  // A plain file stands where the folder would be made, so the run cannot be filed.
  t.WriteFile("Bücher/DRUCK", "a file where the folder should be");
  FilePrintDestination files(books / "DRUCK");
  Printer printer(files);
  printer.PrintText("x", true);
  FileError error = printer.EndRun("JOURNAL");
  ASSERT_TRUE(error);
  // The ü is two bytes in UTF-8 but one in CP437, so the message has to hold the converted name.
  // The next check makes sure the unconverted one is not there as well.
  EXPECT_NE(error.message.find(Cp("Bücher")), std::string::npos) << error.message;
  EXPECT_EQ(error.message.find("Bücher"), std::string::npos);  // no UTF-8 bytes on the CP437 screen
}

TEST(Printer, InsertsLineEndsAtTheLineWidthAndFilesEachRun) {
  TestMachine t;
  FilePrintDestination files(t.data.PathOf("DRUCK"));
  Printer printer(files);
  // Without the second argument no line end closes the text: 85 characters give a full line of 80
  // and five that wait for more.
  printer.PrintText(std::string(85, 'x'));
  EXPECT_EQ(printer.Pending(), std::string(80, 'x') + "\r\n" + std::string(5, 'x'));
  EXPECT_FALSE(printer.EndRun("JOURNAL"));
  // At a width of 160 the 100 characters stay on one line. Pending holds nothing of the first run,
  // since EndRun has cleared it.
  printer.SetPrinterLineWidth(160);
  printer.PrintText(std::string(100, 'y'), true);
  EXPECT_EQ(printer.Pending(), std::string(100, 'y') + "\r\n");
  EXPECT_FALSE(printer.EndRun("JOURNAL"));
  int runs = 0;
  // Both runs have the same name, so the file name must hold something more, or the second would
  // replace the first and the count would be 1.
  for (const auto& entry : std::filesystem::directory_iterator(t.data.PathOf("DRUCK"))) {
    EXPECT_NE(entry.path().filename().string().find("JOURNAL"), std::string::npos);
    ++runs;
  }
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace talkas::test

namespace talkas::test {
namespace {

TEST(RecordsInUse, TrustsAWholeHeaderCountAndOtherwiseTheFile) {
  struct Case {
    std::string_view header;  // the count field's text
    int recordsInFile;        // header included
    int expected;
  };
  // The header takes one record, so the file can hold at most recordsInFile - 1 others. A whole
  // count from 0 to that limit is taken as it is: " 1" in a file of 3 gives 1, though 2 are there.
  // Otherwise the limit itself counts: " 5" in 3 gives 2, " 2.5" in 4 gives 3. An empty file gives
  // 0, not -1.
  const Case cases[] = {
      {" 0", 0, 0},     {" 0", 1, 0},     {" 2", 3, 2},     {" 1", 3, 1},      // counts the file can hold
      {" 5", 3, 2},     {"1E+30", 3, 2},  {"-1", 3, 2},     {" 2.5", 4, 3},    // damaged: the records really there
      {"-1", 0, 0},     {"1E+30", 0, 0},  {" 99999", 100000, 99999}, {" 2.", 3, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordsInUse(ParseCountText(c.header), c.recordsInFile), c.expected)
        << c.header << " / " << c.recordsInFile;
}

}  // namespace
}  // namespace talkas::test

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// Data record k of each counted file, written byte by byte: its first field carries k, so a test can
// see which records a reader handed back and in which order.
std::string NthBooking(int k) {
  FixtureBooking b;
  b.accountName = "KONTO " + std::to_string(k);
  b.bookingNumber = " " + std::to_string(k);
  b.accountType = k % 3 == 0 ? "AUSGABE" : "EINNAHME";
  b.rateText = k % 4 == 0 ? " 7" : " 15";
  b.gross = FormatNumberText(Money::Pfennig(k * 125));
  b.vat = FormatNumberText(Money::Pfennig((k % 100) * 25));
  b.net = FormatNumberText(Money::Pfennig(k * 100 - 50));
  return BookingBytes(b);
}
std::string NthAccount(int k) { return AccountBytes({"KONTO " + std::to_string(k), "EINNAHME"}); }
std::string NthText(int k) { return Field("TEXT " + std::to_string(k), 20); }

// One counted file: its name, record length, how its header is written and how a record is read back.
struct CountedFile {
  const char* name;
  int recordLength;
  std::string (*header)(const std::string& count, const std::string& lastTextRecord);
  std::string (*record)(int k);
  int nameOffset;  // where the 20 bytes of the name or text lie in a record
  // The loaded records as their names or texts, over the directory or over a batch.
  std::vector<std::string> (*load)(const TestMachine& t, const WriteBatch* batch, int& recordsInFile, bool& error);
};

const CountedFile kCountedFiles[] = {
    {"BUCHJAN.DAT", 129, [](const std::string& count, const std::string&) { return BookingHeaderBytes(count); },
     NthBooking, 24,
     [](const TestMachine& t, const WriteBatch* batch, int& recordsInFile, bool& error) {
       const Bookings loaded = batch ? LoadBookings(*batch, "BUCHJAN.DAT") : LoadBookings(t.data, "BUCHJAN.DAT");
       recordsInFile = loaded.recordsInFile;
       error = static_cast<bool>(loaded.error);
       std::vector<std::string> names;
       for (const auto& b : loaded.bookings) names.push_back(b.accountName);
       return names;
     }},
    {"KONTO.DAT", 49, [](const std::string& count, const std::string&) { return AccountHeaderBytes(count); },
     NthAccount, 0,
     [](const TestMachine& t, const WriteBatch* batch, int& recordsInFile, bool& error) {
       const Accounts loaded = batch ? LoadAccounts(*batch) : LoadAccounts(t.data);
       recordsInFile = loaded.recordsInFile;
       error = static_cast<bool>(loaded.error);
       std::vector<std::string> names;
       for (const auto& a : loaded.accounts) names.push_back(a.name);
       return names;
     }},
    {"TEXTE.DAT", 20, [](const std::string&, const std::string& last) { return Field(last, 20); }, NthText, 0,
     [](const TestMachine& t, const WriteBatch* batch, int& recordsInFile, bool& error) {
       const Texts loaded = batch ? LoadTexts(*batch) : LoadTexts(t.data);
       recordsInFile = loaded.recordsInFile;
       error = static_cast<bool>(loaded.error);
       std::vector<std::string> names;
       for (const auto& x : loaded.texts) names.push_back(x.text);
       return names;
     }},
};

TEST(Readers, EveryCountedFileCountsByTheOneRule) {
  // The booking and account headers count the data records; the text header names the record of the
  // last text (the count + 1). Each case gives both for the same count, each fitting its field.
  struct Case {
    const char* what;
    std::string count;           // BUCHxxx.DAT (6 places), KONTO.DAT (4 places)
    std::string lastTextRecord;  // TEXTE.DAT
    int dataRecords;             // whole data records behind the header; -1: no file at all
    bool partialRecord;          // half a record more at the end of the file
    int expected;
  };
  const Case cases[] = {
      {"whole, the records of the file", " 3", " 4", 3, false, 3},
      {"whole, fewer than the file holds", " 2", " 3", 3, false, 2},
      {"zero", " 0", " 1", 3, false, 0},
      {"larger than the file", " 5", " 6", 3, false, 3},
      {"fractional", " 2.5", " 3.5", 3, false, 3},
      {"negative", "-1", " 0", 3, false, 3},
      {"far negative", "-5", "-5", 3, false, 3},
      {"beyond any record number", "1E30", " 1E+30", 3, false, 3},
      {"large and finite", "1E7", " 1E+07", 3, false, 3},
      {"junk in the count reads as 0", "XY", " 1", 3, false, 0},
      {"junk in the text header reads as record 0", "-1", "XY", 3, false, 3},
      {"header alone", " 0", " 1", 0, false, 0},
      {"header alone claiming records", " 2", " 3", 0, false, 0},
      {"a part of a record counts as a record", " 3", " 4", 2, true, 3},
      {"no file", "", "", -1, false, 0},
  };
  for (const CountedFile& file : kCountedFiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file.name) + ": " + c.what);
      std::string bytes;
      for (int k = 1; k <= c.dataRecords; ++k) bytes += file.record(k);
      if (c.partialRecord) bytes += file.record(c.dataRecords + 1).substr(0, static_cast<std::size_t>(file.recordLength / 2));
      const std::string header = file.header(c.count, c.lastTextRecord);
      const int recordsInFile = c.dataRecords < 0 ? 0 : c.dataRecords + 1 + (c.partialRecord ? 1 : 0);
      // The records in use as they stand in the file; the missing half of a part record reads as zero
      // bytes, as every byte beyond the end of a file.
      std::string held = bytes;
      held.resize(static_cast<std::size_t>(c.expected * file.recordLength), '\0');
      std::vector<std::string> expected;
      for (int k = 0; k < c.expected; ++k)
        expected.push_back(held.substr(static_cast<std::size_t>(k * file.recordLength + file.nameOffset), 20));

      // Straight from the directory.
      TestMachine t;
      if (c.dataRecords >= 0) t.WriteFile(file.name, header + bytes);
      int seenRecords = -1;
      bool error = true;
      EXPECT_EQ(file.load(t, nullptr, seenRecords, error), expected);
      EXPECT_EQ(seenRecords, recordsInFile);
      EXPECT_FALSE(error);

      // Through a batch whose pending write is the header: the reader counts with that header.
      if (c.dataRecords < 0) continue;
      TestMachine u;
      u.WriteFile(file.name, file.header(" 0", " 1") + bytes);
      WriteBatch batch(u.data);
      batch.WriteRecord(file.name, file.recordLength, 1, header);
      EXPECT_EQ(file.load(u, &batch, seenRecords, error), expected);
      EXPECT_EQ(seenRecords, recordsInFile);
      EXPECT_FALSE(error);
    }
  }
}

// What the record-by-record readers of a booking file hand back, as the account name, the booking
// number and the amounts of each booking.
std::string Seen(const BookingRecord& b) {
  return b.accountName + "|" + FormatNumberText(b.bookingNumber) + "|" + FormatNumberText(b.gross) + "|" +
         FormatNumberText(b.vat) + "|" + FormatNumberText(b.net);
}
std::string SeenAmounts(const BookingAmounts& b) {
  return std::string(1, b.accountTypeFirst) + "|" + FormatNumberText(b.rate) + "|" + FormatNumberText(b.gross) + "|" +
         FormatNumberText(b.vat) + "|" + FormatNumberText(b.net);
}

TEST(Readers, TheBookingScanAndTheBookingViewHandBackWhatLoadBookingsDoes) {
  struct Case {
    const char* what;
    std::string count;
    int dataRecords;  // -1: no file
    std::size_t cutFromEnd;
  };
  // 1100 records span more than one piece of the scan.
  const Case cases[] = {
      {"whole", " 3", 3, 0},          {"fewer than the file holds", " 2", 3, 0},
      {"larger than the file", " 9", 3, 0}, {"negative", "-1", 3, 0},
      {"a part of the last record", " 3", 3, 60}, {"header alone", " 0", 0, 0},
      {"no file", "", -1, 0},         {"many", " 1100", 1100, 0},
      {"many, the count damaged", " 2.5", 1100, 7},
      // Months of many blocks, whose amounts several threads decode.
      {"very many", " 20000", 20000, 0},
      {"very many, the count larger than the file and the last record cut", " 25000", 20000, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine t;
    if (c.dataRecords >= 0) {
      std::string bytes = BookingHeaderBytes(c.count);
      for (int k = 1; k <= c.dataRecords; ++k) bytes += NthBooking(k);
      bytes.resize(bytes.size() - c.cutFromEnd);
      t.WriteFile("BUCHJAN.DAT", bytes);
    }
    const Bookings loaded = LoadBookings(t.data, "BUCHJAN.DAT");
    ASSERT_FALSE(loaded.error);
    std::vector<std::string> expected;
    for (const BookingRecord& b : loaded.bookings) expected.push_back(Seen(b));

    std::vector<std::string> scanned;
    const FileError scanError = ScanBookings(t.data, "BUCHJAN.DAT", [&](std::size_t index, std::string_view record) {
      EXPECT_EQ(index, scanned.size());
      EXPECT_EQ(record.size(), static_cast<std::size_t>(kBookingRecordLength));
      scanned.push_back(Seen(BookingRecord::Decode(record)));
    });
    EXPECT_FALSE(scanError);
    EXPECT_EQ(scanned, expected);

    std::string records;
    EXPECT_FALSE(LoadBookingRecords(t.data, "BUCHJAN.DAT", records));
    ASSERT_EQ(records.size(), expected.size() * kBookingRecordLength);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(Seen(BookingRecord::Decode(std::string_view(records).substr(i * kBookingRecordLength, kBookingRecordLength))),
                expected[i]) << i;

    std::vector<std::string> expectedAmounts;
    for (const BookingRecord& b : loaded.bookings) {
      const BookingAmounts a{b.accountType.empty() ? '\0' : b.accountType[0], ParseRateText(b.rateText), b.gross,
                             b.vat, b.net};
      expectedAmounts.push_back(SeenAmounts(a));
    }
    std::vector<std::string> amounts;
    const FileError amountsError = ScanBookingAmounts(t.data, "BUCHJAN.DAT", [&](std::span<const BookingAmounts> block) {
      EXPECT_FALSE(block.empty());
      for (const BookingAmounts& a : block) amounts.push_back(SeenAmounts(a));
    });
    EXPECT_FALSE(amountsError);
    EXPECT_EQ(amounts, expectedAmounts);

    const BookingFileView view = BookingFileView::Open(t.data, "BUCHJAN.DAT");
    EXPECT_FALSE(view.error());
    ASSERT_EQ(view.size(), expected.size());
    for (std::size_t i = 0; i < view.size(); i += (i < 5 ? 1 : 97)) {
      BookingRecord b;
      EXPECT_FALSE(view.Read(i, b));
      EXPECT_EQ(Seen(b), expected[i]) << i;
    }
    if (!view.empty()) {
      BookingRecord last;
      EXPECT_FALSE(view.Read(view.size() - 1, last));
      EXPECT_EQ(Seen(last), expected.back());
    }
  }

  // A file that cannot be read: the error of LoadBookings, and no record.
  TestMachine u;
  std::filesystem::create_directory(u.data.PathOf("BUCHJAN.DAT"));
  bool handedOut = false;
  const FileError error = ScanBookings(u.data, "BUCHJAN.DAT", [&](std::size_t, std::string_view) { handedOut = true; });
  EXPECT_EQ(error.message, LoadBookings(u.data, "BUCHJAN.DAT").error.message);
  EXPECT_FALSE(handedOut);
  const BookingFileView view = BookingFileView::Open(u.data, "BUCHJAN.DAT");
  EXPECT_EQ(view.error().message, error.message);
  EXPECT_TRUE(view.empty());
  const FileError amountsError =
      ScanBookingAmounts(u.data, "BUCHJAN.DAT", [&](std::span<const BookingAmounts>) { handedOut = true; });
  EXPECT_EQ(amountsError.message, error.message);
  EXPECT_FALSE(handedOut);
  std::string records = "left from before";
  EXPECT_EQ(LoadBookingRecords(u.data, "BUCHJAN.DAT", records).message, error.message);
  EXPECT_TRUE(records.empty());
}

// A pass that gives up in the middle of a large month (the caller throws) ends there: the exception
// reaches the caller, no block is handed out after it, and the next pass over the month runs as ever.
TEST(Readers, TheAmountScanEndsCleanlyWhenTheCallerThrowsInTheMiddle) {
  TestMachine t;
  std::string bytes = BookingHeaderBytes(" 30000");
  for (int k = 1; k <= 30000; ++k) bytes += NthBooking(k);
  t.WriteFile("BUCHJAN.DAT", bytes);
  struct Enough {};
  int blocks = 0;
  EXPECT_THROW(ScanBookingAmounts(t.data, "BUCHJAN.DAT",
                                  [&](std::span<const BookingAmounts>) {
                                    if (++blocks == 3) throw Enough{};
                                  }),
               Enough);
  EXPECT_EQ(blocks, 3);
  std::size_t bookings = 0;
  EXPECT_FALSE(ScanBookingAmounts(t.data, "BUCHJAN.DAT", [&](std::span<const BookingAmounts> block) { bookings += block.size(); }));
  EXPECT_EQ(bookings, 30000u);
}

// The closing reads only a few fields of each booking straight from its bytes; over any bytes they
// must be what the whole record's codec reads.
TEST(Readers, TheFewFieldsOfABookingReadAsTheWholeRecordDoes) {
  std::string alphabet = " 0123456789.-+EeDAX";
  alphabet += '\0';  // the bytes of a record read beyond the end of its file
  std::uint32_t seed = 7;
  auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  BookingAmounts::RateTexts rates;  // one for all records, as a pass over a month keeps it
  for (int round = 0; round < 20000; ++round) {
    std::string record(static_cast<std::size_t>(kBookingRecordLength), ' ');
    for (char& ch : record) ch = alphabet[next() % alphabet.size()];
    if (round % 2 == 0) record = BookingBytes({}).substr(0, 61) + record.substr(61);  // a plain front
    if (round % 7 == 0) record.resize(next() % record.size());                      // short records
    const BookingRecord whole = BookingRecord::Decode(record);
    const BookingAmounts few = BookingAmounts::Decode(record);
    EXPECT_EQ(few.accountTypeFirst, whole.accountType[0]);
    EXPECT_EQ(few.rate, ParseRateText(whole.rateText));
    EXPECT_EQ(few.gross, whole.gross);
    EXPECT_EQ(few.vat, whole.vat);
    EXPECT_EQ(few.net, whole.net);
    EXPECT_EQ(BookingRecord::BookingNumberOf(record), whole.bookingNumber);
    const BookingAmounts remembered = BookingAmounts::Decode(record, rates);
    EXPECT_EQ(remembered.rate, few.rate) << whole.rateText;
    EXPECT_EQ(remembered.gross, few.gross);
  }
}

TEST(Readers, AFileThatCannotBeReadSetsTheErrorAndHandsBackNoRecords) {
  // Every reader, with a directory where its file should be.
  TestMachine t;
  for (const char* name : {"BUCHJAN.DAT", "KONTO.DAT", "TEXTE.DAT", "MWST.DAT", "FIN.DAT", "BESTAND.DAT", "JEIN92.DAT"})
    std::filesystem::create_directory(t.data.PathOf(name));
  const WriteBatch batch(t.data);

  for (const Bookings& b : {LoadBookings(t.data, "BUCHJAN.DAT"), LoadBookings(batch, "BUCHJAN.DAT")}) {
    EXPECT_EQ(b.error.message.rfind(Cp("Keine gewöhnliche Datei: BUCHJAN.DAT"), 0), 0u) << b.error.message;
    EXPECT_TRUE(b.bookings.empty());
  }
  for (const Accounts& a : {LoadAccounts(t.data), LoadAccounts(batch)}) {
    EXPECT_TRUE(a.error);
    EXPECT_TRUE(a.accounts.empty());
  }
  for (const Texts& x : {LoadTexts(t.data), LoadTexts(batch)}) {
    EXPECT_TRUE(x.error);
    EXPECT_TRUE(x.texts.empty());
  }
  for (const VatRates& v : {LoadVatRates(t.data), LoadVatRates(batch)}) {
    EXPECT_TRUE(v.error);
    for (const auto& rate : v.rates) EXPECT_EQ(rate.Rate(), VatRate());
  }
  const VatReturns returns = LoadVatReturns(t.data);
  EXPECT_TRUE(returns.error);
  for (const auto& month : returns.months) EXPECT_EQ(month.inputVat, Money());
  const OpeningBalances balances = LoadOpeningBalances(t.data);
  EXPECT_TRUE(balances.error);
  for (Money balance : balances.balances) EXPECT_EQ(balance, Money());
  const YearSeriesAmounts series = LoadYearSeriesAmounts(t.data, SeriesKind::Income, "92 ");
  EXPECT_TRUE(series.error);
  for (Money amount : series.amounts) EXPECT_EQ(amount, Money());
}

TEST(Readers, FilesWithoutHeaderReadWhatTheyHoldAndZeroBeyond) {
  // Each file ends inside its second record; the rest of that record and all later ones read as 0.
  TestMachine t;
  t.WriteFile("MWST.DAT", Field(" 0", 5) + " 1 " + " 16");
  t.WriteFile("FIN.DAT", Field(" 100", 13) + Field(" 1", 13) + Field(" 2", 13) + Field(" 3", 13) + Field(" 4", 13) +
                             Field(" 5", 13) + Field(" 6", 13) + Field(" 7.5", 13) + Field(" 200", 13) + " 9");
  t.WriteFile("BESTAND.DAT", Field(" 50.25", 16) + " 7");
  t.WriteFile("JAUS92.DAT", Field("-3", 13) + " 4");

  const VatRates rates = LoadVatRates(t.data);
  EXPECT_FALSE(rates.error);
  EXPECT_EQ(rates.rates[0].rateText, " 0   ");
  EXPECT_EQ(rates.rates[0].rateCode, " 1 ");
  EXPECT_EQ(rates.rates[1].Rate(), VatRate::Percent(16));
  EXPECT_EQ(rates.rates[1].rateText, std::string(" 16") + std::string(2, '\0'));
  for (std::size_t r = 2; r < rates.rates.size(); ++r) EXPECT_EQ(rates.rates[r].Rate(), VatRate()) << r;

  const VatReturns returns = LoadVatReturns(t.data);
  EXPECT_FALSE(returns.error);
  EXPECT_EQ(returns.months[0].taxFreeTurnover, Money::Dm(100));
  EXPECT_EQ(returns.months[0].inputVat, Money::Pfennig(750));
  EXPECT_EQ(returns.months[1].taxFreeTurnover, Money::Dm(200));
  EXPECT_EQ(returns.months[1].turnover1, Money::Dm(9));
  EXPECT_EQ(returns.months[1].inputVat, Money());
  EXPECT_EQ(returns.months[11].taxFreeTurnover, Money());

  const OpeningBalances balances = LoadOpeningBalances(t.data);
  EXPECT_FALSE(balances.error);
  EXPECT_EQ(balances.balances[0], Money::Pfennig(5025));
  EXPECT_EQ(balances.balances[1], Money::Dm(7));
  EXPECT_EQ(balances.balances[12], Money());

  const YearSeriesAmounts series = LoadYearSeriesAmounts(t.data, SeriesKind::Expenses, "92 ");
  EXPECT_FALSE(series.error);
  EXPECT_EQ(series.amounts[0], Money::Dm(-3));
  EXPECT_EQ(series.amounts[1], Money::Dm(4));
  EXPECT_EQ(series.amounts[11], Money());
  // Another year's file is missing: no error, every month 0.
  const YearSeriesAmounts other = LoadYearSeriesAmounts(t.data, SeriesKind::Expenses, "93 ");
  EXPECT_FALSE(other.error);
  for (Money amount : other.amounts) EXPECT_EQ(amount, Money());
}

}  // namespace
}  // namespace talkas::test

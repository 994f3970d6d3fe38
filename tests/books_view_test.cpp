// The books view over every file family, from the data directory and through a write batch: a file
// that is missing, whole, cut short, with a damaged count, a folder in its place, or failing its read,
// gives its values or an error naming it, never values of zeros in place of the error.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "datafiles/books_view.h"
#include "datafiles/write_batch.h"
#include "support/booking_fixture.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// Amounts are compared as whole Pfennig, so 400 DM reads as 40000 and no formatting of decimals
// enters the expected texts.
std::string Pf(Money m) { return std::to_string(m.InPfennig()); }
// Removes blanks and NUL bytes from the end. The length 2 is needed because a plain literal would
// stop at the NUL. If nothing else is in the string, find_last_not_of gives npos, npos + 1 wraps
// to 0 and the whole string is erased.
std::string Trim(std::string s) {
  s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
  return s;
}

// What a read gave: its error, or a few of its values as text.
struct Outcome {
  // Empty after a successful read. At most one of the two members is filled, so a test that
  // compares both also catches values handed out beside an error.
  std::string error;
  std::string values;
};

// Looks at the error before it touches the value, because access to the value of a failed read
// throws. The show function therefore runs for successful reads only.
template <typename T, typename Show>
Outcome OutcomeOf(const Read<T>& read, Show show) {
  if (!read) return {read.Error().message, {}};
  return {{}, show(*read)};
}

// One row of the table that both table tests run through: a file's contents in several states and
// the text its read must give for each.
struct Family {
  const char* file;
  std::string whole;      // written byte by byte
  std::size_t shortSize;  // the whole file cut to this many bytes
  std::string damaged;    // the whole file under a header count no writer of this system leaves; "" without a count
  // Takes the view as a parameter, so the same function reads from the folder or through a batch.
  std::function<Outcome(const BooksView&)> read;
  // What the read gives for: no file, the whole file, the short file, the damaged count.
  const char* missing;
  // These texts are what the read function builds, with amounts in Pfennig and padding trimmed.
  const char* wholeValues;
  const char* shortValues;
  // nullptr where the file has no count; the test then skips that case, and the empty damaged text
  // is not used.
  const char* damagedValues;
};

// Only number and account vary. The amounts fit together: 100 net + 15 VAT = 115 gross.
FixtureBooking Booking(const char* number, const char* account) {
  return {" JANUAR   ", " 7", "010192", account, " 2", "EINNAHME", " 15", " 115", " 15", " 100", "BAR", number, " 2"};
}

// Each short size is chosen to cut inside or right after a known field, so the expected text shows
// which values survive and which fall back to 0 or to empty.
std::vector<Family> Families() {
  const std::string bookings = BookingBytes(Booking(" 1", "WARENVERKAUF")) + BookingBytes(Booking(" 2", "BUEROBEDARF"));
  const std::string accounts = AccountBytes({"WARENVERKAUF", "EINNAHME", " 15", " 345", " 2"}) +
                               AccountBytes({"BUEROBEDARF", "AUSGABE", " 7", " 10", " 3"});
  const std::string texts = Field("BAR", 20) + Field("KASSE", 20);
  std::string company;
  for (const char* f : {"KOBALT", "GMBH", "HANDEL", "WEG 1", "1000 BERLIN", "030", "12/345", "FA MITTE", "STR 2", "1000 BERLIN"})
    company += Field(f, 20);
  return {
      {"VERW.DAT", AdminBytes(" 42", " 400"), 6, "",
       [](const BooksView& b) {
         // Six bytes hold just the booking number: 42 survives, while the cash reads as 0 and the
         // year as empty.
         return OutcomeOf(b.Admin(), [](const AdminRecord& a) {
           return std::to_string(a.lastBookingNumber) + " " + Pf(a.cashBalance) + " " + Trim(a.bookingYear);
         });
       },
       "0 0 ", "42 40000 92", "42 0 ", nullptr},
      {"MONAT.DAT", MonthBytes(" 1", " 50") + MonthBytes(" 0", "-7"), 27, "",
       [](const BooksView& b) {
         // A record has 25 bytes, so a cut at 27 keeps January whole and only the closed flag of
         // February, whose movement then reads as 0 instead of -700.
         return OutcomeOf(b.MonthStatuses(), [](const std::array<MonthStatusRecord, 12>& m) {
           return std::to_string(m[0].IsClosed()) + " " + Pf(m[0].movement) + " " + std::to_string(m[1].IsClosed()) +
                  " " + Pf(m[1].movement);
         });
       },
       "0 0 0 0", "1 5000 0 -700", "1 5000 0 0", nullptr},
      {"BUCHJAN.DAT", BookingHeaderBytes(" 2") + bookings, 129 + 129 + 40, BookingHeaderBytes(" 99999") + bookings,
       [](const BooksView& b) {
         // Header and bookings take 129 bytes each. The 40 bytes left of the second booking still
         // hold the account name but not the booking number, hence BUEROBEDARF 0. A header
         // claiming 99999 must still give the two bookings present.
         return OutcomeOf(b.Bookings(BookingMonthOf(1)), [](const Bookings& m) {
           if (m.bookings.empty()) return std::string("-");
           return std::to_string(m.bookings.size()) + " " + std::to_string(m.bookings.front().bookingNumber) + " " +
                  Trim(m.bookings.back().accountName) + " " + std::to_string(m.bookings.back().bookingNumber);
         });
       },
       "-", "2 1 BUEROBEDARF 2", "2 1 BUEROBEDARF 0", "2 1 BUEROBEDARF 2"},
      {"KONTO.DAT", AccountHeaderBytes(" 2") + accounts, 49 + 49 + 25, AccountHeaderBytes("-5") + accounts,
       [](const BooksView& b) {
         // The second account keeps 25 of its 49 bytes: the name is there, the total reads as 0.
         // The negative count -5 must not hide the two accounts.
         return OutcomeOf(b.Accounts(), [](const Accounts& a) {
           if (a.accounts.empty()) return std::string("-");
           return std::to_string(a.accounts.size()) + " " + Trim(a.accounts.back().name) + " " +
                  Pf(a.accounts.back().total);
         });
       },
       "-", "2 BUEROBEDARF 1000", "2 BUEROBEDARF 0", "2 BUEROBEDARF 1000"},
      {"TEXTE.DAT", Field(" 3", 20) + texts, 20 + 20 + 3, Field(" 2.5", 20) + texts,
       [](const BooksView& b) {
         // The cut leaves three bytes of the second text, KAS, and it still counts as an entry.
         // With 3 or 2.5 in the header the read gives the two texts that are there.
         return OutcomeOf(b.Texts(), [](const Texts& t) {
           if (t.texts.empty()) return std::string("-");
           return std::to_string(t.texts.size()) + " " + Trim(t.texts.back().text);
         });
       },
       "-", "2 KASSE", "2 KAS", "2 KASSE"},
      {"MWST.DAT", RateBytes(" 15", " 1") + RateBytes(" 7", " 2"), 8 + 3, "",
       [](const BooksView& b) {
         // Rates are shown in hundredths of a percent, 15 as 1500. The three bytes left of the
         // second record still contain its rate, so short and whole give the same text.
         return OutcomeOf(b.VatRates(), [](const VatRates& v) {
           return std::to_string(v.rates[0].Rate().InHundredths()) + " " + std::to_string(v.rates[1].Rate().InHundredths());
         });
       },
       "0 0", "1500 700", "1500 700", nullptr},
      {"FIRMA.DAT", company, 30, "",
       [](const BooksView& b) {
         // Thirty bytes are the first name field of 20 and half of the second, which is enough for
         // GMBH; the tax office town lies beyond the end and stays empty.
         return OutcomeOf(b.Company(), [](const CompanyRecord& c) {
           return Trim(c[CompanyRecord::Name1]) + "|" + Trim(c[CompanyRecord::Name2]) + "|" +
                  Trim(c[CompanyRecord::TaxOfficePostcodeTown]);
         });
       },
       "||", "KOBALT|GMBH|1000 BERLIN", "KOBALT|GMBH|", nullptr},
      {"BESTAND.DAT", Field(" 500", 16) + Field(" 620.5", 16), 16, "",
       [](const BooksView& b) {
         return OutcomeOf(b.OpeningBalances(), [](const OpeningBalances& o) {
           return Pf(o.balances[0]) + " " + Pf(o.balances[1]);
         });
       },
       "0 0", "50000 62050", "50000 0", nullptr},
      {"FIN.DAT", Field(" 12", 13) + std::string(78, ' ') + Field(" 3.5", 13), 13, "",
       [](const BooksView& b) {
         // A month has eight fields of 13 bytes. The 78 blanks stand for the six between the first
         // and the last, and the cut after 13 leaves the first alone.
         return OutcomeOf(b.VatReturns(), [](const VatReturns& v) {
           return Pf(v.months[0].taxFreeTurnover) + " " + Pf(v.months[0].inputVat);
         });
       },
       "0 0", "1200 350", "1200 0", nullptr},
      {"JEIN92.DAT", Field(" 119", 13) + Field(" 5", 13), 13, "",
       [](const BooksView& b) {
         // The year is passed with its trailing blank, "92 ", and must still lead to JEIN92.DAT.
         return OutcomeOf(b.YearSeries(SeriesKind::Income, "92 "), [](const YearSeriesAmounts& y) {
           return Pf(y.amounts[0]) + " " + Pf(y.amounts[1]);
         });
       },
       "0 0", "11900 500", "11900 0", nullptr},
  };
}

// The same family read straight from the folder and through a batch with nothing pending.
void ExpectBoth(const TestMachine& t, const Family& f, const Outcome& expected, const char* what) {
  // Both ways must give the same error and the same values, so code that moves from one to the
  // other sees no difference.
  const WriteBatch batch(t.data);
  for (const BooksView& books : {BooksView(t.data), BooksView(batch)}) {
    const Outcome got = f.read(books);
    EXPECT_EQ(got.error, expected.error) << f.file << ", " << what;
    EXPECT_EQ(got.values, expected.values) << f.file << ", " << what;
  }
}

TEST(BooksView, EveryFamilyGivesItsValuesOrAnErrorNamingTheFile) {
  for (const Family& f : Families()) {
    {
      TestMachine t;  // a missing file keeps its meaning: empty, open, 0
      ExpectBoth(t, f, {"", f.missing}, "missing");
      // Reading a missing file must not create it.
      EXPECT_FALSE(t.Exists(f.file));
    }
    {
      TestMachine t;
      t.WriteFile(f.file, f.whole);
      ExpectBoth(t, f, {"", f.wholeValues}, "whole");
    }
    {
      TestMachine t;  // what the file holds, and nothing beyond its end
      t.WriteFile(f.file, f.whole.substr(0, f.shortSize));
      ExpectBoth(t, f, {"", f.shortValues}, "short");
    }
    if (f.damagedValues) {
      TestMachine t;  // the records the file holds, whatever the header claims
      t.WriteFile(f.file, f.damaged);
      ExpectBoth(t, f, {"", f.damagedValues}, "damaged count");
    }
    {
      TestMachine t;
      // A folder of that name does exist, so it must not pass for a missing file with its empty
      // values.
      std::filesystem::create_directory(t.data.PathOf(f.file));
      ExpectBoth(t, f, {Cp("Keine gewöhnliche Datei: ") + f.file, ""}, "a folder in its place");
    }
  }
}

TEST(BooksView, AFailedReadOfAFileThatIsThereIsAnErrorNamingIt) {
  for (const Family& f : Families()) {
    TestMachine t;
    t.WriteFile(f.file, f.whole);
    const WriteBatch batch(t.data);
    // Reads fail for as long as this object lives. The file and the batch are set up before it,
    // and reset() ends the failure before the results are checked.
    std::optional<ReadsFail> failing(std::in_place);
    const Outcome direct = f.read(BooksView(t.data));
    const Outcome batched = f.read(BooksView(batch));
    failing.reset();
    for (const Outcome& got : {direct, batched}) {
      // rfind with position 0 finds the text only at the very start. The reason after the file
      // name is left open.
      EXPECT_EQ(got.error.rfind("Kann nicht lesen: " + std::string(f.file) + ": ", 0), 0u) << f.file << ": " << got.error;
      EXPECT_EQ(got.values, "") << f.file;
    }
  }
}

TEST(BooksView, OverABatchItSeesThePendingWrites) {
  TestMachine t;
  t.WriteFile("VERW.DAT", AdminBytes(" 42", " 400"));
  t.WriteFile("MONAT.DAT", MonthBytes(" 0", " 0"));
  WriteBatch batch(t.data);
  // The first 16 bytes are the number (6) and the cash (10); the year behind them is left out of
  // the write and stays as it is on disk.
  batch.WriteBytes("VERW.DAT", 0, AdminBytes(" 43", " 515").substr(0, 16));
  batch.WriteRecord("MONAT.DAT", 25, 1, MonthBytes(" 0", " 115"));
  EXPECT_EQ(BooksView(batch).Admin()->lastBookingNumber, 43);
  EXPECT_EQ(BooksView(batch).Admin()->cashBalance, Money::Dm(515));
  EXPECT_EQ(BooksView(batch).MonthStatus(1)->movement, Money::Dm(115));
  // The same read without the batch still gives the old number, which shows that the pending
  // writes live in the batch alone.
  EXPECT_EQ(BooksView(t.data).Admin()->lastBookingNumber, 42);  // nothing on disk before Apply
}

TEST(BooksView, TheValuesOfAFailedReadAreNotToBeHad) {
  TestMachine t;
  std::filesystem::create_directory(t.data.PathOf("BESTAND.DAT"));
  const Read<OpeningBalances> balances = BooksView(t.data).OpeningBalances();
  // An assertion that ends the test, since the next line has a meaning only for a failed read.
  ASSERT_FALSE(balances);
  // Without the exception, a caller who forgot to check would take the balance for 0. The cast to
  // void discards the value on purpose.
  EXPECT_THROW((void)balances->balances[0], std::logic_error);
}

}  // namespace
}  // namespace talkas::test

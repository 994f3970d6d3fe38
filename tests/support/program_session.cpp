/*
 * Turns a run of bytes into one whole session of the two programs and collects what went wrong in
 * it. The byte form is decoded into a SessionSetup, and the setup form does the work: it makes a
 * temporary directory, writes the books, damages them, queues the keys and runs the programs in
 * turn. Findings come from the watch on the books, from runaway output and from writes off the
 * screen. The damages have to follow the books, since they change files that the books have just
 * put there.
 */
#include "support/program_session.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "closing/closing_program.h"
#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "main/main_program.h"
#include "platform/testing/headless_console.h"
#include "platform/testing/test_doubles.h"
#include "support/books_ledger.h"

namespace talkas::test {

namespace {

// Reads the input front to back and stops at its end: Byte gives 0 once the input is used up and
// Bytes gives what is left, so an input cut short at any point still decodes to a session.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Bytes(std::size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }
  std::size_t Left() const { return size_ - std::min(at_, size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A missing file reads as an empty string, because a stream that did not open delivers no bytes.
// Damage relies on this for files the chosen books do not have.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Net and VAT are split from the gross at the account's own rate, and the rate's text and code are
// copied from the account, so the booking agrees with the account it names.
BookingRecord Booking(int month, int number, const AccountRecord& account, int accountRecord, Money gross) {
  BookingRecord b;
  b.monthName = BookingMonthOf(month).monthName;
  b.receiptNumber = ReceiptNumber::Whole(number);
  b.receiptDate = "1501" + std::string(month < 10 ? "0" : "") + "92";
  b.accountName = account.name;
  b.accountRecord = accountRecord;
  b.accountType = account.type;
  b.rateText = account.rateText;
  b.gross = gross;
  const VatSplit split = SplitVat(gross, ParseRateText(account.rateText));
  b.net = split.net;
  b.vat = split.vat;
  b.comment = "BUCHUNG " + std::to_string(number);
  b.bookingNumber = number;
  b.rateCode = account.rateCode;
  return b;
}

// Consistent sample books: cash, account totals and month movements agree with the bookings.
void WriteSampleBooks(const DataDirectory& dir, bool everyMonthClosed) {
  // Rate text and rate code of each account match a record of the VAT rate file written below: 15
  // goes with 2, 7 with 3 and 0 with 1.
  const std::vector<AccountRecord> accounts = {
      {"WARENVERKAUF", "EINNAHME", " 15", Money(), " 2"},
      {"ERLOESE 7%", "EINNAHME", " 7", Money(), " 3"},
      {"MIETE", "AUSGABE ", " 0", Money(), " 1"},
      {std::string("BÜROBEDARF"_cp), "AUSGABE ", " 15", Money(), " 2"},
  };
  struct Planned {
    int month, account;
    Money gross;
  };
  const Planned planned[] = {{1, 0, Money::Dm(115)},          {1, 2, Money::Dm(40)},
                             {1, 1, Money::Pfennig(1070)},    {2, 3, Money::Dm(23)},
                             {2, 0, Money::Pfennig(123456)}, {3, 0, Money::Pfennig(50)}};
  std::vector<AccountRecord> withTotals = accounts;
  std::array<std::string, 12> monthFiles;
  std::array<Money, 12> movement{};
  std::array<int, 12> counts{};
  Money cash = Money::Dm(1000);
  int number = 0;
  // One pass carries each booking into its account's total, the cash, its month's movement and its
  // month's file, which keeps them in agreement. An expense raises its account's total but lowers
  // cash and movement: the 40 DM on MIETE take January from 115 to 75 DM.
  for (const auto& p : planned) {
    AccountRecord& a = withTotals[static_cast<std::size_t>(p.account)];
    a.total += p.gross;
    const Money effect = a.IsIncome() ? p.gross : -p.gross;
    cash += effect;
    movement[static_cast<std::size_t>(p.month - 1)] += effect;
    ++counts[static_cast<std::size_t>(p.month - 1)];
    // The header stands before the accounts in their file, so the account at index 0 is record 2.
    // The number rises by one a booking, and its last value, 6, goes into the admin record.
    monthFiles[static_cast<std::size_t>(p.month - 1)] += Booking(p.month, ++number, a, p.account + 2, p.gross).Encode();
  }
  WriteWhole(dir.PathOf(kAdminFileName), AdminRecord{number, cash, "92 "}.Encode());
  std::string months;
  for (int m = 0; m < 12; ++m) {
    MonthStatusRecord status;
    // Counted from 0, month 3 is April, which has no bookings; it is the one closed month of the
    // year in progress.
    status.closedFlag = everyMonthClosed || m == 3 ? " 1" : " 0";
    status.reserved = std::string(10, ' ');
    status.movement = movement[static_cast<std::size_t>(m)];
    months += status.Encode();
  }
  WriteWhole(dir.PathOf(kMonthStatusFileName), months);
  std::string konto = AccountFileHeader{static_cast<std::int64_t>(withTotals.size()), std::string(45, '\0')}.Encode();
  for (const auto& a : withTotals) konto += a.Encode();
  WriteWhole(dir.PathOf(kAccountFileName), konto);
  WriteWhole(dir.PathOf(kVatRateFileName),
             VatRateRecord{" 0", " 1"}.Encode() + VatRateRecord{" 15", " 2"}.Encode() + VatRateRecord{" 7", " 3"}.Encode());
  WriteWhole(dir.PathOf(kTextFileName), TextFileHeader{4}.Encode() + TextRecord{"----------"}.Encode() +
                                            TextRecord{"TAGESKASSE"}.Encode() + TextRecord{"PORTO"}.Encode());
  CompanyRecord company;
  company.fields = {"MUSTER GMBH", "", "HANDEL", "HAUPTSTR. 1", "12345 BEISPIELSTADT", "0123 4567", "12/345/67890",
                    "FINANZAMT", "AMTSWEG 2", "12345 BEISPIELSTADT"};
  WriteWhole(dir.PathOf(kCompanyFileName), company.Encode());
  for (int m = 1; m <= 12; ++m) {
    const auto& bookings = monthFiles[static_cast<std::size_t>(m - 1)];
    // Only January to March have bookings; the other nine months get no file, not one with a count
    // of 0.
    if (bookings.empty()) continue;
    WriteWhole(dir.PathOf(BookingMonthOf(m).bookingFileName),
               BookingFileHeader{counts[static_cast<std::size_t>(m - 1)], std::string(123, '\0')}
                       .Encode() +
                   bookings);
  }
  std::string balances;
  Money opening = Money::Dm(1000);
  // One balance for the start of each month and a thirteenth after December. The last equals the
  // cash in the admin record, as both start at 1000 DM and add the same effects.
  for (int m = 0; m < 13; ++m) {
    balances += OpeningBalanceRecord{opening}.Encode();
    if (m < 12) opening += movement[static_cast<std::size_t>(m)];
  }
  WriteWhole(dir.PathOf(kOpeningBalanceFileName), balances);
  if (everyMonthClosed) {
    std::string fin, income, expenses, kasse;
    for (int m = 0; m < 12; ++m) {
      fin += VatReturnRecord{Money(), Money::Dm(100), Money::Dm(10), Money(), Money::Dm(15), Money::Pfennig(70),
                             Money(), Money::Dm(3)}
                 .Encode();
      // The month's net movement goes to one series by its sign and zero to the other: January's
      // 85.70 DM become 85.70 income and 0 expenses.
      const Money moved = movement[static_cast<std::size_t>(m)];
      income += YearSeriesFile::Encode(moved > Money() ? moved : Money());
      expenses += YearSeriesFile::Encode(moved < Money() ? -moved : Money());
      kasse += YearSeriesFile::Encode(Money::Dm(1000 + m));
    }
    WriteWhole(dir.PathOf(kVatReturnFileName), fin);
    WriteWhole(dir.PathOf("JEIN92.DAT"), income);
    WriteWhole(dir.PathOf("JAUS92.DAT"), expenses);
    WriteWhole(dir.PathOf("JKAS92.DAT"), kasse);
  }
}

// Width in bytes of the count field at the start of a file; 0 means that damage kind 4 changes
// nothing in it.
int HeaderCountWidth(const std::string& file) {
  if (file == kAccountFileName) return 4;
  if (file.rfind("BUCH", 0) == 0) return 6;
  if (file == kTextFileName) return 20;
  return 0;
}

// Changes a copy of the whole file in memory and writes it back. The write also happens when the
// kind changed nothing, so a file that was missing then exists with length 0.
void Damage(const DataDirectory& dir, Reader& in) {
  const auto& names = SessionFileNames();
  // The modulo lets every byte value name a file: of the 23 names, 25 picks index 2, KONTO.DAT.
  const std::string& file = names[in.Byte() % names.size()];
  const int kind = in.Byte() % 7;
  const std::size_t offset = in.Byte() | (static_cast<std::size_t>(in.Byte()) << 8);
  const std::string bytes = in.Bytes(in.Byte());
  const auto path = dir.PathOf(file);
  std::string content = ReadWhole(path);
  switch (kind) {
    case 0:
      // Growing first is needed because replace throws when the offset lies beyond the end. Three
      // bytes at offset 20 of a 10-byte file give 23 bytes, with zeros at 10 to 19.
      if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
      content.replace(offset, bytes.size(), bytes);
      break;
    // The smaller of the two sizes, so that a cut beyond the end does not lengthen the file.
    case 1: content.resize(std::min(content.size(), offset)); break;
    case 2: content += bytes; break;
    case 3: content = bytes; break;
    case 4: {
      const std::size_t width = static_cast<std::size_t>(HeaderCountWidth(file));
      if (width == 0) break;
      if (content.size() < width) content.resize(width, '\0');
      // Blanks fill a short count and a long one is cut, so the bytes behind the field keep their
      // places: at width 4, "9" is written as "9" and three blanks.
      content.replace(0, width, (bytes + std::string(width, ' ')).substr(0, width));
      break;
    }
    // Returns at once, since the write after the switch would create the file again.
    case 5: std::filesystem::remove(path); return;
    case 6:
      if (bytes.empty()) break;
      for (std::size_t i = offset; i < content.size() && i < offset + bytes.size(); ++i) content[i] = bytes[0];
      break;
  }
  WriteWhole(path, content);
}

}  // namespace

// Every byte value gives a key, so no input is rejected. Between 17 and 31 the five common keys
// come round three times: 24 is (24 - 17) % 5 = 2, Return.
std::string SessionKey(std::uint8_t byte) {
  static const std::string kSpecial[17] = {keys::Up,     keys::Down,   keys::Left,   keys::Right,  keys::Home,
                                           keys::End,    keys::PageUp, keys::PageDown, keys::Backspace, keys::Tab,
                                           keys::Return, keys::Insert, keys::Delete, keys::Return, keys::F1,
                                           keys::Escape, keys::Other};
  static const std::string kCommon[5] = {keys::Up, keys::Down, keys::Return, "j", "n"};
  if (byte < 17) return kSpecial[byte];
  if (byte < 32) return kCommon[(byte - 17) % 5];
  if (byte == 127) return keys::Delete;
  return std::string(1, static_cast<char>(byte));
}

namespace {

// mkdtemp puts the unique name over the X characters in place, so it needs the string's own
// writable buffer.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talkas-session-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot create a temporary directory");
  return made;
}

}  // namespace

// The order is part of the input format: moving, adding or removing a name changes which file the
// damages in saved inputs hit.
const std::vector<std::string>& SessionFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"VERW.DAT", "MONAT.DAT", "KONTO.DAT", "MWST.DAT",   "TEXTE.DAT",  "FIRMA.DAT",
                                  "FIN.DAT",  "BESTAND.DAT", "JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"};
    for (int m = 1; m <= 12; ++m) n.push_back(BookingMonthOf(m).bookingFileName);
    return n;
  }();
  return names;
}

SessionResult RunSession(const std::string& bytes, FirstProgram first) {
  return RunSession(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), first);
}

SessionResult RunSession(const std::uint8_t* data, std::size_t size, FirstProgram first) {
  Reader in(data, size);
  SessionSetup setup;
  setup.first = first;
  setup.books = in.Byte() % 3;
  const int damages = in.Byte() % 8;
  std::vector<std::string> damageBytes;
  for (int i = 0; i < damages; ++i) {
    // The damage is kept in the form it has in the input, because Damage decodes it again with a
    // Reader of its own. It is only set aside here: the books it changes are not written yet.
    std::string op = in.Bytes(4);
    const std::uint8_t length = in.Byte();
    op += static_cast<char>(length);
    op += in.Bytes(length);
    damageBytes.push_back(std::move(op));
  }
  // Holds damageBytes by reference, which is enough because the setup is used up by the call at
  // the end of this function.
  setup.damage = [&damageBytes](const std::filesystem::path& root) {
    const DataDirectory dir(root);
    for (const auto& op : damageBytes) {
      Reader r(reinterpret_cast<const std::uint8_t*>(op.data()), op.size());
      Damage(dir, r);
    }
  };
  while (!in.Empty() && setup.keys.size() < kMaxKeys) setup.keys.push_back(SessionKey(in.Byte()));
  return RunSession(setup);
}

SessionResult RunSession(const SessionSetup& setup) {
  SessionResult result;
  DataDirectory dir(MakeTempDir());
  if (setup.books > 0) WriteSampleBooks(dir, setup.books == 2);
  if (setup.damage) setup.damage(dir.Root());

  HeadlessConsole console;
  // The data files of a session hold a few hundred bookings at most (a count cannot claim more than
  // the file holds): far less output than the console's own limit allows between two keys.
  console.SetLimits(5'000'000, HeadlessConsole::kDefaultPollLimit);
  // The whole script is queued before a program starts; running out of keys is the usual end of a
  // session.
  for (const auto& key : setup.keys) console.Press(key);
  MemoryPrintDestination printed;
  Printer printer(printed);
  FakeSystemServices system;
  Settings settings;
  Machine machine{console, printer, dir, system, settings};
  {
    // Begins after books and damage are in place, and the block ends it before the directory is
    // removed.
    BooksInvariantWatch watch(dir);
    bool mainNext = setup.first == FirstProgram::Main;
    try {
      // A program that ends without Exit hands over to the other one. Exhausted keys end the
      // session without a finding, runaway output is recorded as one, and any other exception
      // passes on to the caller.
      for (;;) {
        if (mainNext) {
          if (RunMainProgram(machine) == ProgramEnd::Exit) break;
        } else {
          if (RunClosingProgram(machine) == ClosingEnd::Exit) break;
        }
        mainNext = !mainNext;
        // A hand-over with no key left would start the other program only to stop at its first wait.
        if (console.PendingKeys() == 0) break;
      }
    } catch (const KeysExhausted&) {
    } catch (const RunawayOutput& runaway) {
      result.findings.push_back(runaway.what());
    }
    for (const auto& v : watch.Violations()) result.findings.push_back(v);
    result.batches = watch.BatchesSeen();
  }
  if (console.OffScreenWrites() > 0)
    result.findings.push_back(std::to_string(console.OffScreenWrites()) + " characters written outside the 80x25 screen");
  std::error_code ec;
  // With an error code, a failed removal does not throw and the findings still reach the caller.
  std::filesystem::remove_all(dir.Root(), ec);
  return result;
}

}  // namespace talkas::test

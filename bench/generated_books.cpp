/*
 * Builds the account and booking files in memory as a header followed by encoded records, and runs
 * the monthly journal on files already in a data directory. Both builders number the accounts
 * alike and make every third one an expense, so those rules must change together. The journal run
 * loads its data before printing and throws if that fails.
 */
#include "generated_books.h"

#include "datafiles/account_files.h"
#include "datafiles/booking_file.h"
#include "main/reports/monthly_journal.h"
#include "platform/testing/test_doubles.h"

#include <stdexcept>

namespace talkas::bench {

std::string AccountName(int k) { return "KONTO " + std::to_string(k); }

std::string LimitAccountFile() {
  std::string accounts = AccountFileHeader{kAccounts, std::string(45, '\0')}.Encode();
  for (int k = 1; k <= kAccounts; ++k)
    accounts += AccountRecord{AccountName(k), k % 3 ? "EINNAHME" : "AUSGABE ", " 15  ", Money(), " 2 "}.Encode();
  return accounts;
}

std::string LimitBookingFile(bool leaveAccountsOut, int bookingCount) {
  std::string bookings = BookingFileHeader{bookingCount, std::string(123, '\0')}.Encode();
  for (int n = 1; n <= bookingCount; ++n) {
    // 7919 shares no factor with 999, so any 999 bookings in a row reach every account once:
    // booking 1 goes to account 927, booking 2 to 854.
    int k = (n * 7919) % kAccounts + 1;
    if (leaveAccountsOut && k % 10 == 0) k = k % kAccounts + 1;
    BookingRecord b;
    b.monthName = " JANUAR   ";
    b.receiptNumber = ReceiptNumber::Whole(n);
    b.receiptDate = "150192  ";
    b.accountName = AccountName(k);
    // Record 1 is the header, so account k sits in record k + 1.
    b.accountRecord = k + 1;
    b.accountType = k % 3 ? "EINNAHME" : "AUSGABE ";
    b.rateText = " 15  ";
    b.gross = Money::Pfennig(1150);
    b.vat = Money::Pfennig(150);
    b.net = Money::Dm(10);
    b.comment = "TAGESKASSE";
    b.bookingNumber = n;
    b.rateCode = " 2 ";
    bookings += b.Encode();
  }
  return bookings;
}

std::size_t JournalRun(const DataDirectory& dir, int month, JournalMode mode) {
  MemoryPrintDestination printed;
  Printer printer(printed);
  JournalData data;
  if (FileError error = LoadJournalData(dir, month, mode, data)) throw std::runtime_error(error.message);
  PrintJournalHeader(printer, data);
  PrintJournalTable(printer, mode, data, AccountName(1));
  printer.EndRun("MONATSJOURNAL");
  return printed.runs.at(0).bytes.size();
}

}  // namespace talkas::bench

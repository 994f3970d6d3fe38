// "BUCHUNGSLISTE": a month's bookings as a table with the running cash balance, searched by a word or
// a number, each booking shown (and, in an open month, changed) from its line. The table only reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/booking_file.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// Money into or out of the till that is neither income nor expense: a booking whose account type is
// "EINZAHLUNG" or "AUSZAHLUNG" as the eight places of the field hold it.
enum class BookingKind { Income, Expense, Deposit, Withdrawal };
BookingKind KindOfAccountType(std::string_view accountType);

// A month read once: the records as the file holds them, and the cash after each booking.
struct MonthTable {
  std::string records;          // the whole records side by side, in the order of the file
  std::vector<Money> balances;  // the cash after booking i, from the month's opening balance on
  std::vector<BookingKind> kinds;
  Money opening;
  Money income;    // neutral bookings left out
  Money expenses;  // neutral bookings left out
  std::size_t size() const { return balances.size(); }
  std::string_view RecordAt(std::size_t i) const { return BookingRecordIn(records, i); }
  BookingRecord At(std::size_t i) const { return BookingRecord::Decode(RecordAt(i)); }
  Money Closing() const { return balances.empty() ? opening : balances.back(); }
};

// The month's booking file and its opening balance of BESTAND.DAT, each read once. The cash rule is
// that of a booking: a type beginning with "A" takes the amount out of the till, every other puts it in.
FileError LoadMonthTable(const DataDirectory& dir, int month, MonthTable& table);

inline constexpr int kTableWidth = 76;
// The column titles and one booking's line, kTableWidth characters each.
std::string BookingTableHeader();
std::string BookingTableLine(const BookingRecord& booking, BookingKind kind, Money balance);
// The month's income, expenses and closing balance, kTableWidth characters.
std::string BookingTableFoot(const MonthTable& table);

// The first booking after `from` (round to the first, `from` itself last) that the search text finds:
// a number (digits, "," as grouping, "." before the Pfennig) is compared with the booking number, the
// receipt number and the gross amount in DM; any other text is looked for anywhere in the account and
// the comment, with small letters and umlauts taken as capitals.
std::optional<std::size_t> FindInMonth(const MonthTable& table, std::string_view search, std::size_t from);

Next BookingList(Machine& m);

}  // namespace talkas

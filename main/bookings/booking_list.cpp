/*
 * Shows a month's bookings as a scrolling table with the cash after each one, and lets the user
 * search, view and take up a change. BookingList picks the month, LoadMonthTable reads it once
 * into a MonthTable, and the key loop then draws its rows from that table without going back to
 * the file. Records, kinds and balances share one index, which also gives the record number when
 * ShowBooking hands a booking on for a change. The search text outlives the single key press, so a
 * repeated search goes on from the line shown.
 */
#include "main/bookings/booking_list.h"

#include <algorithm>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/fields.h"
#include "datafiles/readers.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_values.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The table in the work area: titles, the bookings, the foot and the line of hints or the search.
constexpr int kRows = 13;
constexpr int kFootRow = 20;

struct RowColours {
  int fg, bg;
};
constexpr RowColours kTitleColours{0, 3};
constexpr RowColours kRowColours{3, 1};
constexpr RowColours kNeutralColours{14, 1};
constexpr RowColours kShownColours{0, 7};

// The mark stands directly before the gross amount, which has no sign of its own for money going
// out: the cash rule subtracts it.
char MarkOf(BookingKind kind) {
  switch (kind) {
    case BookingKind::Income: return '+';
    case BookingKind::Expense: return '-';
    case BookingKind::Deposit: return 'E';
    case BookingKind::Withdrawal: return 'A';
  }
  return ' ';
}

bool IsNeutral(BookingKind kind) { return kind == BookingKind::Deposit || kind == BookingKind::Withdrawal; }

// The search text as a number in hundredths, when it is one.
std::optional<std::int64_t> SearchedNumber(std::string_view search) {
  // Digits are gathered without the point and filled up to two decimals at the end: "1,234.5"
  // gives 12345 with one decimal, then 123450; "12" gives 1200.
  std::int64_t units = 0;
  int digits = 0, decimals = -1;
  for (char ch : search) {
    // Commas are skipped only before the point; a later one falls through to the digit test and
    // makes the whole text a word search.
    if (ch == ',' && decimals < 0) continue;
    if (ch == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A third decimal is refused rather than rounded. Fifteen digits and the two zeros added below
    // stay within 64 bits.
    if (ch < '0' || ch > '9' || decimals >= 2 || digits >= 15) return std::nullopt;
    units = units * 10 + (ch - '0');
    ++digits;
    if (decimals >= 0) ++decimals;
  }
  if (digits == 0) return std::nullopt;
  for (int d = std::max(decimals, 0); d < 2; ++d) units *= 10;
  return units;
}

// A numeric search never looks at the texts, so "12" finds booking 12, receipt 12 or 12.00 DM but
// not a comment containing "12". The booking number is a whole number and is scaled by 100 to
// compare in hundredths like the other two.
bool Finds(const BookingRecord& b, std::string_view upperText, std::optional<std::int64_t> number) {
  if (number)
    return b.bookingNumber * 100 == *number || b.receiptNumber.hundredths == *number || b.gross.InPfennig() == *number;
  return ToUpperText(b.accountName).find(upperText) != std::string::npos ||
         ToUpperText(b.comment).find(upperText) != std::string::npos;
}

void ShowHints(Console& c, std::string_view search) {
  ShowListHints(c, kTableWidth, "\x18\x19 Bild\x18\x19 Pos1 Ende  / Suchen  Return Anzeigen  Esc Ende", search);
}

// Shows the chosen booking as "BUCHUNG ANSCHAUEN" does; in an open month its change is offered. Returns
// where to go when the change was taken up.
std::optional<Next> ShowBooking(Machine& m, const MonthTable& table, std::size_t index, const BookingMonth& month,
                                bool closed, const AdminRecord& admin) {
  Console& c = m.console;
  // LoadBookingValues keeps the month's file name and the admin values from here, and a change
  // needs both.
  BookingValues run;
  run.month = month;
  run.admin = admin;
  const ChosenBooking chosen{LoadBookingValues(table.At(index), run), Bookings::RecordNumberOf(index)};
  ClearWorkArea(c);
  ShowBookingBox(c, chosen.values);
  WriteAt(c, 7, 5, colours::Text, FormatTemplate(texts::kBookingNumberTemplate, {chosen.values.bookingNumber}));
  if (closed) {
    WriteAt(c, 10, 5, colours::Text, texts::kPressKey);
    WaitForKey(c);
  } else if (AskYesNo(c, 10, 5, "Buchung ändern  (J)a  (N)ein"_cp, 22)) {
    return ChangeChosenBooking(m, chosen);
  }
  // The table is gone from the screen at this point, so the caller has to draw it again.
  ClearWorkArea(c);
  return std::nullopt;
}

}  // namespace

// The two neutral types are tested first because "AUSZAHLU" also begins with "A" and would
// otherwise count as an expense. An empty type counts as income.
BookingKind KindOfAccountType(std::string_view type) {
  if (type.starts_with("EINZAHLU")) return BookingKind::Deposit;
  if (type.starts_with("AUSZAHLU")) return BookingKind::Withdrawal;
  return !type.empty() && type[0] == 'A' ? BookingKind::Expense : BookingKind::Income;
}

// The month counts from 1. The error has to be looked at before the table: after a failure
// balances stays empty, and size() gives 0 just as for a month without bookings.
FileError LoadMonthTable(const DataDirectory& dir, int month, MonthTable& table) {
  table = MonthTable{};
  const OpeningBalances balances = LoadOpeningBalances(dir);
  if (balances.error) return balances.error;
  table.opening = balances.balances[static_cast<std::size_t>(month - 1)];
  if (FileError error = LoadBookingRecords(dir, BookingMonthOf(month).bookingFileName, table.records)) return error;
  const std::size_t count = BookingRecordsIn(table.records);
  table.balances.reserve(count);
  table.kinds.reserve(count);
  BookingAmounts::RateTexts rates;
  // With an opening of 100.00, an income of 50.00 and a withdrawal of 30.00 the balances are
  // 150.00 and 120.00, the income is 50.00 and the expenses are 0.00. Opening plus income less
  // expenses therefore gives the closing balance only when the neutral bookings cancel out.
  Money cash = table.opening;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view record = table.RecordAt(i);
    const BookingAmounts amounts = BookingAmounts::Decode(record, rates);
    const BookingKind kind = KindOfAccountType(BookingRecord::AccountTypeIn(record));
    // The till follows the first letter alone, so a neutral booking moves it like any other.
    cash = amounts.accountTypeFirst == 'A' ? cash - amounts.gross : cash + amounts.gross;
    if (kind == BookingKind::Income) table.income += amounts.gross;
    if (kind == BookingKind::Expense) table.expenses += amounts.gross;
    // Both lists grow together, once for each record, so that index i means the same booking in
    // records, balances and kinds.
    table.balances.push_back(cash);
    table.kinds.push_back(kind);
  }
  return {};
}

// The spacing follows the columns of BookingTableLine: BRUTTO, MWST and BESTAND end at places 56,
// 66 and 76, where the three amounts end. A changed width there needs the same change here.
std::string BookingTableHeader() {
  return "   NR.  BELEG DATUM  KONTO        KOMMENTAR       BRUTTO      MWST   BESTAND";
}

std::string BookingTableLine(const BookingRecord& b, BookingKind kind, Money balance) {
  // The parts add up to the table width: 14 for the two numbers, 7 for the date, 13 for the
  // account, 12 for the comment, 1 for the mark and 29 for the amounts make 76.
  std::string line = FormatTemplate("###### ###### ", {b.bookingNumber, TemplateValue::Hundredths(b.receiptNumber.hundredths)});
  line += FitText(b.receiptDate, 6) + " " + FitText(b.accountName, 12) + " " + FitText(b.comment, 11) + " ";
  line += MarkOf(kind);
  line += FormatTemplate("######.## ######.## ######.##", {b.gross, b.vat, balance});
  // The columns hold what the books can hold: six-digit booking numbers, and amounts and a cash balance
  // up to 999,999.99 (VERW.DAT's ten places). A wider value of a foreign file pushes the line on; the
  // table keeps its width.
  line.resize(kTableWidth, ' ');
  return line;
}

std::string BookingTableFoot(const MonthTable& table) {
  std::string line = FormatTemplate("EINNAHMEN: ##,###,###.##  AUSGABEN: ##,###,###.##  ENDBESTAND: ##,###,###.##",
                                    {table.income, table.expenses, table.Closing()});
  line.resize(kTableWidth, ' ');
  return line;
}

std::optional<std::size_t> FindInMonth(const MonthTable& table, std::string_view search, std::size_t from) {
  const std::size_t count = table.size();
  if (count == 0 || search.empty()) return std::nullopt;
  const std::optional<std::int64_t> number = SearchedNumber(search);
  const std::string upper = ToUpperText(search);
  // Counting from 1 leaves the current line for last: with five bookings and from = 3 the order is
  // 4, 0, 1, 2, 3. A repeated search thus moves on, and still finds the current booking when it is
  // the only match.
  for (std::size_t step = 1; step <= count; ++step) {
    const std::size_t index = (from + step) % count;
    if (Finds(table.At(index), upper, number)) return index;
  }
  return std::nullopt;
}

Next BookingList(Machine& m) {
  Console& c = m.console;
  const auto chosen = SelectBookingMonth(m);
  if (!chosen) return chosen.escaped ? Next::BookingMenu : Next::MainMenu;
  FinishMonthSelection(m);
  MonthTable table;
  if (FileError error = LoadMonthTable(m.data, chosen->month.month, table)) {
    ShowReadFailure(c, error);
    return Next::MainMenu;
  }
  // A booking shown may be changed from the list: the change goes on from the cash of VERW.DAT.
  const Read<AdminRecord> admin = BooksView(m.data).Admin();
  if (!admin) {
    ShowReadFailure(c, admin.Error());
    return Next::MainMenu;
  }
  // An empty month must end here, since the browsing below needs a last index of at least 0.
  if (table.size() == 0) {
    SetColours(c, colours::Text);
    DrawFrame(c, 6, 3, 33, 3);
    WriteAt(c, 7, 5, colours::Warning, "Keine Buchungen in diesem Monat.");
    WriteAt(c, 9, 5, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return Next::MainMenu;
  }

  const int last = static_cast<int>(table.size()) - 1;
  // Kept between calls of show, so the window moves on from its last position.
  int start = 0;
  std::string search;
  // Draws only the lines around the table; the rows are left to show.
  auto drawFrame = [&] {
    WriteAt(c, kListTitleRow, kListLeft, kTitleColours.fg, kTitleColours.bg, BookingTableHeader());
    WriteAt(c, kFootRow, kListLeft, kTitleColours.fg, kTitleColours.bg, BookingTableFoot(table));
    ShowHints(c, search);
  };
  auto show = [&](int index) {
    start = WindowStartFor(start, index, kRows);
    for (int row = 0; row < kRows; ++row) {
      const int i = start + row;
      // A month shorter than the window gets blank rows in the table's colours: with 5 bookings,
      // rows 5 to 12.
      if (i > last) {
        WriteAt(c, kListFirstRow + row, kListLeft, kRowColours.fg, kRowColours.bg, std::string(kTableWidth, ' '));
        continue;
      }
      const auto at = static_cast<std::size_t>(i);
      // The chosen line comes first, so a neutral booking loses its own colour while it is
      // selected.
      const RowColours colours = i == index ? kShownColours : IsNeutral(table.kinds[at]) ? kNeutralColours : kRowColours;
      WriteAt(c, kListFirstRow + row, kListLeft, colours.fg, colours.bg,
              BookingTableLine(table.At(at), table.kinds[at], table.balances[at]));
    }
  };

  int index = 0;
  drawFrame();
  for (;;) {
    const ListChoice choice = BrowseList(c, 0, last, index, show, {keys::Return, keys::Escape, "/", "n", "N"});
    index = choice.index;
    if (choice.key == keys::Escape) {
      // Esc works in two stages: the first drops an active search, the next leaves the list.
      if (search.empty()) {
        ClearWorkArea(c);
        return Next::BookingMenu;
      }
      search.clear();
      ShowHints(c, search);
      continue;
    }
    if (choice.key == keys::Return) {
      // A change taken up ends the list, so balances read before it are not shown again.
      if (auto next = ShowBooking(m, table, static_cast<std::size_t>(index), chosen->month, chosen->status.IsClosed(), *admin))
        return *next;
      drawFrame();
      continue;
    }
    if (choice.key == "/") {
      search = AskListSearch(c, kListHintRow, kListLeft, kTableWidth, search);
      ShowHints(c, search);
      if (search.empty()) continue;
    } else if (search.empty()) {
      continue;  // "n" without a search
    }
    // Reached by both a new search and "n". A beep means that no booking of the month matches; the
    // selection then stays where it was.
    if (const auto found = FindInMonth(table, search, static_cast<std::size_t>(index)))
      index = static_cast<int>(*found);
    else
      c.Beep();
  }
}

}  // namespace talkas

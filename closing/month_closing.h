// The month closing: the month's bookings added up, shown on two screens and written into the closing
// result files (FIN.DAT, the closed flag, the yearly series and the next month's opening balance).
#pragma once

#include <span>
#include <string_view>

#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

inline constexpr std::string_view kMonthClosingWarning = "Nach dem Monatsabschluß können"_cp;
inline constexpr std::string_view kYearClosingWarning = "Nach dem Jahresabschluß können"_cp;

// The warning box of both closings around a yes/no question; false when the user declines ("n", "N",
// Esc, F10).
bool ConfirmClosing(Console& console, std::string_view secondLine);

struct MonthTotals {
  Money incomeGross, incomeVat, incomeNet;
  Money expenseGross, inputVat, expenseNet;
  Money taxFreeTurnover, taxableTurnover;
  Money turnover1, vat1;  // the rate of rate number 1
  Money turnover2, vat2;  // the rate of rate number 2
  Money turnoverOther, vatOther;
  Money deposits, withdrawals;  // neutral bookings: they move the cash and nothing else
};

// Adds bookings to the totals; every sum is exact. A neutral booking counts only into deposits or
// withdrawals.
void AddBookings(MonthTotals& totals, std::span<const BookingAmounts> bookings, const RateClasses& rates);

}  // namespace talkas

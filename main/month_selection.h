// Choosing the booking month; booking entry and change refuse a month the closing program has closed.
#pragma once

#include <optional>

#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "platform/platform.h"

namespace talkas {

struct ChosenMonth {
  BookingMonth month;
  MonthStatusRecord status;
};

// The month menu. nullopt for "ZURÜCK ZUM MENUE": the work area is cleared and the caller's dialog
// ends in the main menu.
std::optional<ChosenMonth> SelectBookingMonth(Machine& m);

// SelectBookingMonth until an open month is chosen, then the month menu and the dialog area are cleared.
std::optional<BookingMonth> SelectOpenBookingMonth(Machine& m);

// What follows a successful choice: the month menu and the dialog area are cleared.
void FinishMonthSelection(Machine& m);

}  // namespace talkas

// The month selection both programs show before they work on one month, with the refusal of a month
// the month closing has closed (booking entry, booking change and the month closing itself refuse it).
#pragma once

#include <optional>

#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "platform/platform.h"
#include "screen/kit.h"

namespace talkas {

struct ChosenMonth {
  BookingMonth month;
  MonthStatusRecord status;
};

// The prompt box and the 13-item month menu; returns the chosen item (13 is "ZURÜCK ZUM MENUE"), or
// kMenuEscaped for Esc and F10.
int RunMonthMenu(Console& console);

// The month menu, and the chosen month's record of MONAT.DAT. None for "ZURÜCK ZUM MENUE": the
// work area is cleared and the caller's dialog ends in its program's menu (the main menu in the main
// program, the closing menu in the closing program); for an escape the same, marked escaped.
Escapable<ChosenMonth> SelectBookingMonth(Machine& m);

// SelectBookingMonth until an open month is chosen, then FinishMonthSelection.
Escapable<BookingMonth> SelectOpenBookingMonth(Machine& m);

// What follows a successful choice: the month menu and the dialog area are cleared.
void FinishMonthSelection(Machine& m);

}  // namespace talkas

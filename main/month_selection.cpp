/*
 * Lets the user choose a booking month and loads its status; the stricter variant repeats the menu
 * until the month is open or the user leaves.
 */
#include "main/month_selection.h"

#include "screen/kit.h"
#include "screen/month_menu.h"

namespace talkas {

std::optional<ChosenMonth> SelectBookingMonth(Machine& m) {
  Console& c = m.console;
  const int choice = RunMonthMenu(c);
  // Item 13 must leave here, before the choice is used as a month number.
  if (choice == 13) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  return ChosenMonth{BookingMonthOf(choice), LoadMonthStatus(m.data, choice)};
}

std::optional<BookingMonth> SelectOpenBookingMonth(Machine& m) {
  for (;;) {
    auto chosen = SelectBookingMonth(m);
    if (!chosen) return std::nullopt;
    if (chosen->status.IsClosed()) {
      Console& c = m.console;
      WriteAt(c, 8, 32, "DIESER MONAT IST ABGESCHLOSSEN."_cp);
      WriteAt(c, 9, 32, "WÄHLEN SIE BITTE NEU."_cp);
      WaitForKey(c);
      ClearDialogArea(c);
      continue;
    }
    FinishMonthSelection(m);
    return chosen->month;
  }
}

void FinishMonthSelection(Machine& m) {
  ClearMenuColumn(m.console);
  ClearDialogArea(m.console);
}

}  // namespace talkas

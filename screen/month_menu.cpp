/*
 * Asks for a booking month and brings back the choice with that month's stored status. On success
 * the menu and its box stay on the screen, so the loop for open months can write its refusal into
 * that box; clearing them is a separate last step. The way back, an escape and a failed read all
 * end in an empty result.
 */
#include "screen/month_menu.h"

#include "datafiles/books_view.h"
#include "platform/cp437.h"
#include "screen/kit.h"

namespace talkas {

int RunMonthMenu(Console& console) {
  SetColours(console, colours::Text);
  DrawFrame(console, 6, 30, 33, 3);
  WriteAt(console, 7, 32, "BITTE BUCHUNGSMONAT AUSWÄHLEN."_cp);
  return RunMenuBar(console, MonthMenuItems(), 6, 3, kMenuEscaped);
}

Escapable<ChosenMonth> SelectBookingMonth(Machine& m) {
  Console& c = m.console;
  const int choice = RunMonthMenu(c);
  // Sorted out before the read, so that neither value reaches MonthStatus as a month number.
  if (choice == 13 || choice == kMenuEscaped) {
    ClearWorkArea(c);
    Escapable<ChosenMonth> none;
    none.escaped = choice == kMenuEscaped;
    return none;
  }
  const Read<MonthStatusRecord> status = BooksView(m.data).MonthStatus(choice);
  if (!status) {
    // Whether the month is closed decides what may follow: nothing without it.
    ClearWorkArea(c);
    ShowReadFailure(c, status.Error());
    return Escapable<ChosenMonth>{};
  }
  return ChosenMonth{BookingMonthOf(choice), *status};
}

Escapable<BookingMonth> SelectOpenBookingMonth(Machine& m) {
  for (;;) {
    auto chosen = SelectBookingMonth(m);
    if (!chosen) {
      // The empty result is of another type here, so the escape mark is carried over by hand;
      // without it the caller could not tell Esc from the way back.
      Escapable<BookingMonth> none;
      none.escaped = chosen.escaped;
      return none;
    }
    if (chosen->status.IsClosed()) {
      // In the colours the menu left: 7 on 0.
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

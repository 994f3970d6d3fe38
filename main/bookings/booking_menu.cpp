/*
 * Runs the booking submenu: the view and the list are called from here and their result passed on,
 * while the other items are only named as a Next for the caller to start.
 */
#include "main/bookings/booking_menu.h"

#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/booking_list.h"
#include "main/bookings/booking_view.h"
#include "screen/kit.h"

namespace talkas {

Next RunBookingMenu(Machine& m) {
  static const std::vector<std::string> kItems = {
      " BUCHUNG EINGEBEN   ", std::string(" BUCHUNG ÄNDERN     "_cp), " BUCHUNG ANSCHAUEN  ", " BUCHUNGSLISTE      ",
      " KASSE NEUTRAL      ", " KASSENSTURZ        ",         std::string(" ZURÜCK ZUM MENUE   "_cp)};
  // 7 is also the value for leaving by Esc, which thus acts like the last item.
  const int choice = RunMenuBar(m.console, kItems, 6, 3, 7);
  if (choice == 7) {
    ClearWorkArea(m.console);
    return Next::MainMenu;
  }
  ClearMenuColumn(m.console);
  switch (choice) {
    case 1: return Next::EnterBooking;
    case 2: return Next::ChangeBooking;
    case 3: return ViewBooking(m);
    case 4: return BookingList(m);
    case 5: return Next::CashDeposit;
    default: return Next::CashCount;
  }
}

}  // namespace talkas

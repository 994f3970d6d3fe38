#include "main/bookings/booking_steps.h"
#include "main/submenus.h"
#include "screen/kit.h"

namespace talkas {

Next RunBookingMenu(Machine& m) {
  static const std::vector<std::string> kItems = {
      " BUCHUNG EINGEBEN   ", std::string(" BUCHUNG ÄNDERN     "_cp), " BUCHUNG ANSCHAUEN  ", " KASSE NEUTRAL      ",
      std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int choice = RunMenuBar(m.console, kItems, 6, 3);
  if (choice == 5) {
    ClearWorkArea(m.console);
    return Next::MainMenu;
  }
  ClearMenuColumn(m.console);
  switch (choice) {
    case 1: return Next::EnterBooking;
    case 2: return Next::ChangeBooking;
    case 3: return ViewBooking(m);
    default: return Next::CashDeposit;
  }
}

}  // namespace talkas

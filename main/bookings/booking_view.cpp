#include "main/bookings/booking_change.h"
#include "main/dialog_texts.h"
#include "screen/kit.h"

namespace talkas {

Next ViewBooking(Machine& m) {
  // Found by its number, the booking stays on the screen until a key; browsing ends by itself.
  const auto chosen = SelectBooking(m, DialogMode::View);
  if (chosen.escaped) return Next::BookingMenu;
  if (chosen) {
    Console& c = m.console;
    WriteAt(c, 10, 5, colours::Text, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
  }
  return Next::MainMenu;
}

}  // namespace talkas

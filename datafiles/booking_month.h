// The twelve months as both programs offer them; the item texts are the source of the month names and
// the booking file names.
#pragma once

#include <string>
#include <vector>

namespace talkas {

struct BookingMonth {
  int month = 0;                // 1..12, the record number in MONAT.DAT, FIN.DAT and the series files
  std::string monthName;        // the first 10 characters of the menu item, leading blank included
  std::string bookingFileName;  // "BUCH" + characters 2..4 of the menu item + ".DAT"
};

// " JANUAR             " .. " DEZEMBER           " and " ZURÜCK ZUM MENUE   ", 20 characters each.
const std::vector<std::string>& MonthMenuItems();
BookingMonth BookingMonthOf(int month);

}  // namespace talkas

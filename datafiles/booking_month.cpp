#include "datafiles/booking_month.h"

#include "platform/cp437.h"

namespace talkas {

const std::vector<std::string>& MonthMenuItems() {
  static const std::vector<std::string> items = {
      " JANUAR             ", " FEBRUAR            ", " MAERZ              ", " APRIL              ",
      " MAI                ", " JUNI               ", " JULI               ", " AUGUST             ",
      " SEPTEMBER          ", " OKTOBER            ", " NOVEMBER           ", " DEZEMBER           ",
      std::string(" ZURÜCK ZUM MENUE   "_cp)};
  return items;
}

BookingMonth BookingMonthOf(int month) {
  const std::string& item = MonthMenuItems()[static_cast<std::size_t>(month - 1)];
  return {month, item.substr(0, 10), "BUCH" + item.substr(1, 3) + ".DAT"};
}

}  // namespace talkas

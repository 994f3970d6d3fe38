#include "datafiles/booking_month.h"

#include "datafiles/record_tables.h"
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
  // The month's name fills the booking's field; the file name is the prefix and three letters of it.
  constexpr auto kNameWidth = static_cast<std::size_t>(BookingFields::fields[BookingFields::MonthName].width);
  return {month, item.substr(0, kNameWidth), std::string(kBookingTable.fileName) + item.substr(1, 3) + ".DAT"};
}

}  // namespace talkas

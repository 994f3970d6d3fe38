#include "screen/month_menu.h"

#include "datafiles/booking_month.h"
#include "platform/cp437.h"
#include "screen/kit.h"

namespace talkas {

int RunMonthMenu(Console& console) {
  console.SetColours(7, 0);
  DrawFrame(console, 6, 30, 33, 3);
  WriteAt(console, 7, 32, "BITTE BUCHUNGSMONAT AUSWÄHLEN."_cp);
  return RunMenuBar(console, MonthMenuItems(), 6, 3);
}

}  // namespace talkas

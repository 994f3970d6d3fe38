#include "closing/closing_program.h"

namespace talkas {

// The closing itself is not built yet: the month is chosen and the restart notice follows.
ClosingNext RunMonthClosing(Machine& m) {
  auto chosen = SelectClosingMonth(m);
  if (!chosen) return ClosingNext::Menu;
  return ShowRestartNotice(m, kMonthNoticeLine);
}

}  // namespace talkas

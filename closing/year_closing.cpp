#include "closing/closing_program.h"

namespace talkas {

// The closing itself is not built yet: the restart notice follows at once.
ClosingNext RunYearClosing(Machine& m) { return ShowRestartNotice(m, kYearNoticeLine); }

}  // namespace talkas

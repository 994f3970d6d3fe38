#include "closing/closing_program.h"

namespace kasse {

// The closing itself is not built yet: the restart notice follows at once.
ClosingNext RunYearClosing(Machine& m) { return ShowRestartNotice(m, kYearNoticeLine); }

}  // namespace kasse

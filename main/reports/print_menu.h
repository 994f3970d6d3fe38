// "DRUCKEN": the printed reports and the printed yearly series, and the journal's own menu of modes.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next PrintMenu(Machine& m);
Next BookingPrintMenu(Machine& m);

}  // namespace talkas

// The month menu both programs show before they work on one month.
#pragma once

#include "platform/console.h"

namespace talkas {

// The prompt box and the 13-item month menu; returns the chosen item (13 is "ZURÜCK ZUM MENUE").
int RunMonthMenu(Console& console);

}  // namespace talkas

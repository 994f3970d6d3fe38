// What a start did with a batch that an earlier run left unfinished, shown before anything else.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace talkas {

// The line (CP437) in a box across the screen and a key to go on; nothing when it is empty. A line
// wider than the box goes on in its second row.
void ShowRecoveryReport(Console& console, std::string_view line);

}  // namespace talkas

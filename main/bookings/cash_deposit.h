// "KASSE NEUTRAL": money put into the till or taken out of it that is neither income nor expense. It
// stands in the month's booking file as a neutral booking.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next DepositCash(Machine& m);

}  // namespace talkas

// "BUCHEN": booking entry, deposit and withdrawal, list, view and change, the cash count.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next RunBookingMenu(Machine& m);

}  // namespace talkas

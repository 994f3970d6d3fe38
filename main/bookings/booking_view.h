// "BUCHUNG ANSCHAUEN": a booking of any month looked up and shown, nothing written.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next ViewBooking(Machine& m);

}  // namespace talkas

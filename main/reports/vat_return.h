// The VAT advance return of a month or a quarter, printed from FIN.DAT.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next VatReturn(Machine& m);

}  // namespace talkas

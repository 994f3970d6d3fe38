// "VERWALTUNG": booking texts, VAT rates, the new start, the company data and the exports.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next AdminMenu(Machine& m);

}  // namespace talkas

// "MEHRWERTSTEUER": the nine VAT rates of MWST.DAT, of which rate numbers 1 to 8 can be set.
#pragma once

#include <string>

#include "datafiles/money.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// Lists the rates and sets the rate of one rate number; ends in the main menu.
Next ChangeVatRates(Machine& m);

// The rate code stored beside a rate: the number text of 100 / (100 + rate), cut to three characters.
std::string VatRateCode(VatRate rate);

}  // namespace talkas

// "NEUSTART": after the password, every data file goes and the books start afresh with an opening cash
// balance and a booking year; the company data and the VAT rates follow (Next::NewStartCompanyData).
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next NewStart(Machine& m);

}  // namespace talkas

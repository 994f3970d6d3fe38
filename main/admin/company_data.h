// "FIRMA ÄNDERN": the company and tax-office data of FIRMA.DAT, shown and, if wanted, typed anew.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// Shows the stored data and asks whether to change them; yes asks all ten fields and writes them at
// once. Kept or written, the work area is cleared and it goes on to done: the main menu, or the VAT rates
// after a new start. Esc or F10 in a field leaves for the administration menu with nothing written.
Next EditCompanyData(Machine& m, Next done);

// Asks one field in the input box until the user confirms it; returns it in capitals, nullopt for Esc.
std::optional<std::string> AskCompanyField(Console& c, std::string_view promptName);

}  // namespace talkas

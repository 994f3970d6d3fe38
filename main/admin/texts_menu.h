// "BUCHUNGSTEXTE": the ready-made booking texts of TEXTE.DAT, added at the end or overwritten in place.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next TextsMenu(Machine& m);
// Both come back to the texts submenu.
Next AddText(Machine& m);
Next ChangeText(Machine& m);

}  // namespace talkas

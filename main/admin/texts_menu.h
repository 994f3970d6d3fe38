// "BUCHUNGSTEXTE": the ready-made booking texts of TEXTE.DAT, added at the end or overwritten in place.
// TextsMenu itself is declared with the other submenus.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// Both come back to the texts submenu.
Next AddText(Machine& m);
Next ChangeText(Machine& m);

}  // namespace talkas

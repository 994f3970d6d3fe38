// The submenus behind the main menu; each returns where to go next.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next RunBookingMenu(Machine& m);   // BUCHEN
Next RunAccountMenu(Machine& m);   // KONTENBEARBEITUNG
Next PrintMenu(Machine& m);        // DRUCKEN
Next StatisticsMenu(Machine& m);   // STATISTIK
Next AdminMenu(Machine& m);        // VERWALTUNG
Next TextsMenu(Machine& m);        // VERWALTUNG, BUCHUNGSTEXTE

}  // namespace talkas

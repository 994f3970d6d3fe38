/*
 * Runs the administration's menu bar and turns the chosen item into the Next value it returns, so
 * the chosen work itself is not started from here.
 */
#include "main/admin/admin_menu.h"

#include "main/admin/texts_menu.h"
#include "screen/kit.h"

namespace talkas {

Next AdminMenu(Machine& m) {
  static const std::vector<std::string> kItems = {" BUCHUNGSTEXTE      ", " MEHRWERTSTEUER     ",
                                                  " NEUSTART           ", std::string(" FIRMA ÄNDERN       "_cp),
                                                  " DATENEXPORT        ", std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int choice = RunMenuBar(m.console, kItems, 6, 3, 6);
  if (choice == 6) {
    ClearWorkArea(m.console);
    return Next::MainMenu;
  }
  ClearMenuColumn(m.console);
  switch (choice) {
    case 1: return Next::TextsMenu;
    case 2: return Next::VatRates;
    case 3: return Next::NewStart;
    case 5: return Next::ExportMenu;
    // Item 4, " FIRMA ÄNDERN", has no case of its own and lands here; 6 has already returned
    // above.
    default: return Next::CompanyData;
  }
}

}  // namespace talkas

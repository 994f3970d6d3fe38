// "VERWALTUNG": booking texts, VAT rates, the new start and the company data.
#include "main/admin/company_data.h"
#include "main/admin/new_start.h"
#include "main/submenus.h"
#include "main/admin/vat_rates.h"
#include "screen/kit.h"

namespace talkas {

Next AdminMenu(Machine& m) {
  static const std::vector<std::string> kItems = {" BUCHUNGSTEXTE      ", " MEHRWERTSTEUER     ",
                                                  " NEUSTART           ", std::string(" FIRMA ÄNDERN       "_cp),
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int choice = RunMenuBar(m.console, kItems, 6, 3);
  if (choice == 5) {
    ClearWorkArea(m.console);
    return Next::MainMenu;
  }
  ClearMenuColumn(m.console);
  switch (choice) {
    case 1: return Next::TextsMenu;
    case 2: return ChangeVatRates(m, false);
    case 3: return NewStart(m);
    default: return EditCompanyData(m, false);
  }
}

}  // namespace talkas

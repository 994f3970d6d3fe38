// "VERWALTUNG": booking texts, VAT rates, the new start, the company data and the exports.
#include "main/admin/company_data.h"
#include "main/admin/new_start.h"
#include "main/submenus.h"
#include "main/admin/vat_rates.h"
#include "screen/kit.h"

namespace talkas {

Next AdminMenu(Machine& m) {
  static const std::vector<std::string> kItems = {" BUCHUNGSTEXTE      ", " MEHRWERTSTEUER     ",
                                                  " NEUSTART           ", std::string(" FIRMA ÄNDERN       "_cp),
                                                  " DATENEXPORT        ", std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int choice = RunMenuBar(m.console, kItems, 6, 3);
  if (choice == 6) {
    ClearWorkArea(m.console);
    return Next::MainMenu;
  }
  ClearMenuColumn(m.console);
  switch (choice) {
    case 1: return Next::TextsMenu;
    case 2: return ChangeVatRates(m, false);
    case 3: return NewStart(m);
    case 5: return Next::ExportMenu;
    default: return EditCompanyData(m, false);
  }
}

}  // namespace talkas

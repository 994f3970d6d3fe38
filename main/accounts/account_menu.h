// "KONTENBEARBEITUNG": creating an account; the list of accounts is SelectAccount (account_list.h) in
// its view mode.
#pragma once

#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// The rate menu of the account creation: the items and, for each, the MWST.DAT record it stands for
// and that record as read. Record 1 (0 %) is always offered, records 2 to 9 only with a rate other
// than 0, so an item number is not a record number once a rate of 0 lies between others. When MWST.DAT
// cannot be read, error is set and the menu is empty.
struct RateMenu {
  std::vector<std::string> items;
  std::vector<int> records;
  std::vector<VatRateRecord> rates;
  FileError error;
};
RateMenu LoadRateMenu(const DataDirectory& dir);

// "KONTENBEARBEITUNG".
Next RunAccountMenu(Machine& m);
Next CreateAccount(Machine& m);

}  // namespace talkas

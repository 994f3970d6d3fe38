// The year closing: with every month closed, the old year is archived by wechsel.bat and the books
// are turned over to a new booking year with the accounts the user keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/account_files.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

// The year-change script lies beside the closing program.
inline constexpr std::string_view kYearChangeScript = "wechsel.bat";
inline constexpr std::string_view kArchiveFailedNotice = "Jahresarchiv konnte nicht angelegt werden."_cp;

// What the account dialog decided: the kept accounts in their order, totals not yet reset.
struct CarriedAccounts {
  std::vector<AccountRecord> kept;
  int dropped = 0;
};
// Shows every account and asks whether it goes on into the new year.
CarriedAccounts CarryOverAccounts(Console& console, const std::vector<AccountRecord>& accounts);

}  // namespace talkas

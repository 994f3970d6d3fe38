// The year closing: with every month closed, the old year is archived by wechsel.bat and the books
// are turned over to a new booking year with the accounts the user keeps.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/file_hash.h"
#include "datafiles/readers.h"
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
// Shows every account and asks whether it goes on into the new year; nullopt when Esc or F10 leaves.
std::optional<CarriedAccounts> CarryOverAccounts(Console& console, const std::vector<AccountRecord>& accounts);

// The archive the closing has checked, and the length and hash of every data file it compared.
struct ArchivedFiles {
  std::string folder;
  std::map<std::string, FileHash> hashes;
};

class WriteBatch;
// The new year in one batch: months open, booking numbers from 1 with the cash carried, the kept
// accounts closed up with totals 0, the cash as January's opening balance, the old bookings and VAT
// figures gone (moved aside, their bytes in the archive). Until it is applied the files hold the old
// year whole.
void StoreNewYear(WriteBatch& batch, const MonthStatuses& months, const AdminRecord& old, const std::string& newYear,
                  std::size_t accountCount, const CarriedAccounts& carried, const ArchivedFiles& archived);

}  // namespace talkas

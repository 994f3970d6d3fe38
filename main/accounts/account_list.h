// The list of accounts: booking entry and the change dialog choose an account from it,
// "KONTEN ANSCHAUEN" only looks through it.
#pragma once

#include "datafiles/account_files.h"
#include "datafiles/readers.h"
#include "main/step_end.h"
#include "platform/platform.h"

namespace talkas {

enum class AccountListUse {
  Choose,  // booking entry and the change's account step
  View,    // "KONTEN ANSCHAUEN": Return only closes the list
};

// How the list ended; with Done the chosen account, its record number and record as stored.
struct AccountChoice {
  StepEnd end = StepEnd::Left;
  int recordNumber = 0;   // the account's record in KONTO.DAT (2 for the first account)
  AccountRecord account;
};

// The account list; clears the work area on every path. With no accounts at all and use Choose it tells
// so and returns Failed (nothing chosen); so it does when KONTO.DAT cannot be read, in either use. Esc and
// F10 return Left. A dialog whose action changes the accounts before it stores them (the booking change,
// which has taken the booking out of its account) passes the accounts as it sees them; otherwise the
// list reads KONTO.DAT.
AccountChoice SelectAccount(Machine& m, AccountListUse use = AccountListUse::Choose, const Accounts* shown = nullptr);

}  // namespace talkas

// The list of accounts: booking entry and the change dialog choose an account from it,
// "KONTEN ANSCHAUEN" only looks through it.
#pragma once

#include "main/bookings/booking_steps.h"
#include "platform/platform.h"

namespace talkas {

enum class AccountListUse {
  Choose,  // booking entry and the change's account step
  View,    // "KONTEN ANSCHAUEN": Return only closes the list
};

// The account list; leaves the chosen account (record number and record) in the values and clears the
// work area. With no accounts at all and use Choose it tells so and returns Failed (nothing chosen, the
// values untouched); so it does when KONTO.DAT cannot be read, in either use. Esc and F10 return Left,
// the values untouched and the work area cleared. A dialog that holds
// pending writes passes its batch, so the list shows KONTO.DAT as the batch will leave it
// (account.total included).
StepEnd SelectAccount(Machine& m, BookingValues& values, AccountListUse use = AccountListUse::Choose,
                   const WriteBatch* pending = nullptr);

}  // namespace talkas

// Changing one booking of a month (chosen as main/bookings/booking_select.h chooses it): the two halves
// of a change, the old booking taken out of the three running totals (cash balance, account total,
// month movement) and the changed one put back, with its record rewritten in place. The books are read
// once before the change begins; the final records are computed from them without any I/O and go
// into one write batch that is applied at "ÄNDERUNG BEENDEN", so an interrupted change leaves the
// files as they were.
#pragma once

#include <optional>
#include <vector>

#include "datafiles/booking_file.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_select.h"
#include "main/bookings/booking_values.h"
#include "main/next.h"
#include "platform/platform.h"
#include "screen/kit.h"

namespace talkas {

// The books a change starts from, as the files hold them before it begins.
struct BooksBeforeChange {
  AdminFile admin;
  Accounts accounts;
  MonthStatuses months;
};

// One change from the reversal to "ÄNDERUNG BEENDEN".
struct BookingChange {
  BookingValues original;   // as loaded from the record
  BookingValues current;    // as changed through the change menu
  int recordNumber = 0;     // the booking's record in the month file
  int reversedAccount = 0;  // the KONTO.DAT record the reversal took the amount from; 0 for none
  // The cash balance without the booking. Its number text may be too long for VERW.DAT (an expense
  // taken back near the limit): the amount step and the final check take it from here.
  Money cashAfterReversal;
};

// The reversal of the chosen booking: the account it takes the amount from and the cash without it.
BookingChange BeginChange(const BooksBeforeChange& books, const BookingValues& chosen, int recordNumber);
// KONTO.DAT's accounts with the booking taken out of its account, as the change's account list shows
// them: the reversed account carries the booking's name, type and rate text and a total without it.
Accounts AccountsAfterReversal(const BooksBeforeChange& books, const BookingChange& change);
// True when any value that is stored with the booking differs from the loaded one.
bool BookingChanged(const BookingChange& change);

// Why "ÄNDERUNG BEENDEN" stores nothing and goes back to the change menu.
enum class ChangeRefusal { None, NegativeCash, CashBeyondItsField, TotalBeyondItsField };

// The records a finished change stores, in the file order VERW.DAT, KONTO.DAT, MONAT.DAT, booking file.
// A record the change does not move goes back in the bytes it was read in (none below).
struct ChangedRecords {
  ChangeRefusal refusal = ChangeRefusal::None;
  bool changed = false;  // nothing to store when false
  Money cashBalance;     // VERW.DAT's cash balance after the change
  std::optional<AdminRecord> admin;
  struct AccountWrite {
    int recordNumber = 0;
    std::optional<AccountRecord> account;
  };
  std::vector<AccountWrite> accounts;  // the reversed account first when the booking leaves it
  std::optional<MonthStatusRecord> status;
  BookingRecord booking;  // with the account's place and rate code as KONTO.DAT holds them
};
ChangedRecords ComputeChangedRecords(const BooksBeforeChange& books, const BookingChange& change);
// The records into the batch, in their order.
void PutChangedRecords(WriteBatch& batch, const BooksBeforeChange& books, const BookingChange& change,
                       const ChangedRecords& records);

// "BUCHUNG ÄNDERN": the month, the booking and its change.
Next ChangeBooking(Machine& m);
// The change of a chosen booking, from the reversal on (the booking box stays on the screen).
Next ChangeChosenBooking(Machine& m, const ChosenBooking& chosen);

}  // namespace talkas

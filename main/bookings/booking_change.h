// Changing one booking of a month (chosen as main/bookings/booking_select.h chooses it): the two halves
// of a change, the old booking taken out of the three running totals (cash balance, account total,
// month movement) and the changed one put back, with its record rewritten in place. All writes of a change collect in one write batch that is applied at "ÄNDERUNG BEENDEN", so
// an interrupted change leaves the files as they were.
#pragma once

#include <optional>
#include <string_view>

#include "datafiles/booking_file.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_select.h"
#include "main/bookings/booking_steps.h"
#include "main/next.h"
#include "platform/platform.h"
#include "screen/kit.h"

namespace talkas {

// One change from the reversal to "ÄNDERUNG BEENDEN".
struct BookingChange {
  BookingValues original;   // as loaded from the record
  BookingValues current;    // as changed through the change menu
  int recordNumber = 0;     // the booking's record in the month file
  int reversedAccount = 0;  // the KONTO.DAT record the reversal took the amount from; 0 for none
  // The cash balance without the booking, held here: its number text may be too long for VERW.DAT
  // (an expense taken back near the limit), and the pending write would read back cut.
  Money cashAfterReversal;
};

// Takes the original booking out of VERW.DAT, KONTO.DAT and MONAT.DAT (into the batch).
void ReverseBooking(WriteBatch& batch, BookingChange& change);
// True when any value that is stored with the booking differs from the loaded one.
bool BookingChanged(const BookingChange& change);
// The cash balance the changed booking leaves.
Money ChangedCashBalance(const WriteBatch& batch, const BookingChange& change);
// Books the current values back into VERW.DAT, KONTO.DAT, MONAT.DAT and rewrites the booking record.
// The batch then holds the final records in place of the reversal's, in the file order VERW.DAT,
// KONTO.DAT, MONAT.DAT, booking file. A total the change does not move gets back the bytes it had
// before the change.
void ApplyChangedBooking(WriteBatch& batch, const BookingChange& change);

// The change of a chosen booking, from the reversal on (the booking box stays on the screen).
Next ChangeChosenBooking(Machine& m, const ChosenBooking& chosen);

// The change menu on a reversed booking, up to "ÄNDERUNG BEENDEN" and the applied batch.
Next RunChangeMenu(Machine& m, WriteBatch& batch, BookingChange& change);

}  // namespace talkas

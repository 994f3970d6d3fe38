// The amount of a booking, the VAT split, the cash rule and the writing of a new booking.
#pragma once

#include "datafiles/booking_file.h"
#include "main/bookings/booking_values.h"
#include "main/step_end.h"
#include "platform/platform.h"

namespace talkas {

// The booking record of the values: the account's name, type, rate text, rate code and record number as
// the values hold them, and the VAT split of the gross amount at the rate text.
BookingRecord BookingRecordOf(const BookingValues& values);

// Asks the amount in Pfennig, shows it at 19, 56 and returns before any booking question.
StepEnd EnterAmount(Machine& m, BookingValues& values);

// After the amount of a new booking: "Buchung O.K.", the cash rule, the four files in one batch and
// "Weitere Buchungen im selben Monat?". The work area is cleared on every path.
enum class AfterBooking {
  Another,      // yes to "Weitere Buchungen": the next booking of the same month
  BookingMenu,  // no, refused, or the files could not be written
};
AfterBooking CommitBooking(Machine& m, const BookingValues& values);

// "Kassenbestand darf nicht negativ" ... and a key.
void RefuseNegativeCash(Machine& m);
// The same three lines in the input box for a new cash balance too large for VERW.DAT, and a key.
void RefuseCashOverflow(Machine& m);
// The same for an account total or a month's movement too large for its thirteen places.
void RefuseTotalOverflow(Machine& m);

}  // namespace talkas

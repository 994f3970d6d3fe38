// Choosing one booking of a month for a change or a view: by its number or by browsing, the booking box,
// and the booking's values and account as the change takes them up.
#pragma once

#include <string_view>

#include "datafiles/booking_file.h"
#include "datafiles/readers.h"
#include "main/bookings/booking_values.h"
#include "main/next.h"
#include "platform/platform.h"
#include "screen/kit.h"

namespace talkas {

enum class DialogMode {
  Change,  // "BUCHUNG ÄNDERN": closed months refused, the chosen booking is changed
  View,    // "BUCHUNG ANSCHAUEN": closed months shown, nothing asked, nothing written
};

// A booking chosen in its month file.
struct ChosenBooking {
  BookingValues values;   // loaded from the record; month and admin values from the month choice
  int recordNumber = 0;   // its record in the month file (2 for the first booking)
};

// Month choice, the search menu and the lookup or browsing. nullopt when the dialog is over (the user
// left a menu, the number was not found, the change was declined, the month has no bookings, or
// browsing in mode View ended): the work area is cleared and the main menu follows. In mode View a
// booking is returned only by the lookup, with its box still on the screen. Marked escaped when Esc or
// F10 ended it: the work area is cleared and the booking menu follows.
Escapable<ChosenBooking> SelectBooking(Machine& m, DialogMode mode);
// run: the month and the admin values of the month choice.
Escapable<ChosenBooking> FindBookingByNumber(Machine& m, DialogMode mode, const BookingValues& run);
Escapable<ChosenBooking> BrowseBookings(Machine& m, DialogMode mode, const BookingValues& run);
// The booking box at rows 6-20, columns 40-78; every value starts at column 56.
void ShowBookingBox(Console& console, const BookingValues& values);

// The booking values of a stored booking, on top of the run values (month, admin). The account's
// record number and rate code are taken from the record too: the reversal and the write-back prefer
// that record, and the rate code stands in when no account carries the name any more.
BookingValues LoadBookingValues(const BookingRecord& record, const BookingValues& run);

// The KONTO.DAT record of an account: the remembered record when it still carries the name, else the
// last record with that name; 0 when no account has it. Only the accounts in use are searched.
int FindAccountRecord(const Accounts& accounts, int rememberedRecord, std::string_view name);

}  // namespace talkas

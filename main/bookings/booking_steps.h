// The values of the booking being entered or changed, and the single input steps of the booking screen.
// Booking entry runs the steps one after the other; the change dialog runs one step at a time. Every step
// returns after its own clearing (the input box, or the work area for the account list of
// main/accounts/account_list.h), so the caller decides what comes next.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/write_batch.h"
#include "main/next.h"
#include "main/step_end.h"
#include "platform/platform.h"

namespace talkas {

struct BookingValues {
  BookingMonth month;            // CurrentMonth, MonthName, BookingFileName
  AdminRecord admin;             // last booking number, cash balance, booking year (LoadAdminRecord)
  std::int64_t bookingNumber = 0;  // the next booking number (entry) or the booking's own (change)
  int accountRecordNumber = 0;   // the account's record in KONTO.DAT (2 for the first account)
  AccountRecord account;         // name, type, rate text and rate code as stored
  ReceiptNumber receiptNumber;     // "BELEGNUMMER", parsed
  std::string receiptDate;       // "BELEGDATUM", as typed
  std::string comment;           // "KOMMENTAR"
  Money gross;                     // "BETRAG"
};


// The booking record of the values: the account's name, type, rate text, rate code and record number as
// the values hold them, and the VAT split of the gross amount at the rate text.
BookingRecord BookingRecordOf(const BookingValues& values);

void DrawBookingScreen(Machine& m, const BookingValues& values);
// The receipt date TTMMJJ: day and month out of range only beep; a day the month does not have (31 April,
// 30 February, 29 February outside a leap year) gives " Ungültiges Datum! ". The century is 1900.
enum class ReceiptDateCheck { Valid, OutOfRange, NoSuchDay };
ReceiptDateCheck CheckReceiptDate(std::string_view date);
// How an input step ended (main/step_end.h). Left: the value stays as it was and the input box is
// cleared (the list of the comment step as well); the entry dialog ends there, the change dialog goes
// back to its menu.
StepEnd EnterReceiptNumber(Machine& m, BookingValues& values);
StepEnd EnterReceiptDate(Machine& m, BookingValues& values);
// The comment from the list of TEXTE.DAT or typed anew.
StepEnd EnterComment(Machine& m, BookingValues& values);
// Asks the amount in Pfennig, shows it at 19, 56 and returns before any booking question.
StepEnd EnterAmount(Machine& m, BookingValues& values);

// After the amount of a new booking: "Buchung O.K.", the cash rule, the four files in one batch and
// "Weitere Buchungen im selben Monat?". The work area is cleared on every path.
enum class AfterBooking {
  Another,      // yes to "Weitere Buchungen": the next booking of the same month
  BookingMenu,  // no, refused, or the files could not be written
};
AfterBooking CommitBooking(Machine& m, const BookingValues& values);

// "Buchungsnummer 999999 erreicht." and a key; the work area is cleared.
void RefuseBookingNumber(Console& console);

// "Kassenbestand darf nicht negativ" ... and a key.
void RefuseNegativeCash(Machine& m);
// The same three lines in the input box for a new cash balance too large for VERW.DAT, and a key.
void RefuseCashOverflow(Machine& m);
// The same for an account total or a month's movement too large for its thirteen places.
void RefuseTotalOverflow(Machine& m);

// Booking submenu items.
Next EnterBooking(Machine& m);
Next ChangeBooking(Machine& m);
Next ViewBooking(Machine& m);
Next DepositCash(Machine& m);
Next CountCash(Machine& m);

}  // namespace talkas

// "NEUE BUCHUNG" and the single input steps of the booking screen. Booking entry runs the steps one after
// the other; the change dialog runs one step at a time. Every step returns after its own clearing (the
// input box, or the work area for the account list of main/accounts/account_list.h), so the caller
// decides what comes next.
#pragma once

#include <string_view>

#include "main/bookings/booking_values.h"
#include "main/next.h"
#include "main/step_end.h"
#include "platform/platform.h"

namespace talkas {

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

// "Buchungsnummer 999999 erreicht." and a key; the work area is cleared.
void RefuseBookingNumber(Console& console);

Next EnterBooking(Machine& m);

}  // namespace talkas

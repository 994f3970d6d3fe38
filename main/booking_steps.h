// The values of the booking being entered or changed, and the single input steps of the booking screen.
// Booking entry runs the steps one after the other; the change dialog runs one step at a time.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "main/next.h"
#include "platform/platform.h"

namespace kasse {

struct BookingValues {
  BookingMonth month;            // CurrentMonth, MonthName, BookingFileName
  AdminRecord admin;             // last booking number, cash balance, booking year (LoadAdminRecord)
  float bookingNumber = 0;       // the next booking number (entry) or the booking's own (change)
  int accountRecordNumber = 0;   // the account's record in KONTO.DAT (2 for the first account)
  AccountRecord account;         // name, type, rate text and rate code as stored
  float receiptNumber = 0;       // "BELEGNUMMER", parsed
  std::string receiptDate;       // "BELEGDATUM", as typed
  std::string comment;           // "KOMMENTAR"
  float gross = 0;               // "BETRAG", DM
};

struct VatSplit {
  float net = 0;
  float vat = 0;
};
// net = gross / (rate + 100) * 100 rounded to cents; VAT = gross - net; stored net = gross - VAT.
VatSplit SplitVat(float gross, std::string_view rateText);

enum class AccountListUse {
  Choose,  // booking entry and the change's account step
  View,    // "KONTEN ANSCHAUEN": Return only closes the list
};
// The account list; leaves the chosen account in the values and clears the work area. With no accounts
// at all and use Choose it tells so and returns false (nothing chosen).
bool SelectAccount(Machine& m, BookingValues& values, AccountListUse use = AccountListUse::Choose);

void DrawBookingScreen(Machine& m, const BookingValues& values);
void EnterReceiptNumber(Machine& m, BookingValues& values);
void EnterReceiptDate(Machine& m, BookingValues& values);
void EnterComment(Machine& m, BookingValues& values);
// Asks the amount in Pfennig, shows it at 19, 56 and returns before any booking question.
void EnterAmount(Machine& m, BookingValues& values);

// "Kassenbestand darf nicht negativ" ... and a key.
void RefuseNegativeCash(Machine& m);

// Booking submenu items.
Next EnterBooking(Machine& m);
Next ChangeBooking(Machine& m);
Next ViewBooking(Machine& m);
Next DepositCash(Machine& m);

}  // namespace kasse

// The values of the booking being entered or changed, as the booking screen's steps fill them in.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/money.h"
#include "datafiles/number_text.h"

namespace talkas {

struct BookingValues {
  BookingMonth month;            // CurrentMonth, MonthName, BookingFileName
  AdminRecord admin;             // last booking number, cash balance, booking year (VERW.DAT)
  std::int64_t bookingNumber = 0;  // the next booking number (entry) or the booking's own (change)
  int accountRecordNumber = 0;   // the account's record in KONTO.DAT (2 for the first account)
  AccountRecord account;         // name, type, rate text and rate code as stored
  ReceiptNumber receiptNumber;     // "BELEGNUMMER", parsed
  std::string receiptDate;       // "BELEGDATUM", as typed
  std::string comment;           // "KOMMENTAR"
  Money gross;                     // "BETRAG"
};

}  // namespace talkas

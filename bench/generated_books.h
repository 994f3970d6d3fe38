// The books at the limits of the formats that the benchmarks measure on: 999 accounts and a month of
// 99,999 bookings spread over them out of order.
#pragma once

#include <cstddef>
#include <string>

#include "main/reports/monthly_journal.h"
#include "platform/record_file.h"

namespace talkas::bench {

inline constexpr int kBookings = 99999;
inline constexpr int kAccounts = 999;

std::string AccountName(int k);

// KONTO.DAT: header and the 999 accounts (every third one an expense), all at 15 %.
std::string LimitAccountFile();

// BUCHJAN.DAT: header and 99,999 bookings of 11.50 DM (or as many as asked for). With leaveAccountsOut,
// every tenth account gets no booking, so that the journal by account also prints empty blocks.
std::string LimitBookingFile(bool leaveAccountsOut, int bookingCount = kBookings);

// One whole run of the monthly journal after the confirmation: the files read, printed into memory (the
// one-account journal for account 1), the run handed over. The bytes printed.
std::size_t JournalRun(const DataDirectory& dir, int month, JournalMode mode);

}  // namespace talkas::bench

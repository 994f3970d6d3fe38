// "KASSENSTURZ": the till counted coin by coin and note by note, held against the booked cash balance.
// The count changes no data file; it is printed as a cash report and kept in the change log. A
// difference is not booked by itself: the user books it as an income or an expense.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "datafiles/money.h"
#include "datafiles/text_files.h"
#include "main/next.h"
#include "platform/platform.h"
#include "platform/printer.h"

namespace talkas {

struct Denomination {
  std::string_view label;  // 7 characters, as screen and paper show it
  Money value;
  bool coin;
};

// The DM coins from 1 Pfennig to 5 DM and the notes from 5 DM to 1000 DM.
inline constexpr std::array<Denomination, 16> kDenominations = {{
    {"   1 Pf", Money::Pfennig(1), true},      {"   2 Pf", Money::Pfennig(2), true},
    {"   5 Pf", Money::Pfennig(5), true},      {"  10 Pf", Money::Pfennig(10), true},
    {"  50 Pf", Money::Pfennig(50), true},     {"   1 DM", Money::Pfennig(100), true},
    {"   2 DM", Money::Pfennig(200), true},    {"   5 DM", Money::Pfennig(500), true},
    {"   5 DM", Money::Pfennig(500), false},   {"  10 DM", Money::Pfennig(1000), false},
    {"  20 DM", Money::Pfennig(2000), false},  {"  50 DM", Money::Pfennig(5000), false},
    {" 100 DM", Money::Pfennig(10000), false}, {" 200 DM", Money::Pfennig(20000), false},
    {" 500 DM", Money::Pfennig(50000), false}, {"1000 DM", Money::Pfennig(100000), false},
}};

struct CashCount {
  std::array<std::int64_t, kDenominations.size()> pieces{};  // as typed, up to 99999 each
  Money booked;                                               // VERW.DAT's cash balance
  Money Counted() const;
  Money Difference() const { return Counted() - booked; }
};

// The "KASSENBERICHT" print run; dateTime as the system gives it, "YYYY-MM-DD HH:MM:SS".
void PrintCashReport(Printer& printer, const CompanyRecord& company, const CashCount& count,
                     std::string_view dateTime);

Next CountCash(Machine& m);

}  // namespace talkas

// The monthly cash journal: what one run reads, and the printing of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "main/next.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/record_file.h"

namespace talkas {

enum class JournalMode {
  WholeMonth,     // "MONAT KOMPLETT"
  ByAccount,      // "BUCHUNGEN SORTIERT"
  SingleAccount,  // "EINZELNE KONTEN"
};

// The journal of a month in one of the modes; ends in the main menu.
Next MonthlyJournal(Machine& m, JournalMode mode);

struct JournalData {
  BookingMonth month;
  std::string bookingYear;                // the year field of VERW.DAT, 3 characters as stored
  CompanyRecord company;
  Money openingBalance;                   // BESTAND.DAT record of the month (WholeMonth only)
  // The month's booking file, held open: its records are read in pieces while the table prints, each
  // decoded when it is printed, so that the month is never in memory whole.
  BookingFileView bookings;
  std::vector<std::string> accountNames;  // KONTO.DAT in file order (ByAccount only)
};

// Everything the journal of a month reads besides the bookings, and the booking file opened. An error
// leaves nothing to print.
FileError LoadJournalData(const DataDirectory& dir, int month, JournalMode mode, JournalData& data);

// The page header at normal pitch, up to the empty line below the company block.
void PrintJournalHeader(Printer& printer, const JournalData& data);
// From the table header to the last closing line; chosenAccount is the account of SingleAccount (its
// name as stored, 20 characters). Leaves the printer at normal pitch and a line width of 80. The journal
// by account reads the month more than once: first which booking is whose, then the bookings of as
// many accounts at a time as a buffer of a few megabytes holds. A booking file that cannot be read
// returns its error, and the run must then be dropped.
FileError PrintJournalTable(Printer& printer, JournalMode mode, const JournalData& data,
                            const std::string& chosenAccount = {});
// The title of the journal in a mode, for the head of its pages.
std::string JournalTitle(JournalMode mode, const std::string& chosenAccount = {});

}  // namespace talkas

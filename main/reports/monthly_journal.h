// The monthly cash journal: what one run reads, and the printing of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/booking_file.h"
#include "datafiles/booking_month.h"
#include "datafiles/text_files.h"
#include "main/reports/reports.h"
#include "platform/printer.h"
#include "platform/record_file.h"

namespace talkas {

struct JournalData {
  BookingMonth month;
  std::string bookingYear;                // the year field of VERW.DAT, 3 characters as stored
  CompanyRecord company;
  Money openingBalance;                   // BESTAND.DAT record of the month (WholeMonth only)
  // The bookings' records in file order, kBookingRecordLength bytes each (zero bytes where the file
  // ends), each decoded when it is printed.
  std::string bookingRecords;
  std::vector<std::string> accountNames;  // KONTO.DAT in file order (ByAccount only)

  std::size_t BookingCount() const { return bookingRecords.size() / kBookingRecordLength; }
  std::string_view BookingRecordAt(std::size_t index) const {
    return std::string_view(bookingRecords).substr(index * kBookingRecordLength, kBookingRecordLength);
  }
};

// Everything the journal of a month reads, each file once. An error leaves nothing to print.
FileError LoadJournalData(const DataDirectory& dir, int month, JournalMode mode, JournalData& data);

// The page header at normal pitch, up to the empty line below the company block.
void PrintJournalHeader(Printer& printer, const JournalData& data);
// From the table header to the last closing line; chosenAccount is the account of SingleAccount (its
// name as stored, 20 characters). Leaves the printer at normal pitch and a line width of 80.
void PrintJournalTable(Printer& printer, JournalMode mode, const JournalData& data,
                       const std::string& chosenAccount = {});

}  // namespace talkas

// The journal by account over a month larger than one gathering pass: its blocks hold the same rows as
// the journal of the whole month, sorted to the accounts of KONTO.DAT, whatever pass read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/monthly_journal.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The booking rows of a journal (136 columns between "I"s, with amounts), in the order printed.
std::vector<std::string> RowsOf(const std::string& stream) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t end = stream.find("\r\n", at);
    if (end == std::string::npos) end = stream.size();
    std::string line = stream.substr(at, end - at);
    if (!line.empty() && line[0] == '\x0f') line.erase(0, 1);
    if (line.size() == 136 && line.find(" DM I ") != std::string::npos) rows.push_back(line);
    at = end + 2;
  }
  return rows;
}

std::string Journal(TestMachine& t, JournalMode mode) {
  JournalData data;
  EXPECT_FALSE(LoadJournalData(t.data, 1, mode, data));
  PrintJournalHeader(t.printer, data);
  EXPECT_FALSE(PrintJournalTable(t.printer, mode, data));
  EXPECT_FALSE(t.printer.EndRun("MONATSJOURNAL"));
  return t.printed.runs.back().bytes;
}

// One account with more bookings than a pass gathers (it is printed as the passes read it), many
// small ones over several passes, two accounts of the same name, bookings of a name no account has,
// and deposits, all mixed in the file.
TEST(JournalByAccount, AMonthOfManyPassesPrintsTheSameRowsSortedToTheAccounts) {
  TestMachine t;
  BookingFixture f;
  std::vector<std::string> names = {"GROSS"};
  for (int k = 1; k <= 300; ++k) names.push_back("KLEIN " + std::to_string(k));
  names.push_back("KLEIN 7");
  for (const std::string& name : names) f.accounts.push_back({name, "EINNAHME", " 15", " 0", " 2"});
  f.WriteTo(t);
  constexpr int kBookings = 40000;
  std::string bookings = BookingHeaderBytes(" " + std::to_string(kBookings));
  for (int i = 1; i <= kBookings; ++i) {
    FixtureBooking b;
    b.receiptNumber = " " + std::to_string(i % 999999);
    b.receiptDate = "150192";
    b.accountType = "EINNAHME";
    b.rateText = " 15";
    b.gross = " 115";
    b.vat = " 15";
    b.net = " 100";
    b.bookingNumber = " " + std::to_string(i);
    b.rateCode = " 2";
    if (i % 2 == 0) {
      b.accountName = "GROSS";  // 20,000 bookings
    } else if (i % 97 == 1) {
      b.accountName = "EINZAHLUNG";
      b.accountType = "EINZAHLU";
      b.accountRecord = " 0";
    } else if (i % 89 == 1) {
      b.accountName = "OHNE KONTO";
    } else {
      b.accountName = "KLEIN " + std::to_string(i * 7 % 300 + 1);
    }
    bookings += BookingBytes(b);
  }
  t.WriteFile("BUCHJAN.DAT", bookings);

  const std::vector<std::string> all = RowsOf(Journal(t, JournalMode::WholeMonth));
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kBookings));
  std::vector<std::string> expected;
  auto rowsNamed = [&](std::string name) {
    name.resize(20, ' ');
    for (const std::string& row : all)
      if (row.compare(22, 20, name) == 0) expected.push_back(row);
  };
  for (const std::string& name : names) rowsNamed(name);
  rowsNamed("EINZAHLUNG");

  const std::vector<std::string> sorted = RowsOf(Journal(t, JournalMode::ByAccount));
  ASSERT_EQ(sorted.size(), expected.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], expected[i]) << "row " << i + 1;
}

}  // namespace
}  // namespace talkas::test

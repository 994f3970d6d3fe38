// A working day on prepared books with bookings in two months: a change of account in January and a
// change of amount in February through the main program, then the three running totals against what
// the booking files add up to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datafiles/booking_file.h"
#include "datafiles/number_text.h"
#include "main/main_program.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

std::string Account(std::string_view name, std::string_view type, std::string_view rate, std::string_view total,
                    std::string_view code) {
  return AccountBytes({std::string(name), std::string(type), std::string(rate), std::string(total),
                       std::string(code)});
}

std::string Month(std::string_view movement) { return MonthBytes(" 0", movement); }

// Every booking here has the receipt date 010292 and the comment TAGESGESCHAEFT.
std::string Booking(std::string_view month, std::string_view receipt, std::string_view account,
                    std::string_view record, std::string_view type, std::string_view rate, std::string_view gross,
                    std::string_view vat, std::string_view net, std::string_view number, std::string_view code) {
  return BookingBytes({std::string(month), std::string(receipt), "010292", std::string(account), std::string(record),
                       std::string(type), std::string(rate), std::string(gross), std::string(vat), std::string(net),
                       "TAGESGESCHAEFT", std::string(number), std::string(code)});
}

// Opening cash 400; accounts opened with ERLOESE 1000, WAREN 190, PORTO 0. January: +115 ERLOESE,
// -10 WAREN. February: -5 PORTO, +40 ERLOESE.
const std::map<std::string, Money> kOpening = {
    {"ERLOESE", Money::Dm(1000)}, {"WAREN", Money::Dm(190)}, {"PORTO", Money()}};
constexpr Money kOpeningCash = Money::Dm(400);

void WriteBooks(TestMachine& t) {
  t.WriteFile("VERW.DAT", AdminBytes(" 4", " 540"));
  t.WriteFile("KONTO.DAT", AccountHeaderBytes(" 3") + Account("ERLOESE", "EINNAHME", " 15", " 1155", " 2") +
                               Account("WAREN", "AUSGABE", " 7", " 200", " 3") +
                               Account("PORTO", "AUSGABE", " 0", " 5", " 1"));
  std::string monat = Month(" 105") + Month(" 35");
  for (int m = 3; m <= 12; ++m) monat += Month(" 0");
  t.WriteFile("MONAT.DAT", monat);
  t.WriteFile("BUCHJAN.DAT",
              BookingHeaderBytes(" 2") +
                  Booking(" JANUAR   ", " 1", "ERLOESE", " 2", "EINNAHME", " 15", " 115", " 15", " 100", " 1", " 2") +
                  Booking(" JANUAR   ", " 2", "WAREN", " 3", "AUSGABE", " 7", " 10", " .65", " 9.35", " 2", " 3"));
  t.WriteFile("BUCHFEB.DAT",
              BookingHeaderBytes(" 2") +
                  Booking(" FEBRUAR  ", " 3", "PORTO", " 4", "AUSGABE", " 0", " 5", " 0", " 5", " 3", " 1") +
                  Booking(" FEBRUAR  ", " 4", "ERLOESE", " 2", "EINNAHME", " 15", " 40", " 5.22", " 34.78", " 4",
                          " 2"));
}

// Title screens, then "BUCHEN" and "BUCHUNG ÄNDERN" with the first change: January's booking 1 from
// ERLOESE to WAREN.
void FirstChange(TestMachine& t) {
  t.console.Press({keys::Return, keys::Return});
  ChooseMenuItem(t, 1);
  ChooseMenuItem(t, 2);
  ChooseMenuItem(t, 1);                                  // January
  ChooseMenuItem(t, 1);                                  // BUCHUNGSNUMMER
  t.console.Type("1");
  t.console.Press({keys::Return, "j"});
  ChooseMenuItem(t, 3);                                  // KONTO
  t.console.Press({keys::Down, keys::Return});   // WAREN
  ChooseMenuItem(t, 6);                                  // ÄNDERUNG BEENDEN
  t.console.Press("x");
}

// The second change: February's first booking, found by browsing, from 5.00 to 12.50.
void SecondChange(TestMachine& t) {
  ChooseMenuItem(t, 1);
  ChooseMenuItem(t, 2);
  ChooseMenuItem(t, 2);                                  // February
  ChooseMenuItem(t, 2);                                  // SUCHEN MIT CURSOR
  t.console.Press(keys::Return);
  ChooseMenuItem(t, 5);                                  // BETRAG
  t.console.Type("1250");
  t.console.Press({keys::Return, "j"});
  ChooseMenuItem(t, 6);
  t.console.Press("x");
}

TEST(WorkingDayChange, AfterAChangeTheMainMenuFollows) {
  TestMachine t;
  WriteBooks(t);
  FirstChange(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMainProgram(t); }));
  EXPECT_EQ(t.console.Line(7, 4, 20), " BUCHEN             ");
  EXPECT_EQ(t.console.Line(13, 4, 20), " PROGRAMM BEENDEN   ");
}

TEST(WorkingDayChange, RunningTotalsEqualWhatTheBookingFilesAddUpTo) {
  TestMachine t;
  WriteBooks(t);
  FirstChange(t);
  SecondChange(t);
  t.console.Press({keys::Up, keys::Return});  // PROGRAMM BEENDEN
  ASSERT_EQ(RunMainProgram(t), ProgramEnd::Exit);

  // The totals as the rules give them: cash 540 - 230 (income become expense) + 5 - 12.50; ERLOESE
  // 1155 - 115, WAREN 200 + 115, PORTO 5 - 5 + 12.50; January 105 - 230, February 35 + 5 - 12.50.
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 4", " 302.5"));
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 3") +
                                         Account("ERLOESE", "EINNAHME", " 15", " 1040", " 2") +
                                         Account("WAREN", "AUSGABE", " 7", " 315", " 3") +
                                         Account("PORTO", "AUSGABE", " 0", " 12.5", " 1"));
  const std::string monat = t.ReadFile("MONAT.DAT");
  EXPECT_EQ(monat.substr(0, 50), Month("-125") + Month(" 27.5"));
  EXPECT_EQ(monat.size(), 12u * 25);

  // The same totals added up from the booking files themselves.
  Money cash = kOpeningCash;
  std::map<std::string, Money> accounts = kOpening;
  Money movement[2];
  const char* files[] = {"BUCHJAN.DAT", "BUCHFEB.DAT"};
  for (int m = 0; m < 2; ++m) {
    const std::string bytes = t.ReadFile(files[m]);
    const auto count = static_cast<int>(ParseCountText(bytes.substr(0, 6)));
    ASSERT_EQ(count, 2);
    ASSERT_EQ(bytes.size(), 3u * 129);
    for (int r = 2; r <= count + 1; ++r) {
      const auto b = BookingRecord::Decode(std::string_view(bytes).substr((r - 1) * 129, 129));
      const Money effect = b.accountType[0] == 'E' ? b.gross : -b.gross;
      cash += effect;
      movement[m] += effect;
      std::string name = b.accountName.substr(0, b.accountName.find_last_not_of(' ') + 1);
      accounts[name] += b.gross;
    }
  }
  EXPECT_EQ(t.ReadFile("VERW.DAT").substr(6, 10), Field(FormatNumberText(cash), 10));
  const std::string konto = t.ReadFile("KONTO.DAT");
  const char* names[] = {"ERLOESE", "WAREN", "PORTO"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(konto.substr(49 * (i + 1) + 33, 13), Field(FormatNumberText(accounts[names[i]]), 13)) << names[i];
  EXPECT_EQ(monat.substr(12, 13), Field(FormatNumberText(movement[0]), 13));
  EXPECT_EQ(monat.substr(25 + 12, 13), Field(FormatNumberText(movement[1]), 13));

  // The changed records themselves: account, type, rate and VAT split of the new account, and the
  // new amount with its split; everything else as before.
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT").substr(129, 129),
            Booking(" JANUAR   ", " 1", "WAREN", " 3", "AUSGABE", " 7", " 115", " 7.52", " 107.48", " 1", " 3"));
  EXPECT_EQ(t.ReadFile("BUCHFEB.DAT").substr(129, 129),
            Booking(" FEBRUAR  ", " 3", "PORTO", " 4", "AUSGABE", " 0", " 12.5", " 0", " 12.5", " 3", " 1"));
}

}  // namespace
}  // namespace talkas::test

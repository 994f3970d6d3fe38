// The dialogs over data files that are damaged: a header count the file does not bear out, and a file
// that cannot be read at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "main/accounts/account_menu.h"
#include "main/admin/admin_menu.h"
#include "main/admin/company_data.h"
#include "main/admin/vat_rates.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/booking_list.h"
#include "main/bookings/booking_view.h"
#include "main/bookings/cash_count.h"
#include "main/bookings/cash_deposit.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// Runs the dialogs against data files prepared on a test machine and checks what they show, return
// and write. The keys are queued before a dialog starts, so a run either ends by itself or stops
// where the keys run out, with the screen left to inspect. The first test gives a month's file a
// fractional count in its header, the second puts a directory where a data file belongs. Both
// build on bookings of gross 115, whose number also forms the day of the receipt date: 3 gives
// "030192", so only single-digit numbers make a six-digit date.
FixtureBooking JanuaryBooking(int number) {
  const std::string n = " " + std::to_string(number);
  return {" JANUAR   ", n, "0" + std::to_string(number) + "0192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115",
          " 15", " 100", "BUCHUNG" + n, n, " 2"};
}

// Three January bookings under the header " 2.5", which no append of this system writes.
void WriteThreeBookingsUnderAFractionalHeader(TestMachine& t) {
  // The other files agree with three bookings: last number 3, and 3 x 115 = 345 both in the cash
  // and on the account. The header's count is the one value that disagrees.
  BookingFixture f;
  f.lastBookingNumber = " 3";
  f.cash = " 345";
  f.accounts = {IncomeAccount15(" 345")};
  f.WriteTo(t);
  // Written after the fixture, so that these bytes stand whatever the fixture put into the month's
  // file.
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2.5") + BookingBytes(JanuaryBooking(1)) +
                                 BookingBytes(JanuaryBooking(2)) + BookingBytes(JanuaryBooking(3)));
}

// Each block starts with a fresh machine, so neither queued keys nor counted beeps carry over from
// one way of reaching the third booking to the next.
TEST(FractionalBookingCount, BrowsingLookupAndTheNextBookingAllSeeTheThirdBooking) {
  {
    TestMachine t;  // browsing reaches the third booking, and only past it beeps
    WriteThreeBookingsUnderAFractionalHeader(t);
    ChooseMenuItem(t, 1);  // Januar
    ChooseMenuItem(t, 2);  // SUCHEN MIT CURSOR
    // Browsing starts at booking 1, so two steps down end at booking 3. A count cut to 2 would
    // stop at booking 2 and beep.
    t.console.Press({keys::Down, keys::Down});
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
    EXPECT_EQ(t.console.Line(17, 42, 23), "KOMMENTAR   : BUCHUNG 3");
    EXPECT_EQ(t.console.Beeps(), 0);
  }
  {
    TestMachine t;
    WriteThreeBookingsUnderAFractionalHeader(t);
    ChooseMenuItem(t, 1);
    ChooseMenuItem(t, 2);
    // One step more than there are bookings: the third press beeps once and booking 3 stays on the
    // screen.
    t.console.Press(keys::Down, 3);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
    EXPECT_EQ(t.console.Line(17, 42, 23), "KOMMENTAR   : BUCHUNG 3");
    EXPECT_EQ(t.console.Beeps(), 1);
  }
  {
    TestMachine t;  // the lookup by number finds it
    WriteThreeBookingsUnderAFractionalHeader(t);
    ChooseMenuItem(t, 1);
    ChooseMenuItem(t, 1);  // BUCHUNGSNUMMER
    t.console.Type("3");
    t.console.Press(keys::Return);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
    EXPECT_EQ(t.console.Line(9, 42, 20), "BELEGDATUM  : 030192");
    EXPECT_EQ(t.console.Line(17, 42, 23), "KOMMENTAR   : BUCHUNG 3");
    EXPECT_EQ(t.console.Beeps(), 0);
  }
  {
    TestMachine t;  // and the next booking goes after it, the header counting all four
    WriteThreeBookingsUnderAFractionalHeader(t);
    // Everything behind the 129-byte header, that is the three records as they were before the new
    // entry.
    const std::string stored = t.ReadFile("BUCHJAN.DAT").substr(129);
    t.console.Press(keys::Return);  // Januar
    // The amount is typed without a decimal separator: 11500 is stored as gross 115, which at 15 %
    // splits into net 100 and tax 15.
    PressBookingKeys(t, {.receipt = "4", .date = "040192", .newComment = "neu", .amount = "11500"});
    t.console.Press({"j", "n"});
    EXPECT_EQ(EnterBooking(t), Next::BookingMenu);
    const FixtureBooking fourth{" JANUAR   ", " 4", "040192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115",
                                " 15",        " 100", "NEU",  " 4",           " 2"};
    // The new header holds the whole number 4, not 2.5 + 1 = 3.5. The old records keep their
    // bytes, and the new one neither overwrites the third nor leaves a gap.
    EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 4") + stored + BookingBytes(fourth));
  }
}

TEST(UnreadableFile, RefusesTheActionWithAMessageAndWritesNothing) {
  struct Case {
    const char* what;
    const char* unreadable;                  // a directory takes its place
    // Only queues the keys; the dialog consumes them once it runs.
    std::function<void(TestMachine&)> keys;  // up to the moment the file is read
    std::function<Next(TestMachine&)> dialog;
    // What the dialog returns once the message has been answered. It differs by dialog and by how
    // far the dialog had got.
    Next after;
  };
  const auto january = [](TestMachine& t) { t.console.Press(keys::Return); };
  // January, then the search item; for the lookup booking number 1 and, once it is found, yes to
  // "Buchung ändern".
  const auto januaryAndNumber = [](TestMachine& t, int searchItem, bool found = false) {
    t.console.Press(keys::Return);
    ChooseMenuItem(t, searchItem);
    if (searchItem == 1) {
      t.console.Type("1");
      t.console.Press(keys::Return);
    }
    if (found) t.console.Press("j");
  };
  const Case cases[] = {
      {"booking entry, the month's bookings", "BUCHJAN.DAT", january, EnterBooking, Next::BookingMenu},
      // The number and the cash the booking continues from: refused before the account is asked for.
      {"booking entry, the last booking number and the cash", "VERW.DAT", january, EnterBooking, Next::BookingMenu},
      {"booking entry, whether the month is closed", "MONAT.DAT", january, EnterBooking, Next::MainMenu},
      {"deposit, the last booking number and the cash", "VERW.DAT",
       [](TestMachine& t) {
         t.console.Press(keys::Return);
         ChooseMenuItem(t, 1);  // EINZAHLUNG
       },
       DepositCash, Next::MainMenu},
      {"cash count, the booked cash", "VERW.DAT", [](TestMachine&) {}, CountCash, Next::MainMenu},
      {"cash count, the heading of its report", "FIRMA.DAT", [](TestMachine&) {}, CountCash, Next::MainMenu},
      {"booking list, the cash a change goes on from", "VERW.DAT", january, BookingList, Next::MainMenu},
      {"view, the cash a change goes on from", "VERW.DAT", january, ViewBooking, Next::MainMenu},
      {"company data, the stored values", "FIRMA.DAT", [](TestMachine&) {},
       [](TestMachine& t) { return EditCompanyData(t, Next::MainMenu); }, Next::AdminMenu},
      {"booking entry, the accounts", "KONTO.DAT", january, EnterBooking, Next::BookingMenu},
      {"booking entry, the texts of the comment", "TEXTE.DAT",
       [](TestMachine& t) {
         // Answers everything that comes before the comment, so that the texts are the first thing
         // that cannot be read.
         t.console.Press({keys::Return, keys::Return});  // Januar, the first account
         t.console.Type("1");
         t.console.Press({keys::Return, "j"});
         t.console.Type("010192");
         t.console.Press({keys::Return, "j"});
       },
       EnterBooking, Next::BookingMenu},
      {"account creation, the accounts", "KONTO.DAT", [](TestMachine&) {}, CreateAccount, Next::MainMenu},
      {"account creation, the rates", "MWST.DAT", [](TestMachine&) {}, CreateAccount, Next::MainMenu},
      {"account view", "KONTO.DAT", [](TestMachine& t) { ChooseMenuItem(t, 2); }, RunAccountMenu, Next::MainMenu},
      {"change, lookup in the month's bookings", "BUCHJAN.DAT", [&](TestMachine& t) { januaryAndNumber(t, 1); },
       ChangeBooking, Next::MainMenu},
      {"change, browsing the month's bookings", "BUCHJAN.DAT", [&](TestMachine& t) { januaryAndNumber(t, 2); },
       ChangeBooking, Next::MainMenu},
      {"change, the accounts the reversal takes the amount from", "KONTO.DAT",
       [&](TestMachine& t) { januaryAndNumber(t, 1, true); }, ChangeBooking, Next::MainMenu},
      {"change, the cash balance the reversal takes the amount from", "VERW.DAT", january, ChangeBooking,
       Next::MainMenu},
      {"change, the texts of the comment", "TEXTE.DAT",
       [&](TestMachine& t) {
         januaryAndNumber(t, 1, true);
         ChooseMenuItem(t, 4);  // KOMMENTAR
       },
       ChangeBooking, Next::BookingMenu},
      {"view, browsing the month's bookings", "BUCHJAN.DAT", [&](TestMachine& t) { januaryAndNumber(t, 2); },
       ViewBooking, Next::MainMenu},
      {"VAT rates", "MWST.DAT", [](TestMachine&) {}, [](TestMachine& t) { return ChangeVatRates(t); },
       Next::MainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: the fixture is written first, then the file makes way, since a directory
    // cannot be created over an existing file. What is left is one sound booking of 115 with
    // matching number, cash and account, so the unreadable file is the only fault.
    auto prepare = [&](TestMachine& t) {
      BookingFixture f;
      f.lastBookingNumber = " 1";
      f.cash = " 115";
      f.accounts = {IncomeAccount15(" 115")};
      f.WriteTo(t);
      t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(JanuaryBooking(1)));
      std::filesystem::remove(t.data.PathOf(c.unreadable));
      std::filesystem::create_directory(t.data.PathOf(c.unreadable));
      c.keys(t);
    };
    // The first machine gets no key for the message, so the run stops with the message still on
    // the screen.
    TestMachine t;
    prepare(t);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { c.dialog(t); }));
    EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
    // The text before the name takes 25 columns, though the ö makes it 26 bytes in UTF-8. With
    // BUCHJAN.DAT that is 25 + 11 = 36 columns to read.
    EXPECT_EQ(t.console.Line(11, 12, 25 + static_cast<int>(std::string(c.unreadable).size())),
              std::string("Keine gewöhnliche Datei: ") + c.unreadable);
    EXPECT_EQ(t.console.Line(12, 12, 28), "Es wurde nichts gespeichert.");
    EXPECT_EQ(t.console.At(10, 12).fg, 15);
    EXPECT_EQ(t.console.At(10, 12).bg, 4);

    // The second machine repeats the case with a key for the message, to see how the dialog ends.
    TestMachine u;
    prepare(u);
    // Taken after the directory is in place, so any difference later comes from the dialog itself.
    const auto before = u.Snapshot();
    u.console.Press("x");  // the message's key; nothing is asked after it
    EXPECT_EQ(c.dialog(u), c.after);
    // With no key left over, the message did wait for its key.
    EXPECT_EQ(u.console.PendingKeys(), 0u);
    EXPECT_EQ(u.Snapshot(), before);
    // The dialog has not put a new file in place of the one it could not read.
    EXPECT_TRUE(std::filesystem::is_directory(u.data.PathOf(c.unreadable)));
    EXPECT_EQ(u.console.At(11, 12).bg, 1);  // the work area is cleared
  }
}

}  // namespace
}  // namespace talkas::test

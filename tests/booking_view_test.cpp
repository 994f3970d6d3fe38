/*
 * Drives the booking view with key presses queued in advance and checks the screen it draws, the
 * step it returns and that the stored data stays as it was. The tests write the same closed
 * January into a fresh machine, queue menu choices and keys, and only then call the dialog, which
 * reads them in that order. A run that ends for want of keys leaves the screen standing as the
 * user would see it; a second run with the closing key added shows how the dialog ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/bookings/booking_change.h"
#include "main/bookings/booking_view.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// --- Books written byte by byte through the shared fixture.

// A January booking on KASSE (record 2, rate 0: no VAT, net = gross).
std::string Booking(std::string_view receipt, std::string_view date, std::string_view gross,
                    std::string_view comment, std::string_view number) {
  // The gross amount goes in twice, as gross and as net, with a VAT amount of 0 between them, so
  // the record adds up for any amount passed.
  return BookingBytes({" JANUAR   ", std::string(receipt), std::string(date), "KASSE", " 2", "EINNAHME", " 0",
                       std::string(gross), " 0", std::string(gross), std::string(comment), std::string(number),
                       " 1"});
}

// January closed, with two bookings; VERW.DAT and KONTO.DAT as the bookings left them.
void WriteClosedJanuary(TestMachine& t) {
  // The amounts agree across the files: 100 + 30.5 = 130.5 is the cash, the January movement and
  // the total of KASSE. The last booking number 2 likewise matches the count in the month file's
  // header.
  BookingFixture books;
  books.lastBookingNumber = " 2";
  books.cash = " 130.5";
  books.closedFlags[0] = " 1";
  books.movements[0] = " 130.5";
  books.accounts = {{"KASSE", "EINNAHME", " 0", " 130.5", " 1"}};
  books.WriteTo(t);
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + Booking(" 7", "1.1.92", " 100", "ERSTER", " 1") +
                                 Booking(" 8", "020192", " 30.5", "ZWEITER", " 2"));
}

// Searches row by row, so a text broken across two rows would not be found. The tests use it to
// show that a message is absent wherever it might have appeared.
bool ScreenShows(const TestMachine& t, std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if (t.console.Line(row).find(text) != std::string::npos) return true;
  return false;
}

TEST(ViewBooking, ClosedMonthByNumberShowsTheBookingUntilAKey) {
  TestMachine t;
  WriteClosedJanuary(t);
  const auto before = t.Snapshot();
  ChooseMenuItem(t, 1);  // January, closed
  ChooseMenuItem(t, 1);  // BUCHUNGSNUMMER
  // The number 2 picks the second booking, whose receipt is 8. The two differ on purpose in the
  // fixture, so a search by receipt could not pass the check of BELEGNUMMER below.
  t.console.Type("2");
  t.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
  EXPECT_FALSE(ScreenShows(t, "ABGESCHLOSSEN"));
  EXPECT_FALSE(ScreenShows(t, "(J)a"));
  // The third argument is the width read, so trailing blanks count as part of the expected text.
  EXPECT_EQ(t.console.Line(7, 42, 18), "BELEGNUMMER :  8  ");
  EXPECT_EQ(t.console.Line(9, 42, 22), "BELEGDATUM  : 020192  ");
  EXPECT_EQ(t.console.Line(11, 42, 19), "KONTO       : KASSE");
  EXPECT_EQ(t.console.Line(13, 42, 22), "KONTENART   : EINNAHME");
  EXPECT_EQ(t.console.Line(15, 42, 19), "MWST-SATZ   :  0   ");
  EXPECT_EQ(t.console.Line(17, 42, 21), "KOMMENTAR   : ZWEITER");
  EXPECT_EQ(t.console.Line(19, 42, 29), "BETRAG      :        30.50 DM");
  EXPECT_EQ(t.console.Line(10, 5, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(t.console.At(10, 5).fg, 7);
  EXPECT_EQ(t.console.At(10, 5).bg, 0);
  // The dialog has been waiting for a key at this point, and nothing may have been written up to
  // then.
  EXPECT_EQ(t.Snapshot(), before);

  TestMachine u;
  WriteClosedJanuary(u);
  ChooseMenuItem(u, 1);
  ChooseMenuItem(u, 1);
  u.console.Type("2");
  u.console.Press({keys::Return, "x"});
  EXPECT_EQ(ViewBooking(u), Next::MainMenu);
  // No key left over means that the "x" was taken by the prompt and not left for the main menu.
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  EXPECT_EQ(u.console.Line(19, 42, 29), std::string(29, ' '));  // the work area is cleared
  // The snapshot comes from the other machine; the comparison holds because both were filled by
  // the same fixture.
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(ViewBooking, BrowsingReturnGoesStraightToTheMainMenu) {
  TestMachine t;
  WriteClosedJanuary(t);
  const auto before = t.Snapshot();
  ChooseMenuItem(t, 1);
  ChooseMenuItem(t, 2);  // SUCHEN MIT CURSOR
  // Browsing begins at the first booking, so one Down must bring up the second, ZWEITER.
  t.console.Press(keys::Down);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
  EXPECT_FALSE(ScreenShows(t, "ABGESCHLOSSEN"));
  EXPECT_EQ(t.console.Line(17, 42, 21), "KOMMENTAR   : ZWEITER");

  TestMachine u;
  WriteClosedJanuary(u);
  ChooseMenuItem(u, 1);
  ChooseMenuItem(u, 2);
  u.console.Press({keys::Down, keys::Return});
  EXPECT_EQ(ViewBooking(u), Next::MainMenu);  // no further key is asked for
  for (int row = 6; row <= 21; ++row) EXPECT_EQ(u.console.Text(row, 3, 76), std::string(76, ' ')) << row;
  EXPECT_EQ(u.console.At(10, 40).bg, 1);
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(ViewBooking, NotFoundAndEmptyMonthEndInTheMainMenu) {
  // One row for each way of finding nothing. The message's row differs: 10 after a number search,
  // 7 for a month without bookings.
  struct Case {
    const char* name;
    int month, searchItem;
    std::string typed, message;
    int row;
  };
  const Case cases[] = {
      {"unknown number", 1, 1, "3", "Buchungsnummer nicht gefunden.", 10},
      {"browsing a month without bookings", 2, 2, "", "Keine Buchungen in diesem Monat.", 7},
  };
  for (const auto& c : cases) {
    TestMachine t;
    WriteClosedJanuary(t);
    const auto before = t.Snapshot();
    ChooseMenuItem(t, c.month);
    ChooseMenuItem(t, c.searchItem);
    // Only the number search has an input field. Keys queued for the browsing case would be taken
    // by the message prompt instead.
    if (c.searchItem == 1) {
      t.console.Type(c.typed);
      t.console.Press(keys::Return);
    }
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); })) << c.name;
    EXPECT_EQ(t.console.Line(c.row, 5, static_cast<int>(c.message.size())), c.message) << c.name;

    TestMachine u;
    WriteClosedJanuary(u);
    ChooseMenuItem(u, c.month);
    ChooseMenuItem(u, c.searchItem);
    if (c.searchItem == 1) {
      u.console.Type(c.typed);
      u.console.Press(keys::Return);
    }
    u.console.Press("x");
    EXPECT_EQ(ViewBooking(u), Next::MainMenu) << c.name;
    EXPECT_EQ(u.console.PendingKeys(), 0u) << c.name;
    EXPECT_EQ(u.Snapshot(), before) << c.name;
  }
}

TEST(ViewBooking, ZurueckInEitherMenuLeadsToTheMainMenu) {
  TestMachine t;
  WriteClosedJanuary(t);
  // Item 13 stands after the twelve months.
  ChooseMenuItem(t, 13);  // the month menu
  EXPECT_EQ(ViewBooking(t), Next::MainMenu);

  TestMachine u;
  WriteClosedJanuary(u);
  ChooseMenuItem(u, 1);
  ChooseMenuItem(u, 3);  // the search menu
  EXPECT_EQ(ViewBooking(u), Next::MainMenu);
  // The place of the search menu must be blank again after leaving it.
  EXPECT_EQ(u.console.Text(7, 3, 24), std::string(24, ' '));
}

TEST(ViewBooking, AChangeAfterViewingStillRefusesTheClosedMonth) {
  TestMachine t;
  WriteClosedJanuary(t);
  ChooseMenuItem(t, 1);
  ChooseMenuItem(t, 3);
  // All three choices are queued before the first call. The view uses up two of them and leaves
  // the third for ChangeBooking, which must still refuse January although the view has just
  // accepted it.
  ChooseMenuItem(t, 1);  // now "BUCHUNG ÄNDERN" on January
  EXPECT_EQ(ViewBooking(t), Next::MainMenu);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(t); }));
  EXPECT_EQ(t.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
}

}  // namespace
}  // namespace talkas::test

/*
 * Queues keys on a scripted console, runs the administration and export menus over freshly written
 * books, and then checks the screen, the beep count and the disk. Keys must be queued before the
 * menu is called, since the call uses them up as it runs. When they lead all the way out, the
 * returned Next value says which menu follows. When they end early, RunUntilKeysRunOut breaks off
 * at the waiting prompt, so the screen can be read as it stands there. A separate TestMachine for
 * most runs keeps leftover screens, beeps and files out of the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "main/admin/admin_menu.h"
#include "main/exports/export_menu.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

// January 1992 with one sale, and the accounts named for the accountant.
void WriteBooks(TestMachine& t) {
  BookingFixture fixture;
  fixture.WriteTo(t);
  FixtureBooking sale;
  sale.receiptNumber = " 42";
  sale.receiptDate = "150192";
  sale.accountName = "WARENVERKAUF";
  sale.accountType = "EINNAHME";
  sale.rateText = " 19";
  // The amounts have to agree with each other: 100 net plus 19 percent VAT is 119 gross.
  sale.gross = " 119";
  sale.vat = " 19";
  sale.net = " 100";
  sale.comment = "BARVERKAUF";
  sale.bookingNumber = " 1";
  sale.rateCode = " .8";
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 1") + BookingBytes(sale));
  // The konto line must name the account exactly as the sale does, WARENVERKAUF, for the booking
  // to find its number 8400.
  t.WriteFile("datev.conf",
              "berater = 1001\nmandant = 1\nkontenrahmen = 03\nkasse = 1000\nkonto WARENVERKAUF = 8400 automatik\n");
}

// The folder typed and confirmed.
void TypeFolder(TestMachine& t, std::string_view folder) {
  // Only queues keys: Return ends the folder field and "j" answers the question after it. With an
  // empty folder just those two keys are left.
  t.console.Type(folder);
  t.console.Press({keys::Return, "j"});
}

TEST(ExportMenu, ReachedFromTheAdministrationAndLeftToTheMainMenu) {
  TestMachine t;
  ChooseMenuItem(t, 5);
  EXPECT_EQ(AdminMenu(t), Next::ExportMenu);
  EXPECT_EQ(t.console.At(7, 10).bg, 1);  // the menu column was cleared

  // The one queued choice was used up by AdminMenu, so ExportMenu stops at its own selection with
  // all entries drawn.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ExportMenu(t); }));
  EXPECT_EQ(t.console.Line(7, 7, 15), "- DATENEXPORT -");
  EXPECT_EQ(t.console.At(7, 7).fg, 3);
  const char* items[] = {" DATEV MONAT        ", " DATEV JAHR         ", " BETRIEBSPRÜFUNG    ",
                         " ZURÜCK ZUM MENUE   "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.console.Line(11 + i, 6, 20), items[i]);

  TestMachine u;
  ChooseMenuItem(u, 4);
  EXPECT_EQ(ExportMenu(u), Next::MainMenu);
  // The first entry stood at row 11, column 6; background 1 there shows that leaving cleared the
  // column.
  EXPECT_EQ(u.console.At(11, 6).bg, 1);
}

TEST(ExportMenu, DatevMonthIntoATypedFolder) {
  TestMachine t;
  WriteBooks(t);
  std::filesystem::create_directory(t.Dir() / "ausgabe");
  ChooseMenuItem(t, 1);
  t.console.Press(keys::Return);  // JANUAR
  // No folder was typed, so the run breaks off at the folder prompt.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ExportMenu(t); }));
  EXPECT_EQ(t.console.Line(7, 6, 19), "DATEV-EXPORT JANUAR");
  EXPECT_EQ(t.console.Line(8, 6, 37), "Zielordner (leer = Datenverzeichnis):");

  TestMachine u;
  WriteBooks(u);
  std::filesystem::create_directory(u.Dir() / "ausgabe");
  ChooseMenuItem(u, 1);
  u.console.Press(keys::Return);
  TypeFolder(u, "ausgabe");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ExportMenu(u); }));
  EXPECT_EQ(u.console.Line(7, 6, 37), "DATEV-Stapel JANUAR 1992 geschrieben:");
  const std::string path = (u.Dir() / "ausgabe" / "EXTF_Kasse_1992-01.csv").string();
  // The length comes from the path itself because the test folder's name is not fixed.
  EXPECT_EQ(u.console.Line(8, 6, static_cast<int>(path.size())), path);
  // The sentence has 41 characters; the three blanks after it show that nothing older is left
  // behind it.
  EXPECT_EQ(u.console.Line(9, 6, 44), "1 Buchung, nicht festgeschrieben (offen).   ");
  EXPECT_EQ(u.console.Line(20, 6, 23), "Bitte Taste drücken ...");
  EXPECT_EQ(u.console.Beeps(), 0);
  // The program is still waiting for a key here, so the file is complete under its name before the
  // user confirms the message.
  EXPECT_TRUE(std::filesystem::exists(path));

  // The same again to the end: the key leads back into the export menu.
  TestMachine v;
  WriteBooks(v);
  ChooseMenuItem(v, 1);
  v.console.Press(keys::Return);
  TypeFolder(v, "");
  v.console.Press("x");
  EXPECT_EQ(ExportMenu(v), Next::ExportMenu);
  EXPECT_TRUE(v.Exists("EXTF_Kasse_1992-01.csv"));  // an empty folder is the data directory
}

TEST(ExportMenu, AuditCopyAndItsRefusalOnTheScreen) {
  TestMachine t;
  WriteBooks(t);
  ChooseMenuItem(t, 3);
  TypeFolder(t, "");
  t.console.Press("x");
  EXPECT_EQ(ExportMenu(t), Next::ExportMenu);
  EXPECT_TRUE(std::filesystem::exists(t.Dir() / "GDPDU_1992" / "index.xml"));
  EXPECT_EQ(t.console.Beeps(), 0);

  // The same machine again: GDPDU_1992 now exists from the first copy, and an existing folder is
  // refused rather than overwritten.
  ChooseMenuItem(t, 3);
  TypeFolder(t, "");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ExportMenu(t); }));
  EXPECT_EQ(t.console.Line(7, 6, 62), "Export für die Betriebsprüfung fehlgeschlagen, es wurde nichts");
  EXPECT_EQ(t.console.Line(9, 6, 31), "Den Ordner GDPDU_1992 gibt es d");
  // The successful copy left the count at 0, so this one beep belongs to the refusal.
  EXPECT_EQ(t.console.Beeps(), 1);

  // A folder that does not exist is named, and nothing is created.
  TestMachine u;
  WriteBooks(u);
  ChooseMenuItem(u, 2);
  TypeFolder(u, "fehlt");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ExportMenu(u); }));
  EXPECT_EQ(u.console.Line(7, 6, 19), "Kein DATEV-Export: ");
  EXPECT_FALSE(std::filesystem::exists(u.Dir() / "fehlt"));
}

}  // namespace
}  // namespace talkas::test

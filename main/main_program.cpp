/*
 * Runs a session as a chain of places: the title and main screens are shown once, then a loop
 * hands the current place to Dispatch and continues with the place it returns. Menus and the steps
 * after a new start are called directly, while the writing dialogs go through a table whose runner
 * first checks whether the books are read-only. The loop ends on Exit or HandOverToClosing, which
 * become the program's result.
 */
#include "main/main_program.h"

#include "main/accounts/account_menu.h"
#include "main/admin/admin_menu.h"
#include "main/admin/company_data.h"
#include "main/admin/new_start.h"
#include "main/admin/texts_menu.h"
#include "main/admin/vat_rates.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/booking_menu.h"
#include "main/bookings/cash_count.h"
#include "main/bookings/cash_deposit.h"
#include "main/exports/export_menu.h"
#include "main/reports/print_menu.h"
#include "main/statistics/statistics_menu.h"
#include "screen/archive_notice.h"
#include "screen/kit.h"

namespace talkas {

namespace {

struct InfoLine {
  int row, column;
  std::string_view text;
};

// Every dialog that writes a data file, with the menu it is chosen from. Where the books are read-only
// (a year archive, a folder the start could not write) it is refused before it asks for anything, and
// that menu follows. A new item that writes gets its place here.
struct WritingPlace {
  Next place;
  Next menu;
  Next (*run)(Machine&);
};
// CompanyData is wrapped because EditCompanyData also takes the place that follows it. From the
// menu that is MainMenu, whereas Dispatch passes NewStartVatRates when the same dialog runs after
// a new start.
constexpr WritingPlace kWritingPlaces[] = {
    {Next::EnterBooking, Next::BookingMenu, EnterBooking},
    {Next::ChangeBooking, Next::BookingMenu, ChangeBooking},
    {Next::CashDeposit, Next::BookingMenu, DepositCash},
    {Next::CashCount, Next::BookingMenu, CountCash},
    {Next::CreateAccount, Next::AccountMenu, CreateAccount},
    {Next::AddText, Next::TextsMenu, AddText},
    {Next::ChangeText, Next::TextsMenu, ChangeText},
    {Next::VatRates, Next::AdminMenu, ChangeVatRates},
    {Next::NewStart, Next::AdminMenu, NewStart},
    {Next::CompanyData, Next::AdminMenu, [](Machine& m) { return EditCompanyData(m, Next::MainMenu); }},
};

// The read-only state is looked up on every call, not remembered from the start of the program, so
// each choice is judged by the folder as it is then.
Next RunWritingPlace(Machine& m, const WritingPlace& place) {
  if (const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(m.data)) {
    RefuseReadOnly(m.console, *readOnly);
    return place.menu;
  }
  return place.run(m);
}

}  // namespace

void ShowTitleScreens(Machine& m) {
  Console& c = m.console;
  // Each pass moves the frame in by one row and column and takes two off both sizes, which nests
  // the frames evenly: the first is at 5, 20 with sizes 40 and 16, the fifth at 9, 24 with 32 and
  // 8.
  for (int i = 1; i <= 5; ++i) {
    c.SetColours(i, 0);
    DrawFrame(c, 4 + i, 19 + i, 42 - 2 * i, 18 - 2 * i);
  }
  WriteAt(c, 11, 27, colours::Text, "      T A L U M O  ");
  WriteAt(c, 12, 27, "        Version " TALKAS_TITLE_VERSION);
  WaitForKey(c);

  SetColours(c, colours::Screen);
  c.ClearScreen();
  DrawFrame(c, 3, 5, 55, 2);
  DrawFrame(c, 9, 12, 55, 4);
  DrawFrame(c, 17, 19, 55, 4);
  static constexpr InfoLine kLines[] = {
      {4, 7, " Dieses Programm dient der schnellen und komfortablen"_cp},
      {5, 7, " Ermittlungen Ihrer Einnahmen und Ausgaben.          "_cp},
      {10, 14, " Das Programm wurde mit größter Sorgfalt erstellt und"_cp},
      {11, 14, " anschließend intensiv geprüft und getestet!         "_cp},
      {12, 14, " Fehler sind damit unwahrscheinlich, können aber je- "_cp},
      {13, 14, " doch nicht völlig ausgeschlossen werden.            "_cp},
      {18, 21, " Deshalb wird darauf hingewiesen, daß weder eine Ga- "_cp},
      {19, 21, " rantie noch irgendeine Haftung für Folgen, die auf  "_cp},
      {20, 21, " den Gebrauch dieses Programmes zurückgehen, über-   "_cp},
      {21, 21, " nommen werden kann!                                 "_cp},
  };
  SetColours(c, colours::Text);
  for (const auto& line : kLines) WriteAt(c, line.row, line.column, line.text);
  WaitForKey(c);
}

void DrawMainScreen(Machine& m) {
  SetColours(m.console, colours::Text);
  m.console.ClearScreen();
  DrawDoubleFrame(m.console, m.system.Today(), 1, 1, 78, 20);
}

Next RunMainMenu(Machine& m) {
  static const std::vector<std::string> kItems = {
      " BUCHEN             ", " KONTENBEARBEITUNG  ", " DRUCKEN            ", " STATISTIK          ",
      " ABSCHLUSSARBEITEN  ", " VERWALTUNG         ", " PROGRAMM BEENDEN   "};
  // The choice is the item's position counted from 1, so the order of kItems, the tests for 7 and
  // 5 and the order of kPlaces must change together.
  const int choice = RunMenuBar(m.console, kItems, 6, 3, kEscapeIgnored);
  if (choice == 7) {
    SetColours(m.console, colours::Text);
    m.console.ClearScreen();
    return Next::Exit;
  }
  ClearMenuColumn(m.console);
  if (choice == 5) {
    m.system.RunProgram(ProgramName::Closing);
    return Next::HandOverToClosing;  // the closing program could not be started
  }
  // Indexed by choice - 1, so choice 6 takes the last entry, AdminMenu. Choice 5 has already
  // returned; its entry keeps the later one in position.
  static constexpr Next kPlaces[] = {Next::BookingMenu, Next::AccountMenu,       Next::PrintMenu,
                                     Next::StatisticsMenu, Next::HandOverToClosing, Next::AdminMenu};
  return kPlaces[choice - 1];
}

Next Dispatch(Machine& m, Next place) {
  switch (place) {
    case Next::MainMenu: return RunMainMenu(m);
    case Next::BookingMenu: return RunBookingMenu(m);
    case Next::AccountMenu: return RunAccountMenu(m);
    case Next::PrintMenu: return PrintMenu(m);
    case Next::StatisticsMenu: return StatisticsMenu(m);
    case Next::AdminMenu: return AdminMenu(m);
    case Next::TextsMenu: return TextsMenu(m);
    case Next::ExportMenu: return ExportMenu(m);
    case Next::YearChartPrintMenu: return YearlyPrintMenu(m, YearlyPrintTarget::Chart);
    case Next::YearTablePrintMenu: return YearlyPrintMenu(m, YearlyPrintTarget::Table);
    // These two steps bypass kWritingPlaces and so its read-only check. ChangeVatRates serves both
    // this step and the VatRates menu item.
    case Next::NewStartCompanyData: return EditCompanyData(m, Next::NewStartVatRates);
    case Next::NewStartVatRates: return ChangeVatRates(m);
    case Next::HandOverToClosing:
    case Next::Exit: return place;
    default: break;
  }
  // Places that fall through the switch are looked up here. One found in neither the switch nor
  // the table leads back to the main menu.
  for (const WritingPlace& writing : kWritingPlaces)
    if (writing.place == place) return RunWritingPlace(m, writing);
  return Next::MainMenu;
}

ProgramEnd RunMainProgram(Machine& m) {
  SetColours(m.console, colours::Screen);
  m.console.ClearScreen();
  ShowTitleScreens(m);
  DrawMainScreen(m);
  // Must follow DrawMainScreen, which clears the screen and would wipe the line.
  if (const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(m.data)) ShowReadOnlyLine(m.console, *readOnly);
  Next place = Next::MainMenu;
  while (place != Next::Exit && place != Next::HandOverToClosing) place = Dispatch(m, place);
  m.console.Flush();
  return place == Next::Exit ? ProgramEnd::Exit : ProgramEnd::HandOver;
}

}  // namespace talkas

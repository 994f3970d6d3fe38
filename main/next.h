// Where the main program goes after a dialog: every dialog returns the next place instead of calling the
// menus, and one loop dispatches, so the stack stays flat however long the working day.
#pragma once

namespace talkas {

enum class Next {
  MainMenu,
  BookingMenu,
  AccountMenu,
  PrintMenu,
  StatisticsMenu,
  AdminMenu,
  TextsMenu,
  ExportMenu,  // VERWALTUNG, DATENEXPORT
  YearChartPrintMenu,  // DRUCKEN, GRAFIKEN
  YearTablePrintMenu,  // DRUCKEN, STATISTIKEN
  // The dialogs that write data files, dispatched like the menus so that a year archive refuses them
  // in one place (main_program.cpp).
  EnterBooking,
  ChangeBooking,
  CashDeposit,
  CashCount,  // writes the change log only, which an archive keeps as closed too
  CreateAccount,
  AddText,
  ChangeText,
  VatRates,
  NewStart,
  CompanyData,
  // The steps after a new start has written the new books: the company data, then the VAT rates. They
  // follow without the read-only refusal, as the new start itself has just written the folder.
  NewStartCompanyData,
  NewStartVatRates,
  HandOverToClosing,  // "ABSCHLUSSARBEITEN" after the hand-over: the closing program runs in place of this one
  Exit,               // "PROGRAMM BEENDEN"
};

}  // namespace talkas

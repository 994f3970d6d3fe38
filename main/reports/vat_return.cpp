#include "main/reports/vat_return.h"

#include <optional>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/readers.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "screen/kit.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

using MonthStatusList = std::array<MonthStatusRecord, 12>;

using report::FromColumn;
using report::Printed;

enum class VatPeriodKind { Month, Quarter };

// Every month of the period closed by the month closing.
bool AllMonthsClosed(const MonthStatusList& months, int first, int last) {
  for (int month = first; month <= last; ++month)
    if (!months[static_cast<std::size_t>(month - 1)].IsClosed()) return false;
  return true;
}

void RefuseOpenMonths(Console& c) {
  c.Beep();
  WriteAt(c, 7, 32, colours::Text, "Es sind noch nicht alle Monate  ");
  WriteAt(c, 8, 32, "abgeschlossen.");
  WriteAt(c, 9, 32, "Bitte Taste drücken."_cp);
  WaitForKey(c);
  ClearWorkArea(c);
}

void PrintAddressBlock(report::Lines& out, const CompanyRecord& company) {
  auto field = [&](CompanyRecord::Field f) { out.Line(FromColumn(10, Printed(company[f], 20))); };
  out.Empty(5);
  out.Line(FromColumn(10, "Steuernummer:  " + Printed(company[CompanyRecord::TaxNumber], 20)));
  out.Empty(2);
  out.Line(FromColumn(10, "Finanzamt"));
  field(CompanyRecord::TaxOffice);
  field(CompanyRecord::TaxOfficeStreet);
  out.Empty();
  field(CompanyRecord::TaxOfficePostcodeTown);
  out.Empty(2);
  field(CompanyRecord::Name1);
  field(CompanyRecord::Name2);
  field(CompanyRecord::Branch);
  field(CompanyRecord::Street);
  out.Empty();
  field(CompanyRecord::PostcodeTown);
  out.Empty();
  out.Line(FromColumn(10, "Telefon: " + Printed(company[CompanyRecord::Phone], 20)));
  out.Empty(3);
}

// The month closing sorts the income by the rates of rate numbers 1 and 2 into the second and third
// amounts of FIN.DAT and keeps those rates in MONAT.DAT; the lines are labelled with the rates of the
// period's last month.
void PrintFigures(report::Lines& out, const VatReturnRecord& t, VatRate firstRate, VatRate secondRate) {
  out.Line(FormatTemplate("         Umsätze ohne Vorsteuer: ###,###.## DM"_cp, {t.taxFreeTurnover}));
  out.Line(FormatTemplate("         Umsätze mit ##.# %    : ###,###.## DM"_cp, {firstRate, t.turnover1}));
  out.Line(FormatTemplate("         Umsätze mit ##.# %    : ###,###.## DM"_cp, {secondRate, t.turnover2}));
  out.Line(FormatTemplate("         Umsätze sonstiger Satz: ###,###.## DM"_cp, {t.turnoverOther}));
  out.Empty();
  out.Line(FormatTemplate("         Umsatzsteuer ##.# %   : ###,###.## DM", {firstRate, t.vat1}));
  out.Line(FormatTemplate("         Umsatzsteuer ##.# %   : ###,###.## DM", {secondRate, t.vat2}));
  out.Line(FormatTemplate("         Umsatzsteuer sonst.   : ###,###.## DM", {t.vatOther}));
  out.Empty();
  out.Line(FormatTemplate("         Vorsteuerabzug        : ###,###.## DM", {t.inputVat}));
  out.Empty(2);
}

// The rates a closed month's figures were sorted by; a month closed before they were kept, by today's.
RateClasses SortedRatesOf(const MonthStatusList& months, int month, const RateClasses& today) {
  return months[static_cast<std::size_t>(month - 1)].SortedRates().value_or(today);
}

// Each month's amounts go to the line of the rate they were taxed at; those of a rate that neither line
// names go to "sonstiger Satz", so that every total stays the sum of the months.
VatReturnRecord SumOfMonths(const MonthStatusList& months, const VatReturns& returns, int first, int last,
                            const RateClasses& lines, const RateClasses& today) {
  VatReturnRecord t;
  auto place = [&](VatRate rate, Money turnover, Money vat) {
    if (rate == lines.first) {
      t.turnover1 += turnover;
      t.vat1 += vat;
    } else if (rate == lines.second) {
      t.turnover2 += turnover;
      t.vat2 += vat;
    } else {
      t.turnoverOther += turnover;
      t.vatOther += vat;
    }
  };
  for (int month = first; month <= last; ++month) {
    const VatReturnRecord& r = returns.months[static_cast<std::size_t>(month - 1)];
    const RateClasses sorted = SortedRatesOf(months, month, today);
    t.taxFreeTurnover += r.taxFreeTurnover;
    place(sorted.first, r.turnover1, r.vat1);
    place(sorted.second, r.turnover2, r.vat2);
    t.turnoverOther += r.turnoverOther;
    t.vatOther += r.vatOther;
    t.inputVat += r.inputVat;
  }
  return t;
}

}  // namespace

Next VatReturn(Machine& m) {
  Console& c = m.console;
  // Every file the return is made of is read before the period is asked for.
  const std::optional<RunBooks> books = ReadRunBooks(m);
  if (!books) return Next::MainMenu;
  const BooksView view(m.data);
  const Read<MonthStatusList> months = view.MonthStatuses();
  const Read<VatRates> rates = months ? view.VatRates() : Read<VatRates>(VatRates{});
  const Read<VatReturns> returns = rates ? view.VatReturns() : Read<VatReturns>(VatReturns{});
  for (const FileError* error : {&months.Error(), &rates.Error(), &returns.Error()}) {
    if (*error) return RefuseReport(m, *error);
  }
  int first = 0, last = 0;
  for (;;) {
    static const std::vector<std::string> kPeriods = {" ANMELDUNG MONAT    ", " ANMELDUNG 1/4 JAHR ",
                                                      std::string(" ZURÜCK ZUM MENUE   "_cp)};
    const int item = RunMenuBar(c, kPeriods, 6, 3, kMenuEscaped);
    if (item == kMenuEscaped) return ReturnToPrintMenu(m);
    if (item == 3) return ReturnToMainMenu(m);
    const VatPeriodKind kind = item == 1 ? VatPeriodKind::Month : VatPeriodKind::Quarter;
    Escapable<ChosenMonth> chosen;
    for (;;) {
      chosen = SelectBookingMonth(m);
      if (!chosen) return chosen.escaped ? Next::PrintMenu : Next::MainMenu;
      if (kind == VatPeriodKind::Month || chosen->month.month <= 10) break;
      c.Beep();  // a quarter needs three months of the same year
    }
    first = chosen->month.month;
    last = kind == VatPeriodKind::Month ? first : first + 2;
    if (AllMonthsClosed(*months, first, last)) break;
    RefuseOpenMonths(c);
  }
  ClearWorkArea(c);
  if (!ConfirmPrintStart(m, 10, 5)) return Next::MainMenu;

  report::Lines out(m.printer);
  PrintAddressBlock(out, books->company);
  const RateClasses today{rates->rates[1].Rate(), rates->rates[2].Rate()};
  const RateClasses lines = SortedRatesOf(*months, last, today);
  PrintFigures(out, SumOfMonths(*months, *returns, first, last, lines, today), lines.first, lines.second);
  return FinishPrintRun(m, "VORSTEUERANMELDUNG",
                        {last > first ? "VORSTEUERANMELDUNG 1/4 JAHR" : "VORSTEUERANMELDUNG MONAT",
                         MonthPeriod(books->admin, first, last)});
}

}  // namespace talkas

#include "main/reports/account_overview.h"

#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

using report::FromColumn;

constexpr std::string_view kIncomeHeading = " E I N N A H M E N                 BRUTTO            NETTO";
constexpr std::string_view kExpenseHeading = " A U S G A B E N                   BRUTTO            NETTO";

// From column 10 the name and " - ", from column 33 the gross total and the net amount in it.
std::string AccountLine(const AccountRecord& a) {
  const Money gross = a.total;
  const Money net = SplitVat(gross, ParseRateText(a.rateText)).net;
  return FromColumn(10, report::Printed(a.name, 20) + " - " +
                            FormatTemplate("###,###.## DM  -  ###,###.## DM", {gross, net}));
}

}  // namespace

Next AccountOverview(Machine& m) {
  ClearWorkArea(m.console);
  // The run's only question is the printer's: what it prints is read right after it, before a line.
  if (!ConfirmPrintStart(m, 10, 4)) return Next::MainMenu;
  const std::optional<RunBooks> books = ReadRunBooks(m);
  if (!books) return Next::MainMenu;
  const CompanyRecord& company = books->company;
  const Accounts accounts = LoadAccounts(m.data);
  if (accounts.error) return RefuseReport(m, accounts.error);

  report::Lines out(m.printer);
  out.Line(report::Rule());
  out.Line(FromColumn(10, report::CompanyFields(company, {CompanyRecord::Name1, CompanyRecord::Name2, CompanyRecord::Branch})));
  out.Line(FromColumn(10, report::CompanyFields(company, {CompanyRecord::Street, CompanyRecord::PostcodeTown})));
  out.Line(report::Rule());
  out.Empty();

  // An account of neither type is listed in both sections.
  out.Empty();
  out.Line(kIncomeHeading);
  out.Empty();
  for (const AccountRecord& a : accounts.accounts)
    if (!a.IsExpense()) out.Line(AccountLine(a));
  out.Empty(3);
  out.Line(kExpenseHeading);
  out.Empty();
  for (const AccountRecord& a : accounts.accounts)
    if (!a.IsIncome()) out.Line(AccountLine(a));
  return FinishPrintRun(m, "KONTENUEBERSICHT", {std::string("KONTENÜBERSICHT"_cp), YearPeriod(books->admin)});
}

}  // namespace talkas

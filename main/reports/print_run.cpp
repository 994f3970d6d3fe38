#include "main/reports/print_run.h"

#include <algorithm>
#include <string>

#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/books_view.h"
#include "datafiles/change_log.h"
#include "datafiles/text_files.h"
#include "main/reports/report_lines.h"
#include "screen/kit.h"
#include "platform/text.h"

namespace talkas {

namespace {

// The message box of a report that did not reach the printer; a long reason runs on to a second row,
// broken between words where it can be.
void ShowReportFailure(Console& c, std::string_view headline, std::string_view reason, bool printing = true) {
  constexpr std::size_t kWidth = 56;
  SetColours(c, colours::Failure);
  DrawFrame(c, 9, 10, 58, 5);
  WriteAt(c, 10, 12, headline);
  std::size_t cut = std::min(reason.size(), kWidth);
  if (reason.size() > kWidth)
    if (const std::size_t blank = reason.rfind(' ', kWidth); blank != std::string_view::npos && blank > 0) cut = blank;
  WriteAt(c, 11, 12, reason.substr(0, cut));
  std::string_view rest = reason.substr(cut);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty()) WriteAt(c, 12, 12, rest.substr(0, kWidth));
  if (printing) WriteAt(c, 13, 12, "Es wurde nichts gedruckt.");
  WriteAt(c, 14, 12, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
}

std::string MonthName(int month) { return Trimmed(MonthMenuItems()[static_cast<std::size_t>(month - 1)], " "); }

Next EndRun(Machine& m, PrintRunInfo run) {
  if (FileError error = m.printer.EndRun(std::move(run))) {
    ShowReportFailure(m.console, "FEHLER BEIM DRUCKEN!", error.message);
  } else if (const std::string& where = m.printer.Delivered(); !where.empty()) {
    // Without a word the user could not tell a run that went out from one that did not.
    Console& c = m.console;
    SetColours(c, colours::Text);
    DrawFrame(c, 10, 10, 58, 2);
    WriteAt(c, 11, 12, where.substr(0, 56));
    WriteAt(c, 12, 12, "Bitte Taste drücken ..."_cp);
    WaitForKey(c);
  }
  return ReturnToMainMenu(m);
}

}  // namespace

std::string TitleOfItem(std::string_view item) { return Trimmed(item); }

std::string YearPeriod(const AdminRecord& admin) { return admin.FourDigitYear(); }

std::string MonthPeriod(const AdminRecord& admin, int month, int lastMonth) {
  std::string period = MonthName(month);
  if (lastMonth > month) period += " BIS " + MonthName(lastMonth);
  return period + " " + YearPeriod(admin);
}

std::optional<RunBooks> ReadRunBooks(Machine& m) {
  const BooksView books(m.data);
  const Read<AdminRecord> admin = books.Admin();
  const Read<CompanyRecord> company = admin ? books.Company() : Read<CompanyRecord>(CompanyRecord{});
  if (!admin || !company) {
    RefuseReport(m, !admin ? admin.Error() : company.Error());
    return std::nullopt;
  }
  return RunBooks{*admin, *company};
}

bool ConfirmPrintStart(Machine& m, int top, int innerHeight) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, top, 24, 36, innerHeight);
  WriteAt(c, top + 1, 30, colours::KeyOnGrey, "   A C H T U N G ! ! !");
  WriteAt(c, top + 2, 26, colours::Label, "Bitte schalten Sie den Drucker ein");
  WriteAt(c, top + 3, 26, "und sorgen Sie für genug Papier!"_cp);
  if (AskYesNo(c, top + 4, 26, "Druck beginnen   (J)a  (N)ein ?", 44)) return true;
  ReturnToMainMenu(m);
  return false;
}

Next ReturnToMainMenu(Machine& m) {
  ClearWorkArea(m.console);
  return Next::MainMenu;
}

Next ReturnToPrintMenu(Machine& m) {
  ClearWorkArea(m.console);
  return Next::PrintMenu;
}

Next FinishPrintRun(Machine& m, std::string_view reportName, const ReportHeading& heading) {
  // The reports' head names the company: a run without it (FIRMA.DAT planted as a FIFO, a link, a
  // folder) would go out as if the file were empty.
  const Read<CompanyRecord> company = BooksView(m.data).Company();
  if (!company) return RefuseReport(m, company.Error());
  // The change log's head at the foot: the paper anchors the log, so a later log that no longer reaches
  // this entry and seal is found. The last page of a PDF names it in its foot as well.
  PrintRunInfo run;
  run.reportName = std::string(reportName);
  run.chainHead = ChangeLogHeadText(ReadChangeLogHead(m.data));
  report::Lines out(m.printer);
  out.Empty();
  out.Line(run.chainHead);
  for (CompanyRecord::Field field : {CompanyRecord::Name1, CompanyRecord::Name2})
    if (const std::string name = Trimmed(report::Printed((*company)[field], 20)); !name.empty())
      run.company += (run.company.empty() ? "" : " ") + name;
  run.title = heading.title.empty() ? run.reportName : heading.title;
  run.period = heading.period;
  return EndRun(m, std::move(run));
}

Next EndPrintRun(Machine& m, std::string_view reportName) {
  PrintRunInfo run;
  run.reportName = std::string(reportName);
  run.title = run.reportName;
  return EndRun(m, std::move(run));
}

void ShowViewReadFailure(Console& c, const FileError& error) {
  ShowReportFailure(c, "FEHLER BEIM LESEN DER DATEN!", error.message, false);
}

Next RefuseReport(Machine& m, const FileError& error) {
  m.printer.DiscardRun();
  ShowReportFailure(m.console, "FEHLER BEIM LESEN DER DATEN!", error.message);
  return ReturnToMainMenu(m);
}

}  // namespace talkas

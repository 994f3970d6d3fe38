#include "main/reports/print_run.h"

#include <string>

#include "datafiles/change_log.h"
#include "main/reports/report_lines.h"
#include "screen/kit.h"

namespace talkas {

namespace {

// The message box of a report that did not reach the printer; a long reason runs on to a second row.
void ShowReportFailure(Console& c, std::string_view headline, std::string_view reason, bool printing = true) {
  constexpr std::size_t kWidth = 56;
  c.SetColours(15, 4);
  DrawFrame(c, 9, 10, 58, 5);
  WriteAt(c, 10, 12, headline);
  WriteAt(c, 11, 12, reason.substr(0, kWidth));
  if (reason.size() > kWidth) WriteAt(c, 12, 12, reason.substr(kWidth, kWidth));
  if (printing) WriteAt(c, 13, 12, "Es wurde nichts gedruckt.");
  WriteAt(c, 14, 12, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
}

}  // namespace

bool ConfirmPrintStart(Machine& m, int top, int innerHeight) {
  Console& c = m.console;
  c.SetColours(7, 0);
  DrawFrame(c, top, 24, 36, innerHeight);
  WriteAt(c, top + 1, 30, 20, 7, "   A C H T U N G ! ! !");
  WriteAt(c, top + 2, 26, 3, 0, "Bitte schalten Sie den Drucker ein");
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

Next FinishPrintRun(Machine& m, std::string_view reportName) {
  // The change log's head at the foot: the paper anchors the log, so a later log that no longer reaches
  // this entry and seal is found.
  report::Lines out(m.printer);
  out.Empty();
  out.Line(ChangeLogHeadText(ReadChangeLogHead(m.data)));
  return EndPrintRun(m, reportName);
}

Next EndPrintRun(Machine& m, std::string_view reportName) {
  if (FileError error = m.printer.EndRun(reportName)) {
    ShowReportFailure(m.console, "FEHLER BEIM DRUCKEN!", error.message);
  } else if (const std::string& where = m.printer.Delivered(); !where.empty()) {
    // Without a word the user could not tell a run that went out from one that did not.
    Console& c = m.console;
    c.SetColours(7, 0);
    DrawFrame(c, 10, 10, 58, 2);
    WriteAt(c, 11, 12, where.substr(0, 56));
    WriteAt(c, 12, 12, "Bitte Taste drücken ..."_cp);
    WaitForKey(c);
  }
  return ReturnToMainMenu(m);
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

/*
 * Runs the menus that choose a yearly series and shows or prints it as a table of numbers. For the
 * screen, StatisticsMenu asks for series and view, loads the series and hands it to the table or
 * the chart. For paper, YearlyPrintMenu picks the series, and SeriesToPrint settles read failures
 * and the confirmation before YearTablePrint writes its first line. The screen side leaves through
 * ReturnFromStatistics, which blanks the rows used.
 */
#include "main/statistics/statistics_menu.h"

#include "main/dialog_texts.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "main/statistics/year_chart.h"
#include "main/statistics/year_series.h"
#include "platform/cp437.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

using texts::kAmountTemplate;

}  // namespace

Next StatisticsMenu(Machine& m) {
  Console& c = m.console;
  static constexpr SeriesKind kKinds[] = {SeriesKind::Income, SeriesKind::Expenses, SeriesKind::CashBalance};
  // Esc gives 4 here, the number of the last item, so both lead to the main menu. The second menu
  // needs a value of its own for Esc, which goes back to this one.
  const int kind = RunMenuBar(c, YearSeriesMenuItems(), 6, 3, 4);
  if (kind == 4) return ReturnFromStatistics(m);
  static const std::vector<std::string> kViews = {" ZAHLENDARSTELLUNG  ", " BALKENDIAGRAMM     ",
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int view = RunMenuBar(c, kViews, 6, 50, kMenuEscaped);
  if (view == kMenuEscaped) {
    // Called for its blanking alone; its main menu result is dropped.
    ReturnFromStatistics(m);
    return Next::StatisticsMenu;
  }
  if (view == 3) return ReturnFromStatistics(m);
  ClearWorkArea(c);
  const YearSeries series = LoadCurrentYearSeries(m.data, kKinds[kind - 1], MonthLabels::Full);
  if (series.error) {
    ShowViewReadFailure(c, series.error);
    return ReturnFromStatistics(m);
  }
  return view == 1 ? YearTableScreen(m, series) : YearChartScreen(m, series);
}

Next YearTableScreen(Machine& m, const YearSeries& series) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 5, 15, 50, 15);
  WriteAt(c, 6, 24, colours::Label, series.title);
  WriteAt(c, 8, 18, "Monat");
  WriteAt(c, 8, 57, "Betrag");
  for (int i = 1; i <= 12; ++i) {
    WriteAt(c, 8 + i, 25, series.labels[static_cast<std::size_t>(i - 1)]);
    WriteAt(c, 8 + i, 40, FormatTemplate(kAmountTemplate, {series.values[static_cast<std::size_t>(i - 1)]}));
  }
  WriteAt(c, 21, 29, " BITTE TASTE DRÜCKEN ... "_cp);
  WaitForKey(c);
  return ReturnFromStatistics(m);
}

std::optional<YearSeries> SeriesToPrint(Machine& m, SeriesKind kind, Next& refused) {
  // Stands for the refusals that do not set it: books that cannot be read and a print the user
  // declines. A series that cannot be read puts the answer of RefuseReport here.
  refused = Next::MainMenu;
  // Read before the printer is asked for: a refusal comes before the question.
  if (!ReadRunBooks(m)) return std::nullopt;
  YearSeries series = LoadCurrentYearSeries(m.data, kind, MonthLabels::Short);
  if (series.error) {
    refused = RefuseReport(m, series.error);
    return std::nullopt;
  }
  if (!ConfirmPrintStart(m, 15, 4)) return std::nullopt;
  return series;
}

Next YearTablePrint(Machine& m, SeriesKind kind) {
  Next refused = Next::MainMenu;
  const std::optional<YearSeries> toPrint = SeriesToPrint(m, kind, refused);
  if (!toPrint) return refused;
  const YearSeries& series = *toPrint;
  using report::FromColumn;
  report::Lines out(m.printer);
  // A title of 35 characters gives rules of 37, so the box runs from column 10 to column 46.
  const int w = static_cast<int>(series.title.size());
  const std::string rule = FromColumn(10, report::Repeat('=', w + 2));
  const std::string side = FromColumn(10, "=" + report::Blanks(w) + "=");
  for (const std::string& line : {rule, side, FromColumn(10, "=" + series.title + "="), side, rule}) out.Line(line);
  out.Empty();
  for (std::size_t i = 0; i < 12; ++i) {
    std::string line = FromColumn(10, series.labels[i] + "  ");
    // A label that reaches beyond column 19 leaves its amount to column 20 of the next line.
    if (line.size() > 19) {
      out.Line(line);
      line.clear();
    }
    // Nine blanks, a three-letter label and two blanks make 14 characters; filled to 19, they put
    // the amount at column 20.
    line.resize(19, ' ');
    out.Line(line + FormatTemplate(kAmountTemplate, {series.values[i]}));
  }
  out.Empty();
  // The kind itself is the index, so the values of SeriesKind must run from 0 in the order of the
  // menu items.
  const std::string& item = YearSeriesMenuItems()[static_cast<std::size_t>(kind)];
  return FinishPrintRun(m, "STATISTIK", {"STATISTIK " + TitleOfItem(item), series.period});
}

Next ReturnFromStatistics(Machine& m) {
  SetColours(m.console, colours::WorkArea);
  ClearArea(m.console, 5, 17, 3, 76);
  return Next::MainMenu;
}

Next YearlyPrintMenu(Machine& m, YearlyPrintTarget target) {
  static constexpr SeriesKind kKinds[] = {SeriesKind::Income, SeriesKind::Expenses, SeriesKind::CashBalance};
  const int item = RunMenuBar(m.console, YearSeriesMenuItems(), 6, 3, kMenuEscaped);
  // Esc steps back to the print menu, while the last item goes to the main menu.
  if (item == kMenuEscaped) return ReturnToPrintMenu(m);
  if (item == 4) return ReturnToMainMenu(m);
  // The menu stays standing above the confirmation box.
  const SeriesKind kind = kKinds[item - 1];
  return target == YearlyPrintTarget::Chart ? YearChartPrint(m, kind) : YearTablePrint(m, kind);
}

}  // namespace talkas

#include "main/statistics/year_chart.h"

#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "main/statistics/statistics_menu.h"
#include "main/statistics/year_series.h"
#include "screen/kit.h"

namespace talkas {

namespace {

// Code page 437: light shade, vertical line, lower-left corner, horizontal line, arrows up and right.
constexpr char kShade = '\xb0', kVertical = '\xb3', kCorner = '\xc0', kHorizontal = '\xc4';
constexpr char kArrowUp = '\x18', kArrowRight = '\x1a';
constexpr int kScreenBar = 50, kPaperBar = 60;

// The bars' full length: L, or less where a bar and its value text would run past the room the line has
// from the bar's first column on (the frame on the screen, the line width on paper), so that the value
// text of every value the series files can hold stays inside and the bars keep their proportions.
int FittingLength(const YearSeries& series, int length, int room) {
  for (; length > 0; --length) {
    bool fits = true;
    for (const Money value : series.values)
      fits &= BarLength(value, series.maximum, length) + static_cast<int>(BarValueText(value).size()) <= room;
    if (fits) break;
  }
  return length;
}

std::string Bar(Money value, Money maximum, int length) {
  return report::Repeat(kShade, BarLength(value, maximum, length)) + BarValueText(value);
}

std::string Axis(int length) {
  return std::string(1, kCorner) + report::Repeat(kHorizontal, length) + kArrowRight + " Betrag";
}

}  // namespace

Next YearChartScreen(Machine& m, const YearSeries& series) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 5, 5, 70, 15);
  WriteAt(c, 6, 7, "Monat");
  WriteAt(c, 6, 24, series.title);
  WriteAt(c, 7, 11, std::string(1, kArrowUp));
  for (int row = 8; row <= 20; ++row) WriteAt(c, row, 11, std::string(1, kVertical));
  WriteAt(c, 20, 11, Axis(56));
  for (std::size_t i = 0; i < 12; ++i) WriteAt(c, 8 + static_cast<int>(i), 7, series.labels[i].substr(0, 3));
  // Green for January, then cyan, red, ... up to light magenta for December.
  const int bar = FittingLength(series, kScreenBar, 75 - 12 + 1);  // columns 12 to 75, inside the frame
  for (std::size_t i = 0; i < 12; ++i)
    WriteAt(c, 8 + static_cast<int>(i), 12, static_cast<int>(i) + 2, 0, Bar(series.values[i], series.maximum, bar));
  WaitForKey(c);
  return ReturnFromStatistics(m);
}

Next YearChartPrint(Machine& m, SeriesKind kind) {
  Next refused = Next::MainMenu;
  const std::optional<YearSeries> toPrint = SeriesToPrint(m, kind, refused);
  if (!toPrint) return refused;
  const YearSeries& series = *toPrint;
  using report::FromColumn;
  report::Lines out(m.printer);
  const std::string vertical = FromColumn(10, std::string(1, kVertical));
  out.Empty(5);
  out.Line(FromColumn(25, series.title));
  out.Empty();
  out.Line(FromColumn(8, "Monat"));
  out.Empty();
  // Bytes 24 and 26 stay in the stream as the arrows of code page 437.
  out.Line(FromColumn(10, std::string(1, kArrowUp)));
  const int bar = FittingLength(series, kPaperBar, report::kLineWidth - 11 + 1);  // columns 11 to 80
  for (std::size_t i = 0; i < 12; ++i) {
    out.Line(vertical);
    out.Line(FromColumn(5, series.labels[i] + "  " + kVertical + Bar(series.values[i], series.maximum, bar)));
  }
  out.Line(vertical);
  out.Line(FromColumn(10, Axis(kPaperBar)));
  const std::string& item = YearSeriesMenuItems()[static_cast<std::size_t>(kind)];
  return FinishPrintRun(m, "GRAFIK", {"GRAFIK " + TitleOfItem(item), series.period});
}

}  // namespace talkas

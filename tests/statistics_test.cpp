// The yearly series on the screen and on paper: tables and bar charts from fixtures of the series files
// the month closing writes (JEIN92.DAT, JAUS92.DAT, JKAS92.DAT for the booking year 92).
#include <gtest/gtest.h>

#include "datafiles/closing_files.h"
#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "main/statistics/statistics_menu.h"
#include "main/statistics/year_chart.h"
#include "support/booking_fixture.h"

namespace talkas::test {
namespace {

const std::string CRLF = "\r\n";
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + CRLF;
  return out;
}

// A series file: one 13-character number text per month, as many months as given.
std::string SeriesBytes(std::initializer_list<const char*> months) {
  // A full year is 12 * 13 = 156 bytes. With fewer months the file ends early, and the tests rely
  // on months beyond its end counting as 0.
  std::string out;
  for (const char* m : months) out += Field(m, 13);
  return out;
}

// 100 DM in January up to 1200 DM in December.
void WriteRisingIncome(TestMachine& t) {
  BookingFixture().WriteTo(t);
  t.WriteFile("JEIN92.DAT", SeriesBytes({" 100", " 200", " 300", " 400", " 500", " 600", " 700", " 800", " 900",
                                         " 1000", " 1100", " 1200"}));
}

// These are UTF-8, as the console returns its text. The paper tests pass them through Cp, which
// turns the Ä into a single code page byte.
const char* const kShortLabels[] = {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};

TEST(YearChartScreen, BarsOfFiftyAtTheMaximumTheAxisAndTwelveColours) {
  TestMachine t;
  WriteRisingIncome(t);
  t.console.Press(keys::Return);  // EINNAHMEN IM JAHR
  t.console.Press({keys::Down, keys::Return});  // BALKENDIAGRAMM
  // The chart waits for a key and none is left, so the run stops with the drawing still on the
  // screen for the checks.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { StatisticsMenu(t); }));
  auto& c = t.console;
  EXPECT_EQ(c.Line(5, 5, 1), "┌");
  EXPECT_EQ(c.Line(21, 76, 1), "┘");
  EXPECT_EQ(c.Line(6, 7, 5), "Monat");
  EXPECT_EQ(c.Line(6, 24, 35), " EINNAHMEN IM JAHR 92  PRO MONAT   ");
  EXPECT_EQ(c.Line(7, 11, 1), "↑");
  for (int row = 8; row <= 19; ++row) EXPECT_EQ(c.Line(row, 11, 1), "│") << row;
  std::string axis = "└";
  for (int i = 0; i < 56; ++i) axis += "─";
  // The corner in column 11 and the 56 dashes reach column 67; arrow and label end in column 75,
  // just before the frame's right border in 76.
  EXPECT_EQ(c.Line(20, 11, 65), axis + "→ Betrag");
  EXPECT_EQ(c.At(20, 11).fg, 7);
  // floor(i * 100 * 50 / 1200): June, half the maximum, gets 25; December the full 50.
  const int lengths[] = {4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 45, 50};
  for (int i = 1; i <= 12; ++i) {
    const int row = 7 + i, len = lengths[i - 1];
    EXPECT_EQ(c.Line(row, 7, 3), kShortLabels[i - 1]) << i;
    std::string bar;
    for (int k = 0; k < len; ++k) bar += "░";
    const std::string value = "  " + std::to_string(i * 100) + " DM";  // a blank, the number text, " DM"
    // The bar is counted by len because each ░ is several bytes long; value is plain ASCII, so its
    // size is its width. The extra column shows that nothing follows the text: January takes 4 + 8
    // + 1 = 13 columns.
    EXPECT_EQ(c.Line(row, 12, len + static_cast<int>(value.size()) + 1), bar + value + " ") << i;
    EXPECT_EQ(c.At(row, 12).fg, i + 1) << i;  // green for January ... light magenta for December
    EXPECT_EQ(c.At(row, 12).bg, 0) << i;
    EXPECT_EQ(c.At(row, 12 + len + 1).fg, i + 1) << i;  // the value in the bar's colour
  }
}

// The largest amount a series file holds, in December: its value text stays inside the frame on the
// screen and inside the 80 columns on paper, whole, and the bars keep their order.
TEST(YearChart, TheValueTextOfTheLargestValueStaysInsideItsFrame) {
  const std::string largest = FormatNumberText(LargestAmountFor(kYearSeriesRecordLength));
  // The chart shows whole DM, so the pfennig are divided away before the text is made. The blank
  // in front separates it from the bar.
  const std::string value = " " + FormatNumberText(LargestAmountFor(kYearSeriesRecordLength).InPfennig() / 100) + " DM";
  auto write = [&](TestMachine& t) {
    BookingFixture().WriteTo(t);
    // The negative text fills its 13 characters to the last, which gives a long value that starts
    // right at the axis because it has no bar.
    t.WriteFile("JEIN92.DAT", SeriesBytes({" 500", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0",
                                           "-999999999999", largest.c_str()}));
  };
  TestMachine t;
  write(t);
  t.console.Press(keys::Return);
  t.console.Press({keys::Down, keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { StatisticsMenu(t); }));
  for (int row = 6; row <= 20; ++row) EXPECT_EQ(t.console.Line(row, 76, 1), "│") << row;
  // 64 columns from column 12 run up to column 75, the last one inside the frame, so a text found
  // whole in here did not reach the border.
  const std::string december = t.console.Line(19, 12, 64);
  EXPECT_TRUE(december.starts_with("░")) << december;
  EXPECT_NE(december.find("░" + value), std::string::npos) << december;
  EXPECT_EQ(t.console.Line(18, 12, 17), " -999999999999 DM");

  TestMachine u;
  write(u);
  u.console.Press("j");
  YearChartPrint(u, SeriesKind::Income);
  ASSERT_EQ(u.printed.runs.size(), 1u);
  const std::string& bytes = u.printed.runs[0].bytes;
  // Each line is measured without its line break. In the printer's code page one byte is one
  // column, so a byte count is enough.
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 80u) << bytes.substr(start, end - start);
  EXPECT_NE(bytes.find("\xb0" + value + "\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("    DEZ  \xb3\xb0"), std::string::npos);
}

TEST(YearChartScreen, AKeyEndsItAndClearsRowsFiveToTwentyOne) {
  TestMachine t;
  WriteRisingIncome(t);
  t.console.Press(keys::Return);
  // The x answers the chart's wait, so the menu returns by itself and RunUntilKeysRunOut is not
  // needed.
  t.console.Press({keys::Down, keys::Return, "x"});
  EXPECT_EQ(StatisticsMenu(t), Next::MainMenu);
  for (int row = 5; row <= 21; ++row) {
    EXPECT_EQ(t.console.Line(row, 3, 76), B(76)) << row;
    EXPECT_EQ(t.console.At(row, 40).bg, 1) << row;
  }
}

TEST(YearChartPrint, TheWholeChartOnPaperWithBarsOfSixty) {
  TestMachine t;
  WriteRisingIncome(t);
  t.console.Press("j");
  EXPECT_EQ(YearChartPrint(t, SeriesKind::Income), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  std::string expected = Lines({"", "", "", "", "", B(24) + " EINNAHMEN IM JAHR 92  PRO MONAT   ", "", B(7) + "Monat",
                                "", B(9) + "\x18"});
  for (int i = 1; i <= 12; ++i) {
    expected += B(9) + "\xb3" + CRLF;
    // Four blanks, three letters and two blanks put the axis in column 10, under that of the line
    // before. With 60 for the maximum of 1200, a bar is i * 100 * 60 / 1200 = 5 * i long: 5 for
    // January, 60 for December.
    expected += B(4) + Cp(kShortLabels[i - 1]) + "  \xb3" + std::string(static_cast<std::size_t>(5 * i), '\xb0') + "  " +
                std::to_string(i * 100) + " DM" + CRLF;
  }
  expected += Lines({B(9) + "\xb3", B(9) + "\xc0" + std::string(60, '\xc4') + "\x1a Betrag"});
  EXPECT_EQ(t.printed.runs[0].bytes, expected + RunFoot(t));
}

TEST(YearChartPrint, EdgeValuesOfTheBars) {
  // The largest month below 1 DM still gets the full bar and shows 0 DM; 0 and negative values get no
  // bar; the value is the whole DM rounded down.
  TestMachine t;
  BookingFixture().WriteTo(t);
  // April is half of January's .99, which makes its bar .495 * 60 / .99 = 30.
  t.WriteFile("JAUS92.DAT", SeriesBytes({" .99", "-5.5", " 0", " .495"}));
  t.console.Press("j");
  YearChartPrint(t, SeriesKind::Expenses);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  const std::string& bytes = t.printed.runs[0].bytes;
  EXPECT_NE(bytes.find(B(24) + "  AUSGABEN IM JAHR 92  PRO MONAT   " + CRLF), std::string::npos);
  const std::string jan = "    JAN  \xb3" + std::string(60, '\xb0') + "  0 DM" + CRLF;
  // -5.5 rounded down is -6, not -5. The minus takes the place of the number text's leading blank,
  // so one blank stands before it where the other lines have two.
  const std::string feb = "    FEB  \xb3 -6 DM" + CRLF;
  const std::string mar = "    M\x8eR  \xb3  0 DM" + CRLF;
  const std::string apr = "    APR  \xb3" + std::string(30, '\xb0') + "  0 DM" + CRLF;
  const std::string dec = "    DEZ  \xb3  0 DM" + CRLF;  // beyond the end of the file
  for (const auto& line : {jan, feb, mar, apr, dec}) EXPECT_NE(bytes.find(line), std::string::npos) << line;

  // Every value 0 or less: the maximum stays 0 and no bar is drawn.
  TestMachine u;
  BookingFixture().WriteTo(u);
  // A bar's length is a share of the maximum, and a maximum of 0 cannot serve as the divisor. The
  // values must still be printed.
  u.WriteFile("JKAS92.DAT", SeriesBytes({"-100", " 0"}));
  u.console.Press("j");
  YearChartPrint(u, SeriesKind::CashBalance);
  ASSERT_EQ(u.printed.runs.size(), 1u);
  EXPECT_EQ(u.printed.runs[0].bytes.find('\xb0'), std::string::npos);
  EXPECT_NE(u.printed.runs[0].bytes.find("    JAN  \xb3 -100 DM\r\n"), std::string::npos);
}

TEST(YearTableScreen, MonthsNotClosedShowZeroAndTheTitleHoldsTheYearAsStored) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  t.WriteFile("JKAS92.DAT", SeriesBytes({" 1234.5", " 999.99", "-85.3"}));  // January to March closed
  t.console.Press(keys::Down, 2);
  t.console.Press({keys::Return, keys::Return});  // KASSENSTAND IM JAHR, ZAHLENDARSTELLUNG
  EXPECT_TRUE(RunUntilKeysRunOut([&] { StatisticsMenu(t); }));
  auto& c = t.console;
  EXPECT_EQ(c.Line(5, 15, 1), "┌");
  EXPECT_EQ(c.Line(21, 66, 1), "┘");
  EXPECT_EQ(c.Line(6, 24, 35), " KASSENSTAND IM JAHR 92  PRO MONAT ");
  EXPECT_EQ(c.At(6, 24).fg, 3);
  EXPECT_EQ(c.Line(8, 18, 5), "Monat");
  EXPECT_EQ(c.Line(8, 57, 6), "Betrag");
  const char* names[] = {"JANUAR", "FEBRUAR", "MÄRZ", "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMBER",
                         "OKTOBER", "NOVEMBER", "DEZEMBER"};
  const char* values[] = {"    1,234.50 DM", "      999.99 DM", "      -85.30 DM"};
  for (int i = 1; i <= 12; ++i) {
    // The width is taken after Cp, where Ä is one byte: MÄRZ is four columns on the screen but
    // five bytes in UTF-8.
    EXPECT_EQ(c.Line(8 + i, 25, static_cast<int>(std::string(Cp(names[i - 1])).size())), names[i - 1]);
    EXPECT_EQ(c.Line(8 + i, 40, 15), i <= 3 ? values[i - 1] : "        0.00 DM") << i;
  }
  // The prompt is written over the frame's bottom border, which lies on the same row 21.
  EXPECT_EQ(c.Line(21, 29, 25), " BITTE TASTE DRÜCKEN ... ");
}

TEST(YearTablePrint, BoxedTitleAndShortLabelsWithTheAmountFromColumnTwenty) {
  TestMachine t;
  WriteRisingIncome(t);
  t.console.Press("j");
  EXPECT_EQ(YearTablePrint(t, SeriesKind::Income), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  // The 37 signs cover the 35 columns of the title and one border on each side; the side line
  // reaches the same width with 35 blanks.
  const std::string rule = B(9) + std::string(37, '=');
  const std::string side = B(9) + "=" + B(35) + "=";
  std::string expected =
      Lines({rule, side, B(9) + "= EINNAHMEN IM JAHR 92  PRO MONAT   =", side, rule, ""});
  const char* amounts[] = {"      100.00 DM", "      200.00 DM", "      300.00 DM", "      400.00 DM",
                           "      500.00 DM", "      600.00 DM", "      700.00 DM", "      800.00 DM",
                           "      900.00 DM", "    1,000.00 DM", "    1,100.00 DM", "    1,200.00 DM"};
  // 9 blanks, 3 letters and 7 blanks make 19 columns, so the amount starts in column 20.
  for (int i = 0; i < 12; ++i) expected += B(9) + Cp(kShortLabels[i]) + B(7) + amounts[i] + CRLF;
  expected += CRLF;
  EXPECT_EQ(t.printed.runs[0].bytes, expected + RunFoot(t));
}

TEST(YearlyPrintMenu, TheMenuStaysAboveTheBoxAndCancellingPrintsNothing) {
  TestMachine t;
  WriteRisingIncome(t);
  t.console.Press({keys::Down, keys::Return});  // AUSGABEN IM JAHR
  // No key is left to answer the question before printing, so the run stops there with the menu
  // and the warning box visible together.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { YearlyPrintMenu(t, YearlyPrintTarget::Table); }));
  EXPECT_EQ(t.console.Line(8, 4, 20), " AUSGABEN IM JAHR   ");
  EXPECT_EQ(t.console.Line(16, 30, 22), "   A C H T U N G ! ! !");

  // A fresh machine is used because the first was left in the middle of its dialogue. Here n
  // declines, which must leave no print run and remove the menu.
  TestMachine u;
  WriteRisingIncome(u);
  u.console.Press({keys::Return, "n"});
  EXPECT_EQ(YearlyPrintMenu(u, YearlyPrintTarget::Chart), Next::MainMenu);
  EXPECT_TRUE(u.printed.runs.empty());
  EXPECT_EQ(u.console.Line(7, 4, 20), B(20));
}

// Up from the first item wraps to the last, the way back. The test writes no data files, so
// leaving must not depend on them.
TEST(StatisticsMenu, BackInTheSecondMenuGoesToTheMainMenu) {
  TestMachine t;
  t.console.Press(keys::Return);
  t.console.Press({keys::Up, keys::Return});
  EXPECT_EQ(StatisticsMenu(t), Next::MainMenu);
  for (int row = 5; row <= 21; ++row) EXPECT_EQ(t.console.Line(row, 3, 76), B(76)) << row;
}

}  // namespace
}  // namespace talkas::test

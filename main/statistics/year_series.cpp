
/*
 * Builds a yearly series of twelve monthly amounts with title, labels and maximum, and turns
 * single amounts into bar lengths and value texts. The booking year is read from the admin record
 * first, because both the title and the lookup of the amounts need its year field. A failed read
 * comes back in the series' error field, which has to be checked before the values are used.
 */
#include "main/statistics/year_series.h"

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/reports/report_lines.h"
#include "platform/cp437.h"

namespace talkas {

namespace {

constexpr std::array<std::string_view, 12> kFullNames = {
    "JANUAR", "FEBRUAR", "MÄRZ"_cp, "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMBER", "OKTOBER", "NOVEMBER",
    "DEZEMBER"};

}  // namespace

const std::vector<std::string>& YearSeriesMenuItems() {
  static const std::vector<std::string> kItems = {" EINNAHMEN IM JAHR  ", " AUSGABEN IM JAHR   ",
                                                  " KASSENSTAND IM JAHR", std::string(" ZURÜCK ZUM MENUE   "_cp)};
  return kItems;
}

std::string YearSeriesTitle(SeriesKind kind, std::string_view yearField) {
  const std::string year = report::Printed(yearField, 3);
  switch (kind) {
    case SeriesKind::Income: return " EINNAHMEN IM JAHR " + year + " PRO MONAT   ";
    case SeriesKind::Expenses: return "  AUSGABEN IM JAHR " + year + " PRO MONAT   ";
    case SeriesKind::CashBalance: return " KASSENSTAND IM JAHR " + year + " PRO MONAT ";
  }
  return {};
}

YearSeries LoadCurrentYearSeries(const DataDirectory& dir, SeriesKind kind, MonthLabels labels) {
  YearSeries series;
  const BooksView books(dir);
  const Read<AdminRecord> admin = books.Admin();
  if (!admin) {
    // Only the error is set on this path; title, period and labels stay empty.
    series.error = admin.Error();
    return series;
  }
  const std::string& yearField = admin->bookingYear;
  series.period = admin->FourDigitYear();
  series.title = YearSeriesTitle(kind, yearField);
  const YearSeriesAmounts amounts = LoadYearSeriesAmounts(dir, kind, yearField);
  // An error here does not end the function: title and labels are still filled in.
  series.error = amounts.error;
  for (std::size_t i = 0; i < 12; ++i) {
    series.values[i] = amounts.amounts[i];
    if (series.values[i] > series.maximum) series.maximum = series.values[i];
    // Cutting after three bytes is cutting after three letters, because the names are held in code
    // page 437, where the umlaut of March is one byte.
    series.labels[i] = std::string(labels == MonthLabels::Full ? kFullNames[i] : kFullNames[i].substr(0, 3));
  }
  return series;
}

int BarLength(Money value, Money maximum, int length) {
  if (value <= Money() || maximum <= Money()) return 0;
  // Exact: the month holding the maximum comes out at the full length, every other month below it.
  __extension__ typedef __int128 Wide;
  // Multiplying before dividing keeps the fraction until the end, and the wide type keeps the
  // product from overflowing. With 250 DM, a maximum of 1000 DM and length 50 this is 25000 * 50 /
  // 100000 = 12.
  return static_cast<int>(Wide{value.InPfennig()} * length / maximum.InPfennig());
}

std::string BarValueText(Money value) {
  const std::int64_t pfennig = value.InPfennig();
  // Integer division cuts towards zero, so a negative remainder takes off one more: -150 pfennig
  // gives -1 and then -2, while -200 stays -2.
  const std::int64_t wholeDm = pfennig / 100 - (pfennig % 100 < 0 ? 1 : 0);  // rounded down
  return " " + FormatNumberText(wholeDm) + " DM";
}

}  // namespace talkas

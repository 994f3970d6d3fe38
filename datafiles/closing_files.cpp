#include "datafiles/closing_files.h"

#include "datafiles/fields.h"

namespace talkas {

VatReturnRecord VatReturnRecord::Decode(std::string_view record) {
  FieldReader r(record);
  VatReturnRecord v;
  for (Money* f : {&v.taxFreeTurnover, &v.turnover1, &v.turnover2, &v.turnoverOther, &v.vat1, &v.vat2,
                   &v.vatOther, &v.inputVat})
    *f = r.Amount(13);
  return v;
}

std::string VatReturnRecord::Encode() const {
  FieldWriter w;
  for (Money f : {taxFreeTurnover, turnover1, turnover2, turnoverOther, vat1, vat2, vatOther, inputVat})
    w.Amount(f, 13);
  return w.Bytes();
}

bool VatReturnRecord::Fits() const {
  for (Money f : {taxFreeTurnover, turnover1, turnover2, turnoverOther, vat1, vat2, vatOther, inputVat})
    if (!AmountFits(f, 13)) return false;
  return true;
}

OpeningBalanceRecord OpeningBalanceRecord::Decode(std::string_view record) {
  return {FieldReader(record).Amount(kOpeningBalanceRecordLength)};
}

std::string OpeningBalanceRecord::Encode() const { return NumberField(openingBalance, kOpeningBalanceRecordLength); }

Money YearSeriesFile::Decode(std::string_view record) { return FieldReader(record).Amount(kYearSeriesRecordLength); }

std::string YearSeriesFile::Encode(Money amount) { return NumberField(amount, kYearSeriesRecordLength); }

std::string YearSeriesFileName(SeriesKind series, std::string_view bookingYear) {
  std::string name = series == SeriesKind::Income ? "JEIN" : series == SeriesKind::Expenses ? "JAUS" : "JKAS";
  for (char ch : bookingYear)
    if (ch != ' ' && ch != '\0') name += ch;
  return name + ".DAT";
}

}  // namespace talkas

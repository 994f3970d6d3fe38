#include "datafiles/closing_files.h"

#include "datafiles/fields.h"

namespace talkas {

VatReturnRecord VatReturnRecord::Decode(std::string_view record) {
  FieldReader r(record);
  VatReturnRecord v;
  for (float* f : {&v.taxFreeTurnover, &v.turnover15, &v.turnover7, &v.turnoverOther, &v.vat15, &v.vat7,
                   &v.vatOther, &v.inputVat})
    *f = r.Number(13);
  return v;
}

std::string VatReturnRecord::Encode() const {
  FieldWriter w;
  for (float f : {taxFreeTurnover, turnover15, turnover7, turnoverOther, vat15, vat7, vatOther, inputVat})
    w.Number(f, 13);
  return w.Bytes();
}

OpeningBalanceRecord OpeningBalanceRecord::Decode(std::string_view record) {
  return {FieldReader(record).Number(kOpeningBalanceRecordLength)};
}

std::string OpeningBalanceRecord::Encode() const { return NumberField(openingBalance, kOpeningBalanceRecordLength); }

float YearSeriesFile::Decode(std::string_view record) { return FieldReader(record).Number(kYearSeriesRecordLength); }

std::string YearSeriesFile::Encode(float amount) { return NumberField(amount, kYearSeriesRecordLength); }

std::string YearSeriesFileName(SeriesKind series, std::string_view bookingYear) {
  std::string name = series == SeriesKind::Income ? "JEIN" : series == SeriesKind::Expenses ? "JAUS" : "JKAS";
  for (char ch : bookingYear)
    if (ch != ' ' && ch != '\0') name += ch;
  return name + ".DAT";
}

}  // namespace talkas

/*
 * Turns the month closing's figures into fixed-width record bytes and back, and builds the names
 * of the yearly series files. The eight VAT figures run through one ordered list of pointers that
 * decoding, encoding and the range check share; the single-amount records go through the typed
 * reader and writer. Nothing here opens a file: callers pass in and receive bytes.
 */
#include "datafiles/closing_files.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "datafiles/fields.h"
#include "datafiles/record_codec.h"

namespace talkas {

namespace {

using V = VatReturnFields;
using O = OpeningBalanceFields;
using S = YearIncomeFields;  // the three series alike

}  // namespace

namespace {

// The figures in the order of their fields.
template <typename Record>
auto Figures(Record& v) {
  // The pointers lead into v and are good only while it lives; a const record yields const
  // pointers. The order decides which field each figure is stored in.
  return std::array{&v.taxFreeTurnover, &v.turnover1, &v.turnover2, &v.turnoverOther,
                    &v.vat1,            &v.vat2,      &v.vatOther,  &v.inputVat};
}
// The loops below count fields by this list: with fewer fields they would index past the end, with
// more the surplus would be skipped.
static_assert(std::size(V::fields) == 8);
static_assert(std::ranges::all_of(V::fields, [](const FieldSpec& f) { return f.kind == FieldKind::Money; }));

}  // namespace

VatReturnRecord VatReturnRecord::Decode(std::string_view record) {
  constexpr RecordLayout layout = kLayoutOf<V>;
  VatReturnRecord v;
  std::size_t field = 0;
  for (Money* f : Figures(v)) *f = ParseNumberText(StoredBytes(record, layout.Place(field++)));
  return v;
}

std::string VatReturnRecord::Encode() const {
  constexpr RecordLayout layout = kLayoutOf<V>;
  std::string bytes;
  std::size_t field = 0;
  // NumberField pads to the full width, so the next figure starts at its place, and holds a figure
  // too large at the field's limit without reporting it.
  for (const Money* f : Figures(*this)) bytes += NumberField(*f, layout.fields[field++].width);
  return bytes;
}

// To be asked before Encode, which cannot fail. At width 8 the limit is 999999 pfennig either way,
// so 1000000 and -1000000 do not fit.
bool VatReturnRecord::Fits() const {
  std::size_t field = 0;
  for (const Money* f : Figures(*this))
    if (!AmountFits(*f, V::fields[field++].width)) return false;
  return true;
}

OpeningBalanceRecord OpeningBalanceRecord::Decode(std::string_view record) {
  return {RecordReader<O>(record).Amount<O::OpeningBalance>()};
}

std::string OpeningBalanceRecord::Encode() const {
  return RecordWriter<O>().Amount<O::OpeningBalance>(openingBalance).Bytes();
}

Money YearSeriesFile::Decode(std::string_view record) { return RecordReader<S>(record).Amount<S::Amount>(); }

std::string YearSeriesFile::Encode(Money amount) { return RecordWriter<S>().Amount<S::Amount>(amount).Bytes(); }

std::string YearSeriesFileName(SeriesKind series, std::string_view bookingYear) {
  std::string name(series == SeriesKind::Income     ? kYearIncomeTable.fileName
                   : series == SeriesKind::Expenses ? kYearExpensesTable.fileName
                                                    : kYearCashTable.fileName);
  // Zero bytes are what a year read beyond the end of a file consists of; such a year adds nothing
  // to the name.
  for (char ch : bookingYear)
    if (ch != ' ' && ch != '\0') name += ch;
  return name + ".DAT";
}

}  // namespace talkas

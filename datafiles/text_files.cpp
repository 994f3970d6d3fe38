/*
 * Converts the records of the text and company files to values and back, taking places and widths
 * from the record tables. The header and the texts go through RecordReader and RecordWriter, the
 * company record through a loop over its layout. Nothing is kept between calls.
 */
#include "datafiles/text_files.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "datafiles/record_codec.h"

namespace talkas {

namespace {

using TH = TextHeaderFields;
using T = TextFields;

}  // namespace

TextFileHeader TextFileHeader::Decode(std::string_view record) {
  TextFileHeader h;
  // Anything but a whole number of 0 or more comes back as -1.
  h.lastTextRecord = ParseCountText(RecordReader<TH>(record).View<TH::LastTextRecord>());
  return h;
}

std::string TextFileHeader::Encode() const {
  return RecordWriter<TH>().Stored<TH::LastTextRecord>(FormatNumberText(lastTextRecord)).Bytes();
}

std::string TextFileHeader::EncodeInitial() { return RecordWriter<TH>().Stored<TH::LastTextRecord>("2").Bytes(); }

TextRecord TextRecord::Decode(std::string_view record) { return {RecordReader<T>(record).Text<T::Text>()}; }

std::string TextRecord::Encode() const { return RecordWriter<T>().Text<T::Text>(text).Bytes(); }

// The company's fields are alike: read and written in a loop over the table.
static_assert(std::ranges::all_of(CompanyRecordFields::fields,
                                  [](const FieldSpec& f) { return f.kind == FieldKind::Text; }));

CompanyRecord CompanyRecord::Decode(std::string_view record) {
  constexpr RecordLayout layout = kLayoutOf<CompanyRecordFields>;
  CompanyRecord c;
  // The array index is also the table's field index: field 3 is read from byte 60, behind three
  // fields of 20.
  for (std::size_t f = 0; f < c.fields.size(); ++f) c.fields[f] = StoredBytes(record, layout.Place(f));
  return c;
}

std::string CompanyRecord::Encode() const {
  constexpr RecordLayout layout = kLayoutOf<CompanyRecordFields>;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(layout.Length()));
  // Each text is brought to exactly its field's width, or the fields behind it would shift.
  for (std::size_t f = 0; f < fields.size(); ++f) bytes += FitText(fields[f], layout.fields[f].width);
  return bytes;
}

}  // namespace talkas

// Reading and writing the fields of a record by their names in the record tables: each field is read
// from and written to the place its table gives, with the encoding of fields.h. A field is named at
// compile time, so its place is a constant and a field read as the wrong kind does not compile.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/record_tables.h"

namespace talkas {

// The bytes of a field in a record; fewer where a short record ends, which reads as the zero bytes
// beyond it would.
constexpr std::string_view FieldBytes(std::string_view record, FieldPlace place) {
  return place.at < record.size() ? record.substr(place.at, place.width) : std::string_view();
}

// All width bytes of a field as stored, zero bytes for those of a short record beyond its end.
inline std::string StoredBytes(std::string_view record, FieldPlace place) {
  std::string out(record.substr(std::min(place.at, record.size()), place.width));
  out.resize(place.width, '\0');
  return out;
}

template <typename Fields>
class RecordReader {
 public:
  explicit RecordReader(std::string_view record) : record_(record) {}
  explicit RecordReader(std::string&&) = delete;  // the record must outlive the reader

  // The field's bytes as a view, short where the record ends.
  template <int F>
  std::string_view View() const {
    return FieldBytes(record_, Place<F>());
  }
  // All width bytes as stored, zero bytes of a record beyond the end included, whatever the kind.
  template <int F>
  std::string Stored() const {
    return Padded(Place<F>());
  }
  // The bytes of the fields First .. Last together.
  template <int First, int Last>
  std::string StoredSpan() const {
    static_assert(First <= Last);
    return Padded({Place<First>().at, Place<Last>().end() - Place<First>().at});
  }
  template <int F>
  std::string Text() const {
    static_assert(KindOf<F>() == FieldKind::Text || KindOf<F>() == FieldKind::Rate ||
                  KindOf<F>() == FieldKind::Flag || KindOf<F>() == FieldKind::Reserved);
    return Stored<F>();
  }
  template <int F>
  Money Amount() const {
    static_assert(KindOf<F>() == FieldKind::Money);
    return ParseNumberText(Stored<F>());
  }
  // A whole number, rounded half away from zero.
  template <int F>
  std::int64_t Whole() const {
    static_assert(KindOf<F>() == FieldKind::Whole);
    return ParseWholeNumberText(Stored<F>());
  }
  // A header's count: -1 unless the text is a whole number of 0 or more.
  template <int F>
  std::int64_t Count() const {
    static_assert(KindOf<F>() == FieldKind::Count);
    return ParseCountText(Stored<F>());
  }
  template <int F>
  ReceiptNumber Receipt() const {
    static_assert(KindOf<F>() == FieldKind::Receipt);
    return ParseReceiptNumberText(Stored<F>());
  }

 private:
  template <int F>
  static constexpr FieldPlace Place() {
    return PlaceOf<Fields>(F);
  }
  template <int F>
  static constexpr FieldKind KindOf() {
    return Fields::fields[F].kind;
  }
  std::string Padded(FieldPlace place) const { return StoredBytes(record_, place); }
  std::string_view record_;
};

// Builds a record of the family: every field at its place, the record as long as its table says.
template <typename Fields>
class RecordWriter {
 public:
  RecordWriter() : bytes_(static_cast<std::size_t>(kLayoutOf<Fields>.Length()), ' ') {}

  template <int F>
  RecordWriter& Text(std::string_view text) {
    static_assert(KindOf<F>() == FieldKind::Text || KindOf<F>() == FieldKind::Rate ||
                  KindOf<F>() == FieldKind::Flag);
    return Stored<F>(text);
  }
  template <int F>
  RecordWriter& Amount(Money value) {
    static_assert(KindOf<F>() == FieldKind::Money);
    return Put(Place<F>(), NumberField(value, Width<F>()));
  }
  template <int F>
  RecordWriter& WholeNumber(std::int64_t value) {
    static_assert(KindOf<F>() == FieldKind::Whole || KindOf<F>() == FieldKind::Count);
    return Put(Place<F>(), WholeNumberField(value, Width<F>()));
  }
  template <int F>
  RecordWriter& Receipt(ReceiptNumber value) {
    static_assert(KindOf<F>() == FieldKind::Receipt);
    return Put(Place<F>(), NumberTextField(FormatNumberText(value), Width<F>()));
  }
  // Reserved bytes as they were read, zero bytes included.
  template <int F>
  RecordWriter& Raw(std::string_view bytes) {
    static_assert(KindOf<F>() == FieldKind::Reserved);
    std::string out(bytes.substr(0, Place<F>().width));
    out.resize(Place<F>().width, '\0');
    return Put(Place<F>(), out);
  }
  // A text into a field of any kind, blank-filled: a field written back as the text it was read, or a
  // fixed text such as the "0" of a new start. A zero byte ends a number text where the blank written
  // for it does not ("\0\0  150" reads as 0, "    150" as 150): an amount or a whole number whose
  // value the blanks would change is written as the value it was read as, so that writing a record
  // back never moves its figures.
  template <int F>
  RecordWriter& Stored(std::string_view text) {
    std::string fitted = FitText(text, Width<F>());
    const std::string_view read = text.substr(0, Place<F>().width);
    if constexpr (KindOf<F>() == FieldKind::Money) {
      if (const Money value = ParseNumberText(read); ParseNumberText(fitted) != value)
        fitted = NumberField(value, Width<F>());
    } else if constexpr (KindOf<F>() == FieldKind::Whole) {
      if (const std::int64_t value = ParseWholeNumberText(read); ParseWholeNumberText(fitted) != value)
        fitted = WholeNumberField(value, Width<F>());
    }
    return Put(Place<F>(), fitted);
  }
  // The fields First .. Last together, as one text.
  template <int First, int Last>
  RecordWriter& StoredSpan(std::string_view text) {
    static_assert(First <= Last);
    const FieldPlace span{Place<First>().at, Place<Last>().end() - Place<First>().at};
    return Put(span, FitText(text, static_cast<int>(span.width)));
  }

  const std::string& Bytes() const { return bytes_; }
  // The bytes of the fields up to Last alone (a write of part of a record).
  template <int Last>
  std::string BytesThrough() const {
    return bytes_.substr(0, Place<Last>().end());
  }

 private:
  template <int F>
  static constexpr FieldPlace Place() {
    return PlaceOf<Fields>(F);
  }
  template <int F>
  static constexpr int Width() {
    return Fields::fields[F].width;
  }
  template <int F>
  static constexpr FieldKind KindOf() {
    return Fields::fields[F].kind;
  }
  RecordWriter& Put(FieldPlace place, const std::string& field) {
    bytes_.replace(place.at, place.width, field);
    return *this;
  }
  std::string bytes_;
};

}  // namespace talkas

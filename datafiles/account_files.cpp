/*
 * Turns the raw records of KONTO.DAT and MWST.DAT into structs and back. The field lists H, A and
 * V give each field's place, so no offset is written here. Decode and Encode name the same fields,
 * and a change to one side needs the same change on the other.
 */
#include "datafiles/account_files.h"

#include "datafiles/fields.h"
#include "datafiles/record_codec.h"

namespace talkas {

namespace {

using H = AccountHeaderFields;
using A = AccountFields;
using V = VatRateFields;

}  // namespace

AccountFileHeader AccountFileHeader::Decode(std::string_view record) {
  const RecordReader<H> r(record);
  AccountFileHeader h;
  h.count = r.Count<H::Count>();
  h.reserved = r.Text<H::Reserved>();
  return h;
}

std::string AccountFileHeader::Encode() const {
  return RecordWriter<H>().WholeNumber<H::Count>(count).Raw<H::Reserved>(reserved).Bytes();
}

// Goes through Decode, so a record past the end gets the same field values as a stored one full of
// zero bytes.
AccountRecord AccountRecord::BeyondTheEnd() { return Decode(std::string(kAccountRecordLength, '\0')); }

AccountRecord AccountRecord::Decode(std::string_view record) {
  const RecordReader<A> r(record);
  AccountRecord a;
  a.name = r.Text<A::Name>();
  a.type = r.Text<A::Type>();
  a.rateText = r.Text<A::RateText>();
  a.total = r.Amount<A::Total>();
  a.rateCode = r.Text<A::RateCode>();
  return a;
}

std::string AccountRecord::Encode() const {
  return RecordWriter<A>()
      .Text<A::Name>(name)
      .Text<A::Type>(type)
      .Text<A::RateText>(rateText)
      .Amount<A::Total>(total)
      .Text<A::RateCode>(rateCode)
      .Bytes();
}

// Parsed anew from the text at each call; the month closing compares the result for exact equality
// when it sorts turnover.
VatRate VatRateRecord::Rate() const { return ParseRateText(rateText); }

VatRateRecord VatRateRecord::Decode(std::string_view record) {
  const RecordReader<V> r(record);
  VatRateRecord v;
  v.rateText = r.Text<V::RateText>();
  v.rateCode = r.Text<V::RateCode>();
  return v;
}

std::string VatRateRecord::Encode() const {
  return RecordWriter<V>().Text<V::RateText>(rateText).Text<V::RateCode>(rateCode).Bytes();
}

}  // namespace talkas

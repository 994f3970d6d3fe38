#include "datafiles/account_files.h"

#include "datafiles/fields.h"

namespace talkas {

AccountFileHeader AccountFileHeader::Decode(std::string_view record) {
  FieldReader r(record);
  AccountFileHeader h;
  h.count = r.Count(4);
  h.reserved = r.Text(45);
  return h;
}

std::string AccountFileHeader::Encode() const { return FieldWriter().WholeNumber(count, 4).Raw(reserved, 45).Bytes(); }

AccountRecord AccountRecord::BeyondTheEnd() { return Decode(std::string(kAccountRecordLength, '\0')); }

AccountRecord AccountRecord::Decode(std::string_view record) {
  FieldReader r(record);
  AccountRecord a;
  a.name = r.Text(20);
  a.type = r.Text(8);
  a.rateText = r.Text(5);
  a.total = r.Amount(13);
  a.rateCode = r.Text(3);
  return a;
}

std::string AccountRecord::Encode() const {
  return FieldWriter().Text(name, 20).Text(type, 8).Text(rateText, 5).Amount(total, 13).Text(rateCode, 3).Bytes();
}

VatRate VatRateRecord::Rate() const { return ParseRateText(rateText); }

VatRateRecord VatRateRecord::Decode(std::string_view record) {
  FieldReader r(record);
  VatRateRecord v;
  v.rateText = r.Text(5);
  v.rateCode = r.Text(3);
  return v;
}

std::string VatRateRecord::Encode() const { return FieldWriter().Text(rateText, 5).Text(rateCode, 3).Bytes(); }

}  // namespace talkas

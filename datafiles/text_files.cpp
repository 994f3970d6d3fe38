#include "datafiles/text_files.h"

#include "datafiles/fields.h"

namespace talkas {

TextFileHeader TextFileHeader::Decode(std::string_view record) {
  TextFileHeader h;
  h.lastTextRecord = ParseCountText(record);
  return h;
}

std::string TextFileHeader::Encode() const { return FitText(FormatNumberText(lastTextRecord), kTextRecordLength); }

std::string TextFileHeader::EncodeInitial() { return FitText("2", kTextRecordLength); }

TextRecord TextRecord::Decode(std::string_view record) { return {FieldReader(record).Text(kTextRecordLength)}; }

std::string TextRecord::Encode() const { return FitText(text, kTextRecordLength); }

CompanyRecord CompanyRecord::Decode(std::string_view record) {
  FieldReader r(record);
  CompanyRecord c;
  for (auto& f : c.fields) f = r.Text(20);
  return c;
}

std::string CompanyRecord::Encode() const {
  FieldWriter w;
  for (const auto& f : fields) w.Text(f, 20);
  return w.Bytes();
}

}  // namespace talkas

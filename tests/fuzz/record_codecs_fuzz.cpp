// Every record codec over arbitrary bytes (short, long, zero bytes, text in number fields, CP437 above
// 127): decoding never fails, encoding gives exactly the record length, and after one round (which
// blank-fills texts, writes numbers as number text and cuts a number too wide for its field) a record
// decoded from its own encoding encodes the same again.
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/closing_files.h"
#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "fuzz_check.h"

namespace {

template <typename Record>
void Codec(std::string_view bytes, std::size_t length, const char* name) {
  const std::string once = Record::Decode(bytes).Encode();
  talkas::fuzz::Check(once.size() == length, std::string(name) + " encodes " + std::to_string(once.size()) +
                                                 " bytes instead of " + std::to_string(length));
  const std::string twice = Record::Decode(once).Encode();
  const std::string thrice = Record::Decode(twice).Encode();
  talkas::fuzz::Check(thrice == twice, std::string(name) + " does not encode the same after decoding its own bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talkas;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Codec<BookingFileHeader>(bytes, kBookingRecordLength, "BookingFileHeader");
  Codec<BookingRecord>(bytes, kBookingRecordLength, "BookingRecord");
  Codec<AccountFileHeader>(bytes, kAccountRecordLength, "AccountFileHeader");
  Codec<AccountRecord>(bytes, kAccountRecordLength, "AccountRecord");
  Codec<VatRateRecord>(bytes, kVatRateRecordLength, "VatRateRecord");
  Codec<AdminRecord>(bytes, kAdminRecordLength, "AdminRecord");
  Codec<MonthStatusRecord>(bytes, kMonthStatusRecordLength, "MonthStatusRecord");
  Codec<TextFileHeader>(bytes, kTextRecordLength, "TextFileHeader");
  Codec<TextRecord>(bytes, kTextRecordLength, "TextRecord");
  Codec<CompanyRecord>(bytes, kCompanyRecordLength, "CompanyRecord");
  Codec<VatReturnRecord>(bytes, kVatReturnRecordLength, "VatReturnRecord");
  Codec<OpeningBalanceRecord>(bytes, kOpeningBalanceRecordLength, "OpeningBalanceRecord");
  const std::string series = YearSeriesFile::Encode(YearSeriesFile::Decode(bytes));
  talkas::fuzz::Check(series.size() == kYearSeriesRecordLength, "YearSeriesFile encodes the wrong length");
  talkas::fuzz::Check(YearSeriesFile::Encode(YearSeriesFile::Decode(series)) == series, "YearSeriesFile not stable");
  // The few fields of a booking a closing reads straight from the bytes: what the whole record says.
  const BookingRecord whole = BookingRecord::Decode(bytes);
  static BookingAmounts::RateTexts rates;  // kept from input to input, as over the records of a month
  for (const BookingAmounts& few : {BookingAmounts::Decode(bytes), BookingAmounts::Decode(bytes, rates)}) {
    talkas::fuzz::Check(few.accountTypeFirst == (whole.accountType.empty() ? '\0' : whole.accountType[0]) &&
                            few.rate == talkas::ParseRateText(whole.rateText) && few.gross == whole.gross &&
                            few.vat == whole.vat && few.net == whole.net && few.neutral == whole.Neutral(),
                        "BookingAmounts read other values than BookingRecord");
  }
  // The parts of VERW.DAT a booking and a deposit write.
  const AdminRecord admin = AdminRecord::Decode(bytes);
  talkas::fuzz::Check(admin.EncodeCounters().size() == 16, "AdminRecord counters not 16 bytes");
  talkas::fuzz::Check(AdminRecord::WithCashBalance(bytes, admin.cashBalance).size() == kAdminRecordLength,
                      "AdminRecord with a new cash balance of the wrong length");
  return 0;
}

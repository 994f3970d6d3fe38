#include "datafiles/booking_file.h"

#include "datafiles/fields.h"

namespace talkas {

BookingFileHeader BookingFileHeader::Decode(std::string_view record) {
  FieldReader r(record);
  BookingFileHeader h;
  h.count = r.Number(6);
  h.reserved = r.Text(123);
  return h;
}

std::string BookingFileHeader::Encode() const {
  return FieldWriter().WholeNumber(count, 6).Raw(reserved, 123).Bytes();
}

BookingRecord BookingRecord::Decode(std::string_view record) {
  FieldReader r(record);
  BookingRecord b;
  b.monthName = r.Text(10);
  b.receiptNumber = r.Number(6);
  b.receiptDate = r.Text(8);
  b.accountName = r.Text(20);
  b.accountRecord = r.Number(4);
  b.accountType = r.Text(8);
  b.rateText = r.Text(5);
  b.gross = r.Number(13);
  b.vat = r.Number(13);
  b.net = r.Number(13);
  b.comment = r.Text(20);
  b.bookingNumber = r.Number(6);
  b.rateCode = r.Text(3);
  return b;
}

std::string BookingRecord::Encode() const {
  return FieldWriter()
      .Text(monthName, 10)
      .WholeNumber(receiptNumber, 6)
      .Text(receiptDate, 8)
      .Text(accountName, 20)
      .WholeNumber(accountRecord, 4)  // the last of 999 accounts lies in record 1000
      .Text(accountType, 8)
      .Text(rateText, 5)
      .Number(gross, 13)
      .Number(vat, 13)
      .Number(net, 13)
      .Text(comment, 20)
      .WholeNumber(bookingNumber, 6)
      .Text(rateCode, 3)
      .Bytes();
}

}  // namespace talkas

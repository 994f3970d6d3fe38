// The amount of a booking, the VAT split, the cash rule and the writing of a new booking.
#include <charconv>
#include <cmath>
#include <string>

#include "datafiles/account_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/number_text.h"
#include "datafiles/record_count.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_steps.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The three lines of a refusal in the input box, over the question "Buchung O.K." of row 18.
void ShowRefusal(Console& c, std::string_view first, std::string_view second) {
  WriteAt(c, 17, 5, 4, 7, first);
  WriteAt(c, 18, 5, second);
  WriteAt(c, 19, 5, texts::kPressKey);
  WaitForKey(c);
}

}  // namespace

namespace {

// The amount a float stands for: its number text, the decimal the user typed. 1.07 DM is held as
// 1.0700000524...; taking the VAT from that binary value would store " 7.000005E-02" instead of " .07".
double DecimalValue(float amount) {
  const std::string text = FormatNumberText(amount);
  const char* first = text.data() + (text[0] == ' ' ? 1 : 0);
  double value = amount;
  std::from_chars(first, text.data() + text.size(), value);
  return value;
}

}  // namespace

VatSplit SplitVat(float gross, std::string_view rateText) {
  const float rate = ParseNumberText(rateText);
  // Rate 0 keeps the whole amount as net, also for amounts with fractions of a Pfennig.
  if (rate == 0) return {gross, 0};
  const double grossExact = DecimalValue(gross);
  // The unrounded net is held in single precision like every amount; the rounded net is kept exact
  // until the VAT has been taken from the gross: cut to single precision first, 10.00 DM at 7 % would
  // give a VAT of .6499996 instead of .65.
  const float unrounded = static_cast<float>(grossExact / (static_cast<double>(rate) + 100.0) * 100.0);
  const double net = std::floor(static_cast<double>(unrounded) * 100.0 + 0.5) / 100.0;
  VatSplit split;
  split.vat = static_cast<float>(grossExact - net);
  split.net = static_cast<float>(grossExact - DecimalValue(split.vat));
  return split;
}

BookingRecord BookingRecordOf(const BookingValues& values) {
  const AccountRecord& account = values.account;
  const VatSplit split = SplitVat(values.gross, account.rateText);
  BookingRecord booking;
  booking.monthName = values.month.monthName;
  booking.receiptNumber = values.receiptNumber;
  booking.receiptDate = values.receiptDate;
  booking.accountName = account.name;
  booking.accountRecord = static_cast<float>(values.accountRecordNumber);
  booking.accountType = account.type;
  booking.rateText = account.rateText;
  booking.gross = values.gross;
  booking.vat = split.vat;
  booking.net = split.net;
  booking.comment = values.comment;
  booking.bookingNumber = values.bookingNumber;
  booking.rateCode = account.rateCode;
  return booking;
}

void EnterAmount(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, 4, 7, "Betrag eingeben ->");
    WriteAt(c, 18, 5, ">         <");
    // Typed in Pfennig.
    const float amount = ParseNumberText(EditField(c, 18, 6, 9, DigitChars)) / 100;
    WriteAt(c, 18, 5, texts::Blanks(12));
    WriteAt(c, 18, 5, FormatTemplate(texts::kAmountTemplate, {amount}));
    if (!AskYesNo(c, 19, 5, texts::kInputOk, 20)) {
      WriteAt(c, 18, 7, texts::Blanks(16));
      WriteAt(c, 19, 5, texts::Blanks(26));
      continue;
    }
    values.gross = amount;
    WriteAt(c, 19, 56, 7, 0, FormatTemplate(texts::kAmountTemplate, {amount}));
    ClearInputBox(c);
    return;
  }
}

void RefuseNegativeCash(Machine& m) {
  ShowRefusal(m.console, "Kassenbestand darf nicht negativ", "werden. Buchung daher ungültig!"_cp);
}

void RefuseCashOverflow(Machine& m) {
  // Blank-filled to the width of the longest line above, so that no part of the question stays.
  ShowRefusal(m.console, "Kassenbestand wird zu groß.     "_cp, "Buchung daher ungültig!         "_cp);
}

AfterBooking CommitBooking(Machine& m, const BookingValues& values) {
  Console& c = m.console;
  if (!AskYesNo(c, 18, 5, "Buchung O.K.  (J)a  (N)ein", 20)) {
    ClearWorkArea(c);
    return AfterBooking::BookingMenu;
  }
  const AccountRecord& account = values.account;
  float cash = values.admin.cashBalance;
  if (account.IsIncome()) {
    cash = cash + values.gross;
  } else if (account.IsExpense()) {
    if (cash - values.gross < 0) {
      RefuseNegativeCash(m);
      ClearWorkArea(c);
      return AfterBooking::BookingMenu;
    }
    cash = cash - values.gross;
  }
  // The balance would lose digits in its ten places of VERW.DAT.
  if (!CashBalanceFits(cash)) {
    RefuseCashOverflow(m);
    ClearWorkArea(c);
    return AfterBooking::BookingMenu;
  }

  c.SetColours(7, 0);
  WriteAt(c, 11, 5, FormatTemplate(texts::kBookingNumberTemplate, {values.bookingNumber}));
  WriteAt(c, 13, 5, FormatTemplate(texts::kCashTemplate, {cash}));

  // VERW.DAT, KONTO.DAT, MONAT.DAT, booking file: the batch applies the files in this order.
  WriteBatch batch(m.data, m.system, "BUCHUNG");
  AdminRecord admin = values.admin;
  admin.lastBookingNumber = values.bookingNumber;
  admin.cashBalance = cash;
  batch.WriteBytes(kAdminFileName, 0, admin.EncodeCounters());

  AccountRecord booked = account;
  booked.total = AccountRecord::Decode(batch.ReadRecord(kAccountFileName, kAccountRecordLength,
                                                        values.accountRecordNumber))
                     .total +
                 values.gross;
  batch.WriteRecord(kAccountFileName, kAccountRecordLength, values.accountRecordNumber, booked.Encode());

  MonthStatusRecord status = LoadMonthStatus(batch, values.month.month);
  if (account.IsIncome()) status.movement = status.movement + values.gross;
  if (account.IsExpense()) status.movement = status.movement - values.gross;
  batch.WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, values.month.month, status.Encode());

  const std::string& file = values.month.bookingFileName;
  BookingFileHeader header = BookingFileHeader::Decode(batch.ReadRecord(file, kBookingRecordLength, 1));
  const int count = RecordsInUse(header.count, batch.RecordCount(file, kBookingRecordLength)) + 1;
  header.count = static_cast<float>(count);
  batch.WriteRecord(file, kBookingRecordLength, 1, header.Encode());
  batch.WriteRecord(file, kBookingRecordLength, count + 1, BookingRecordOf(values).Encode());

  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return AfterBooking::BookingMenu;
  }

  WriteAt(c, 17, 5, 4, 7, "Weitere Buchungen im selben");
  const bool another = AskYesNo(c, 18, 5, "Monat?  (J)a  (N)ein       ", 14);
  ClearWorkArea(c);
  return another ? AfterBooking::Another : AfterBooking::BookingMenu;
}

}  // namespace talkas

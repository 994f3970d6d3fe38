// The amount of a booking, the VAT split, the cash rule and the writing of a new booking.
#include <string>

#include "datafiles/account_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/books_view.h"
#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_commit.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The three lines of a refusal in the input box, over the question "Buchung O.K." of row 18.
void ShowRefusal(Console& c, std::string_view first, std::string_view second) {
  WriteAt(c, 17, 5, colours::Warning, first);
  WriteAt(c, 18, 5, second);
  WriteAt(c, 19, 5, texts::kPressKey);
  WaitForKey(c);
}

}  // namespace

BookingRecord BookingRecordOf(const BookingValues& values) {
  const AccountRecord& account = values.account;
  const VatSplit split = SplitVat(values.gross, ParseRateText(account.rateText));
  BookingRecord booking;
  booking.monthName = values.month.monthName;
  booking.receiptNumber = values.receiptNumber;
  booking.receiptDate = values.receiptDate;
  booking.accountName = account.name;
  booking.accountRecord = values.accountRecordNumber;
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

StepEnd EnterAmount(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, colours::Warning, "Betrag eingeben ->");
    WriteAt(c, 18, 5, ">         <");
    const std::optional<std::string> typed = EditField(c, 18, 6, 9, DigitChars);
    if (!typed) {
      ClearInputBox(c);
      return StepEnd::Left;
    }
    const Money amount = ParseTypedPfennig(*typed);
    WriteAt(c, 18, 5, texts::Blanks(12));
    WriteAt(c, 18, 5, FormatTemplate(texts::kAmountTemplate, {amount}));
    if (!AskYesNo(c, 19, 5, texts::kInputOk, 20)) {
      WriteAt(c, 18, 7, texts::Blanks(16));
      WriteAt(c, 19, 5, texts::Blanks(26));
      continue;
    }
    values.gross = amount;
    WriteAt(c, 19, 56, colours::Text, FormatTemplate(texts::kAmountTemplate, {amount}));
    ClearInputBox(c);
    return StepEnd::Done;
  }
}

void RefuseNegativeCash(Machine& m) {
  ShowRefusal(m.console, "Kassenbestand darf nicht negativ", "werden. Buchung daher ungültig!"_cp);
}

// Both name the limit of the field and are blank-filled to the width of the longest line above, so
// that no part of the question stays.
void RefuseCashOverflow(Machine& m) {
  ShowRefusal(m.console, "Kassenstand über 999,999.99 DM: "_cp, "Buchung daher ungültig!         "_cp);
}

void RefuseTotalOverflow(Machine& m) {
  ShowRefusal(m.console, "Summe über 999,999,999.99 DM:   "_cp, "Buchung daher ungültig!         "_cp);
}

AfterBooking CommitBooking(Machine& m, const BookingValues& values) {
  Console& c = m.console;
  if (!AskYesNo(c, 18, 5, "Buchung O.K.  (J)a  (N)ein", 20)) {
    ClearWorkArea(c);
    return AfterBooking::BookingMenu;
  }
  const AccountRecord& account = values.account;
  Money cash = values.admin.cashBalance;
  if (account.IsIncome()) {
    cash = cash + values.gross;
  } else if (account.IsExpense()) {
    if (cash - values.gross < Money()) {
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

  // VERW.DAT, KONTO.DAT, MONAT.DAT, booking file: the batch applies the files in this order.
  WriteBatch batch(m.data, m.system, "BUCHUNG");
  batch.NameBooking(static_cast<int>(values.bookingNumber));
  AdminRecord admin = values.admin;
  admin.lastBookingNumber = values.bookingNumber;
  admin.cashBalance = cash;
  batch.PutCounters(admin);

  AccountRecord booked = account;
  booked.total = batch.PendingAccount(values.accountRecordNumber).total + values.gross;
  batch.Put(values.accountRecordNumber, booked);

  const Read<MonthStatusRecord> stored = BooksView(batch).MonthStatus(values.month.month);
  if (!stored) {
    ShowReadFailure(c, stored.Error());
    return AfterBooking::BookingMenu;
  }
  MonthStatusRecord status = *stored;
  if (account.IsIncome()) status.movement = status.movement + values.gross;
  if (account.IsExpense()) status.movement = status.movement - values.gross;
  batch.Put(values.month.month, status);

  // The account total and the month's movement have thirteen places each; nothing is written yet.
  if (!AmountFits(booked.total, kAmountWidth) || !AmountFits(status.movement, kAmountWidth)) {
    RefuseTotalOverflow(m);
    ClearWorkArea(c);
    return AfterBooking::BookingMenu;
  }

  SetColours(c, colours::Text);
  WriteAt(c, 11, 5, FormatTemplate(texts::kBookingNumberTemplate, {values.bookingNumber}));
  WriteAt(c, 13, 5, FormatTemplate(texts::kCashTemplate, {cash}));

  batch.AppendBooking(values.month, BookingRecordOf(values));

  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return AfterBooking::BookingMenu;
  }

  WriteAt(c, 17, 5, colours::Warning, "Weitere Buchungen im selben");
  const bool another = AskYesNo(c, 18, 5, "Monat?  (J)a  (N)ein       ", 14);
  ClearWorkArea(c);
  return another ? AfterBooking::Another : AfterBooking::BookingMenu;
}

}  // namespace talkas

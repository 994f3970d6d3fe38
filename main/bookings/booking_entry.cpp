// The booking flow and the input steps of the booking screen up to the comment.
#include <algorithm>
#include <cmath>

#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_steps.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The number of records of a file with a count header that really hold data: the count as stored, but
// never past the end of the file (a damaged header must not lead the list into nothing).
int RecordsBehindHeader(float claimed, int recordsInFile) {
  const int held = std::max(0, recordsInFile - 1);
  if (!(claimed >= 1)) return 0;  // also catches a count that does not parse to a number
  if (claimed >= static_cast<float>(held)) return held;
  return static_cast<int>(claimed);
}

void ShowAccount(Console& c, const AccountRecord& account) {
  if (account.IsIncome())
    c.SetColours(2, 0);
  else
    c.SetColours(4, 7);
  WriteAt(c, 12, 31, account.name);
  WriteAt(c, 14, 31, account.type);
  WriteAt(c, 16, 31, account.rateText);
}

// The parts of a receipt date TTMMJJ; characters that are not there parse as 0.
float DatePart(std::string_view date, std::size_t from) {
  if (from >= date.size()) return 0;
  return ParseNumberText(date.substr(from, 2));
}

void RefuseBookingNumber(Console& c) {
  c.SetColours(7, 0);
  DrawFrame(c, 7, 22, 33, 4);
  WriteAt(c, 8, 24, 4, 7, "Buchungsnummer 999999 erreicht."_cp);
  WriteAt(c, 9, 24, "Keine weitere Buchung möglich!"_cp);
  WriteAt(c, 11, 24, texts::kPressKey);
  WaitForKey(c);
  ClearWorkArea(c);
}

}  // namespace

ReceiptDateCheck CheckReceiptDate(std::string_view date) {
  const float day = DatePart(date, 0);
  const float month = DatePart(date, 2);
  const float year = 1900 + DatePart(date, 4);
  if (day < 1 || day > 31 || month < 1 || month > 12) return ReceiptDateCheck::OutOfRange;
  const bool shortMonth = month == 4 || month == 6 || month == 9 || month == 11;
  const bool leapYear = std::floor(year / 4) == year / 4;
  if (shortMonth && day == 31) return ReceiptDateCheck::NoSuchDay;
  if (month == 2 && day > (leapYear ? 29 : 28)) return ReceiptDateCheck::NoSuchDay;
  return ReceiptDateCheck::Valid;
}

bool SelectAccount(Machine& m, BookingValues& values, AccountListUse use, const WriteBatch* pending) {
  Console& c = m.console;
  const WriteBatch onDisk(m.data);  // no writes of its own: reads the files as they are
  const WriteBatch& source = pending ? *pending : onDisk;
  const int accounts = RecordsBehindHeader(
      AccountFileHeader::Decode(source.ReadRecord(kAccountFileName, kAccountRecordLength, 1)).count,
      source.RecordCount(kAccountFileName, kAccountRecordLength));

  c.SetColours(7, 0);
  DrawFrame(c, 7, 22, 33, 11);
  if (accounts == 0 && use == AccountListUse::Choose) {
    WriteAt(c, 12, 24, 4, 7, "Noch keine Konten angelegt."_cp);
    WriteAt(c, 14, 24, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return false;
  }
  WriteAt(c, 8, 24, "BITTE KONTO AUSWÄHLEN."_cp);
  WriteAt(c, 10, 24, 4, 7, texts::ArrowHint());
  WriteAt(c, 18, 24, texts::kReturnHint);
  WriteAt(c, 12, 24, 7, 0, "Name:");
  WriteAt(c, 14, 24, "Art :");
  WriteAt(c, 16, 24, "MwSt.:");

  // With no account at all the view shows the empty record 2.
  const int last = std::max(2, accounts + 1);
  int record = 2;
  AccountRecord shown;
  for (bool chosen = false; !chosen;) {
    shown = AccountRecord::Decode(source.ReadRecord(kAccountFileName, kAccountRecordLength, record));
    ShowAccount(c, shown);
    for (;;) {
      const std::string key = c.WaitKey();
      if (key == keys::Up || key == keys::Down) {
        const int wanted = record + (key == keys::Up ? -1 : 1);
        if (wanted < 2 || wanted > last)
          c.Beep();
        else
          record = wanted;
        break;
      }
      if (key == keys::Return) {
        chosen = true;
        break;
      }
    }
  }
  values.accountRecordNumber = record;
  values.account = shown;
  ClearWorkArea(c);
  return true;
}

void DrawBookingScreen(Machine& m, const BookingValues& values) {
  Console& c = m.console;
  c.SetColours(7, 0);
  DrawFrame(c, 6, 3, 33, 7);
  DrawFrame(c, 6, 40, 37, 13);
  WriteAt(c, 7, 5, "BUCHUNGSMONAT : " + values.month.monthName);
  WriteAt(c, 9, 5, "BUCHUNGSTAG   : " + m.system.Today());
  WriteAt(c, 11, 5, FormatTemplate(texts::kBookingNumberTemplate, {values.bookingNumber}));
  WriteAt(c, 13, 5, FormatTemplate(texts::kCashTemplate, {values.admin.cashBalance}));
  WriteAt(c, 7, 42, "BELEGNUMMER : ");
  WriteAt(c, 9, 42, "BELEGDATUM  : ");
  WriteAt(c, 11, 42, "KONTO       : " + values.account.name);
  WriteAt(c, 13, 42, "KONTENART   : " + values.account.type);
  WriteAt(c, 15, 42, "MWST-SATZ   : " + values.account.rateText);
  WriteAt(c, 17, 42, "KOMMENTAR   : ");
  WriteAt(c, 19, 42, "BETRAG      : ");
  DrawFrame(c, 16, 3, 33, 3);
}

void EnterReceiptNumber(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, 4, 7, "Belegnummer (max. 6)");
    WriteAt(c, 18, 5, ">      <");
    const float number = ParseNumberText(EditField(c, 18, 6, 6, AllChars));
    // A text such as 1E-9 reads as a number whose text would not fit the six places of the record.
    if (!NumberFits(number, 6)) {
      c.Beep();
      continue;
    }
    if (!AskYesNo(c, 19, 5, texts::kInputOk, 20)) {
      WriteAt(c, 18, 5, texts::Blanks(14));
      WriteAt(c, 19, 5, texts::Blanks(26));
      continue;
    }
    values.receiptNumber = number;
    c.SetColours(7, 0);
    WriteAt(c, 7, 56, texts::Blanks(7));
    c.MoveCursor(7, 56);
    WriteNumber(c, number);
    ClearInputBox(c);
    return;
  }
}

void EnterReceiptDate(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, 4, 7, "Belegdatum  (TTMMJJ) ->");
    WriteAt(c, 18, 5, ">      <");
    const std::string date = EditField(c, 18, 6, 6, AllChars);
    const ReceiptDateCheck check = CheckReceiptDate(date);
    if (check == ReceiptDateCheck::OutOfRange) {
      c.Beep();
      continue;
    }
    if (check == ReceiptDateCheck::NoSuchDay) {
      c.Beep();
      WriteAt(c, 19, 4, 4, 7, " Ungültiges Datum! "_cp);
      WaitForKey(c);
      WriteAt(c, 19, 4, texts::Blanks(19));
      continue;
    }
    if (!AskYesNo(c, 19, 5, texts::kInputOk, 20)) {
      WriteAt(c, 17, 29, texts::Blanks(8));
      WriteAt(c, 19, 5, texts::Blanks(26));
      continue;
    }
    values.receiptDate = date;
    WriteAt(c, 9, 56, 7, 0, date);
    ClearInputBox(c);
    return;
  }
}

void EnterComment(Machine& m, BookingValues& values) {
  Console& c = m.console;
  // Position 1 is "NEUEINGABE", position p >= 2 the text in record p. A missing or empty TEXTE.DAT
  // leaves "NEUEINGABE" alone.
  const int lastPosition =
      1 + RecordsBehindHeader(TextFileHeader::Decode(ReadRecordOf(m.data, kTextFileName, kTextRecordLength, 1)).lastTextRecord - 1,
                              RecordCountOf(m.data, kTextFileName, kTextRecordLength));
  std::string comment;
  for (bool done = false; !done;) {
    WriteAt(c, 17, 5, 4, 7, texts::ArrowHint());
    WriteAt(c, 19, 5, texts::kReturnHint);
    int position = 1;
    std::string text;
    for (bool chosen = false; !chosen;) {
      text = position == 1 ? std::string("NEUEINGABE             ")
                           : TextRecord::Decode(ReadRecordOf(m.data, kTextFileName, kTextRecordLength, position)).text;
      WriteAt(c, 18, 5, 7, 0, text);
      for (;;) {
        const std::string key = c.WaitKey();
        if (key == keys::Up || key == keys::Down) {
          const int wanted = position + (key == keys::Up ? -1 : 1);
          if (wanted < 1 || wanted > lastPosition)
            c.Beep();
          else
            position = wanted;
          break;
        }
        if (key == keys::Return) {
          chosen = true;
          break;
        }
      }
    }
    if (position >= 2) {
      comment = text;
      break;
    }
    WriteAt(c, 17, 5, 4, 7, "Bitte Kommentar eingeben:       ");
    WriteAt(c, 18, 5, ">                    <       ");
    WriteAt(c, 19, 5, texts::Blanks(29));
    const std::string typed = EditField(c, 18, 6, 20, AllChars);
    if (AskYesNo(c, 19, 5, "Eingabe O.K.  (J)a  (N)ein   ", 20)) {
      comment = ToUpperText(typed);
      done = true;
    }
  }
  values.comment = comment;
  WriteAt(c, 17, 56, 7, 0, comment);
  ClearInputBox(c);
}

Next EnterBooking(Machine& m) {
  const auto month = SelectOpenBookingMonth(m);
  if (!month) return Next::MainMenu;
  for (;;) {
    BookingValues values;
    values.month = *month;
    values.admin = LoadAdminRecord(m.data);
    values.bookingNumber = values.admin.lastBookingNumber + 1;
    if (!NumberFits(values.bookingNumber, 6)) {
      RefuseBookingNumber(m.console);
      return Next::BookingMenu;
    }
    if (!SelectAccount(m, values)) return Next::BookingMenu;
    DrawBookingScreen(m, values);
    EnterReceiptNumber(m, values);
    EnterReceiptDate(m, values);
    EnterComment(m, values);
    EnterAmount(m, values);
    if (CommitBooking(m, values) != AfterBooking::Another) return Next::BookingMenu;
  }
}

}  // namespace talkas

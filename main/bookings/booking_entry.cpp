// The booking flow and the input steps of the booking screen up to the comment.

#include "datafiles/books_view.h"
#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/accounts/account_list.h"
#include "main/bookings/booking_commit.h"
#include "main/bookings/booking_entry.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The parts of a receipt date TTMMJJ in hundredths, exactly as typed ("1." is 1, "1.5" stays 1.5);
// characters that are not there parse as 0.
std::int64_t DatePart(std::string_view date, std::size_t from) {
  if (from >= date.size()) return 0;
  return ParseHundredths(date.substr(from, 2));
}

StepEnd LeaveStep(Console& c) {
  ClearInputBox(c);
  return StepEnd::Left;
}

}  // namespace

void RefuseBookingNumber(Console& c) {
  SetColours(c, colours::Text);
  DrawFrame(c, 7, 22, 33, 4);
  WriteAt(c, 8, 24, colours::Warning, "Buchungsnummer 999999 erreicht."_cp);
  WriteAt(c, 9, 24, "Keine weitere Buchung möglich!"_cp);
  WriteAt(c, 11, 24, texts::kPressKey);
  WaitForKey(c);
  ClearWorkArea(c);
}

ReceiptDateCheck CheckReceiptDate(std::string_view date) {
  constexpr std::int64_t kOne = 100;  // the parts are hundredths
  const std::int64_t day = DatePart(date, 0);
  const std::int64_t month = DatePart(date, 2);
  const std::int64_t year = 1900 * kOne + DatePart(date, 4);
  if (day < 1 * kOne || day > 31 * kOne || month < 1 * kOne || month > 12 * kOne) return ReceiptDateCheck::OutOfRange;
  const bool shortMonth = month == 4 * kOne || month == 6 * kOne || month == 9 * kOne || month == 11 * kOne;
  const bool leapYear = year % (4 * kOne) == 0;
  if (shortMonth && day == 31 * kOne) return ReceiptDateCheck::NoSuchDay;
  if (month == 2 * kOne && day > (leapYear ? 29 : 28) * kOne) return ReceiptDateCheck::NoSuchDay;
  return ReceiptDateCheck::Valid;
}

void DrawBookingScreen(Machine& m, const BookingValues& values) {
  Console& c = m.console;
  SetColours(c, colours::Text);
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

StepEnd EnterReceiptNumber(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, colours::Warning, "Belegnummer (max. 6)");
    WriteAt(c, 18, 5, ">      <");
    // The record keeps a number of six places: a letter or a sign typed here would be lost.
    const std::optional<std::string> typed = EditField(c, 18, 6, 6, WholeNumberChars);
    if (!typed) return LeaveStep(c);
    const ReceiptNumber number = ParseReceiptNumberText(*typed);
    if (!AskYesNo(c, 19, 5, texts::kInputOk, 20)) {
      WriteAt(c, 18, 5, texts::Blanks(14));
      WriteAt(c, 19, 5, texts::Blanks(26));
      continue;
    }
    values.receiptNumber = number;
    SetColours(c, colours::Text);
    WriteAt(c, 7, 56, texts::Blanks(7));
    c.MoveCursor(7, 56);
    WriteNumber(c, number);
    ClearInputBox(c);
    return StepEnd::Done;
  }
}

StepEnd EnterReceiptDate(Machine& m, BookingValues& values) {
  Console& c = m.console;
  for (;;) {
    WriteAt(c, 17, 5, colours::Warning, "Belegdatum  (TTMMJJ) ->");
    WriteAt(c, 18, 5, ">      <");
    const std::optional<std::string> typed = EditField(c, 18, 6, 6, AllChars);
    if (!typed) return LeaveStep(c);
    const std::string& date = *typed;
    const ReceiptDateCheck check = CheckReceiptDate(date);
    if (check == ReceiptDateCheck::OutOfRange) {
      c.Beep();
      continue;
    }
    if (check == ReceiptDateCheck::NoSuchDay) {
      c.Beep();
      WriteAt(c, 19, 4, colours::Warning, " Ungültiges Datum! "_cp);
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
    // A shorter date must not leave the tail of the one shown before (the change dialog's box).
    WriteAt(c, 9, 56, colours::Text, texts::Blanks(8));
    WriteAt(c, 9, 56, date);
    ClearInputBox(c);
    return StepEnd::Done;
  }
}

StepEnd EnterComment(Machine& m, BookingValues& values) {
  Console& c = m.console;
  const Texts textFile = LoadTexts(m.data);
  if (textFile.error) {
    ShowReadFailure(c, textFile.error);
    return StepEnd::Failed;
  }
  // Position 1 is "NEUEINGABE", position p >= 2 the text in record p. A missing or empty TEXTE.DAT
  // leaves "NEUEINGABE" alone.
  const int lastPosition = 1 + static_cast<int>(textFile.texts.size());
  auto textAt = [&](int position) {
    return position == 1 ? std::string("NEUEINGABE             ")
                         : textFile.texts[static_cast<std::size_t>(position - 2)].text;
  };
  std::string comment;
  for (;;) {
    WriteAt(c, 17, 5, colours::Warning, texts::ArrowHint());
    WriteAt(c, 19, 5, texts::kReturnHint);
    auto show = [&](int p) { WriteAt(c, 18, 5, colours::Text, textAt(p)); };
    // Typing finds the texts; "NEUEINGABE" is not one of them.
    auto nameOf = [&](int p) { return p == 1 ? std::string() : textAt(p); };
    const ListChoice choice = BrowseList(c, 1, lastPosition, 1, show, {keys::Return}, nameOf);
    if (choice.key == keys::Escape) return LeaveStep(c);
    const int position = choice.index;
    if (position >= 2) {
      comment = textAt(position);
      break;
    }
    WriteAt(c, 17, 5, colours::Warning, "Bitte Kommentar eingeben:       ");
    WriteAt(c, 18, 5, ">                    <       ");
    WriteAt(c, 19, 5, texts::Blanks(29));
    const std::optional<std::string> typed = EditField(c, 18, 6, 20, AllChars);
    if (!typed) return LeaveStep(c);
    if (AskYesNo(c, 19, 5, "Eingabe O.K.  (J)a  (N)ein   ", 20)) {
      comment = ToUpperText(*typed);
      break;
    }
  }
  values.comment = comment;
  WriteAt(c, 17, 56, colours::Text, texts::Blanks(20));
  WriteAt(c, 17, 56, comment);
  ClearInputBox(c);
  return StepEnd::Done;
}

Next EnterBooking(Machine& m) {
  const auto month = SelectOpenBookingMonth(m);
  if (!month) return month.escaped ? Next::BookingMenu : Next::MainMenu;
  for (;;) {
    BookingValues values;
    values.month = *month;
    // The number and the cash the booking continues from: without them nothing is asked.
    const Read<AdminRecord> admin = BooksView(m.data).Admin();
    if (!admin) {
      ShowReadFailure(m.console, admin.Error());
      return Next::BookingMenu;
    }
    values.admin = *admin;
    values.bookingNumber = values.admin.lastBookingNumber + 1;
    if (!WholeNumberFits(values.bookingNumber, 6)) {
      RefuseBookingNumber(m.console);
      return Next::BookingMenu;
    }
    // The booking goes after the last booking of the month file: a file that cannot be read is
    // refused before anything is asked (opened, not loaded: a full month is 13 MB).
    if (const auto month = BookingFileView::Open(m.data, values.month.bookingFileName); month.error()) {
      ShowReadFailure(m.console, month.error());
      return Next::BookingMenu;
    }
    const AccountChoice chosen = SelectAccount(m);
    if (chosen.end != StepEnd::Done) return Next::BookingMenu;
    values.accountRecordNumber = chosen.recordNumber;
    values.account = chosen.account;
    DrawBookingScreen(m, values);
    // An escape at any step leaves the booking unwritten: nothing is stored before "Buchung O.K.".
    for (StepEnd (*step)(Machine&, BookingValues&) : {EnterReceiptNumber, EnterReceiptDate, EnterComment, EnterAmount}) {
      if (step(m, values) != StepEnd::Done) {
        ClearWorkArea(m.console);
        return Next::BookingMenu;
      }
    }
    if (CommitBooking(m, values) != AfterBooking::Another) return Next::BookingMenu;
  }
}

}  // namespace talkas

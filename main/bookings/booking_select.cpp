/*
 * Lets the user pick one booking of a month, by number or by browsing, and turns its record into
 * the values a change or view works with. SelectBooking gathers the month and the admin values in
 * a run value and passes it to FindBookingByNumber or BrowseBookings. Both lay the record over a
 * copy of it through LoadBookingValues and add the record number. An escaped result and a plain
 * nullopt stay apart on every path, because the caller goes to different menus for them.
 */
#include <optional>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/books_view.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/bookings/booking_select.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// A record number as stored in a number field; 0 when it is none.
int StoredRecordNumber(std::int64_t value) {
  // Values outside the range become 0, which lies below the first account record;
  // FindAccountRecord then goes by the name alone.
  if (!(value >= 0 && value < 100000)) return 0;
  return static_cast<int>(value);
}

// The index is the booking's place in the whole month file, counted from 0; index 0 becomes record
// 2.
ChosenBooking LoadChosen(const BookingRecord& booking, const BookingValues& run, std::size_t index) {
  return ChosenBooking{LoadBookingValues(booking, run), Bookings::RecordNumberOf(index)};
}

void DrawSearchBox(Console& c) {
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 3, 33, 5);
}

}  // namespace

BookingValues LoadBookingValues(const BookingRecord& record, const BookingValues& run) {
  // Starting from run keeps the booking file name and the admin values; the month name is then
  // replaced by the one in the record.
  BookingValues v = run;
  v.month.monthName = record.monthName;
  v.receiptNumber = record.receiptNumber;
  v.receiptDate = record.receiptDate;
  v.accountRecordNumber = StoredRecordNumber(record.accountRecord);
  // Emptied first, so that no field of an account already in run is mixed with the four taken from
  // the booking.
  v.account = AccountRecord{};
  v.account.name = record.accountName;
  v.account.type = record.accountType;
  v.account.rateText = record.rateText;
  v.account.rateCode = record.rateCode;
  v.comment = record.comment;
  v.gross = record.gross;
  v.bookingNumber = record.bookingNumber;
  return v;
}

int FindAccountRecord(const Accounts& accounts, int rememberedRecord, std::string_view name) {
  const int count = static_cast<int>(accounts.accounts.size());
  auto carriesName = [&](int index) { return accounts.accounts[static_cast<std::size_t>(index)].name == name; };
  // Turns the record number into an index: with the first account at record 2, record 5 is index
  // 3, and a stored 0 gives -2 and fails the range test.
  const int remembered = rememberedRecord - Accounts::RecordNumberOf(0);
  if (remembered >= 0 && remembered < count && carriesName(remembered)) return rememberedRecord;
  // Searching from the end makes the last of several accounts with the same name win.
  for (int index = count - 1; index >= 0; --index)
    if (carriesName(index)) return Accounts::RecordNumberOf(static_cast<std::size_t>(index));
  return 0;
}

void ShowBookingBox(Console& c, const BookingValues& v) {
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 40, 37, 13);
  WriteAt(c, 7, 42, "BELEGNUMMER : ");
  // Takes no position and goes on where the label ended: 14 characters from column 42 lead to
  // column 56. Nothing may be written in between.
  WriteNumber(c, v.receiptNumber);
  WriteAt(c, 9, 42, "BELEGDATUM  : " + v.receiptDate);
  WriteAt(c, 11, 42, "KONTO       : " + v.account.name);
  WriteAt(c, 13, 42, "KONTENART   : " + v.account.type);
  WriteAt(c, 15, 42, "MWST-SATZ   : " + v.account.rateText);
  WriteAt(c, 17, 42, "KOMMENTAR   : " + v.comment);
  WriteAt(c, 19, 42, FormatTemplate("BETRAG      : #,###,###.## DM", {v.gross}));
}

// The admin values must be in run before the lookup or browsing starts, because both copy run into
// the booking they return. A failed read therefore ends the dialog before the search menu appears.
Escapable<ChosenBooking> SelectBooking(Machine& m, DialogMode mode) {
  Console& c = m.console;
  BookingValues run;
  if (mode == DialogMode::Change) {
    auto month = SelectOpenBookingMonth(m);
    if (!month) return month.escaped ? Escapable<ChosenBooking>::Escaped() : std::nullopt;
    run.month = *month;
  } else {
    auto chosen = SelectBookingMonth(m);
    if (!chosen) return chosen.escaped ? Escapable<ChosenBooking>::Escaped() : std::nullopt;
    run.month = chosen->month;
    FinishMonthSelection(m);
  }
  // A booking found may be changed: the change goes on from the cash of VERW.DAT.
  const Read<AdminRecord> admin = BooksView(m.data).Admin();
  if (!admin) {
    ShowReadFailure(c, admin.Error());
    return std::nullopt;
  }
  run.admin = *admin;

  static const std::vector<std::string> kSearchItems = {" BUCHUNGSNUMMER     ", " SUCHEN MIT CURSOR  ",
                                                         std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int item = RunMenuBar(c, kSearchItems, 6, 3, kMenuEscaped);
  if (item == 3 || item == kMenuEscaped) {
    ClearWorkArea(c);
    return item == kMenuEscaped ? Escapable<ChosenBooking>::Escaped() : std::nullopt;
  }
  ClearMenuColumn(c);
  return item == 1 ? FindBookingByNumber(m, mode, run) : BrowseBookings(m, mode, run);
}

Escapable<ChosenBooking> FindBookingByNumber(Machine& m, DialogMode mode, const BookingValues& run) {
  Console& c = m.console;
  DrawSearchBox(c);
  WriteAt(c, 7, 5, colours::Warning, "Bitte Buchungsnummer eingeben:");
  WriteAt(c, 8, 16, ">      <");
  const std::optional<std::string> typed = EditField(c, 8, 17, 6, DigitChars);
  if (!typed) {
    ClearWorkArea(c);
    return Escapable<ChosenBooking>::Escaped();
  }
  const std::int64_t wanted = ParseCountText(*typed);

  // Booking numbers are whole numbers: a wanted number with a fraction matches none. The first booking
  // that carries the number counts, and only a file read to its end without an error.
  const bool whole = wanted >= 0;
  // The index and a copy of the record are kept during the scan and decoded only after it has
  // ended without an error, so a hit in a file that fails later is not used.
  std::optional<std::size_t> foundIndex;
  std::string foundRecord;
  const FileError error = ScanBookings(m.data, run.month.bookingFileName, [&](std::size_t index, std::string_view record) {
    // The number is compared in the raw record, without decoding each booking. Once foundIndex is
    // set, later records with the same number are passed over.
    if (!whole || foundIndex || BookingRecord::BookingNumberOf(record) != wanted) return;
    foundIndex = index;
    foundRecord = std::string(record);
  });
  if (error) {
    ShowReadFailure(c, error);
    return std::nullopt;
  }
  if (!foundIndex) {
    c.Beep();
    WriteAt(c, 10, 5, colours::Warning, "Buchungsnummer nicht gefunden.");
    WriteAt(c, 11, 5, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return std::nullopt;
  }

  ChosenBooking chosen = LoadChosen(BookingRecord::Decode(foundRecord), run, *foundIndex);
  ShowBookingBox(c, chosen.values);
  if (mode == DialogMode::View) return chosen;
  // The question comes after the box, so the user sees which booking the answer is about.
  // Declining gives a plain nullopt, not an escaped one.
  if (!AskYesNo(c, 10, 5, "Buchung ändern  (J)a  (N)ein"_cp, 22)) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  return chosen;
}

Escapable<ChosenBooking> BrowseBookings(Machine& m, DialogMode mode, const BookingValues& run) {
  Console& c = m.console;
  // The month stays in its file: only the booking shown is read and decoded.
  const BookingFileView month = BookingFileView::Open(m.data, run.month.bookingFileName);
  if (month.error()) {
    ShowReadFailure(c, month.error());
    return std::nullopt;
  }
  DrawSearchBox(c);
  if (month.empty()) {
    // Nothing to browse: say so instead of showing an empty booking.
    WriteAt(c, 7, 5, colours::Warning, "Keine Buchungen in diesem Monat.");
    WriteAt(c, 9, 5, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return std::nullopt;
  }
  WriteAt(c, 7, 5, "BITTE BUCHUNG AUSWÄHLEN."_cp);
  WriteAt(c, 9, 5, colours::Warning, texts::ArrowHint());
  WriteAt(c, 10, 5, texts::kReturnHint);

  // A booking that could not be read shows empty; once the list ends the failure is reported and no
  // booking is taken, so a change never starts from one.
  FileError readError;
  // Only the first failure is kept; later ones do not replace it.
  auto bookingAt = [&](std::size_t index) {
    BookingRecord booking;
    if (FileError error = month.Read(index, booking); error && !readError) readError = error;
    return booking;
  };
  // The empty month has been dealt with above, so last is at least 0.
  const int last = static_cast<int>(month.size()) - 1;
  auto show = [&](int index) {
    const auto at = static_cast<std::size_t>(index);
    ShowBookingBox(c, LoadChosen(bookingAt(at), run, at).values);
  };
  const ListChoice choice = BrowseList(c, 0, last, 0, show);
  if (choice.key == keys::Escape) {
    ClearWorkArea(c);
    return Escapable<ChosenBooking>::Escaped();
  }
  const auto chosenIndex = static_cast<std::size_t>(choice.index);
  // Reads the chosen booking once more, as show keeps nothing. This stands before the test of
  // readError so that a failure of this read counts as well.
  const ChosenBooking shown = LoadChosen(bookingAt(chosenIndex), run, chosenIndex);

  SetColours(c, colours::WorkArea);
  ClearArea(c, 6, 9, 3, 36);
  // A failure on any booking passed while browsing ends the dialog, even if the chosen one was
  // read without trouble.
  if (readError) {
    ShowReadFailure(c, readError);
    return std::nullopt;
  }
  if (mode == DialogMode::View) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  return shown;
}

}  // namespace talkas

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/number_text.h"
#include "main/bookings/booking_change.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The last record a loop over "count" records after the header may read: the header's count, but
// never beyond the end of the file (a damaged header may claim more). 1 when there is none.
int LastRecord(float headerCount, int recordsInFile) {
  if (!(headerCount >= 1)) return 1;
  if (headerCount + 1 >= static_cast<float>(recordsInFile)) return recordsInFile < 1 ? 1 : recordsInFile;
  return static_cast<int>(headerCount) + 1;
}

// A record number as stored in a number field; 0 when it is none.
int StoredRecordNumber(float value) {
  if (!(value >= 0 && value < 100000) || std::floor(value) != value) return 0;
  return static_cast<int>(value);
}

int LastBookingRecord(const DataDirectory& dir, const std::string& file) {
  const auto header = BookingFileHeader::Decode(ReadRecordOf(dir, file, kBookingRecordLength, 1));
  return LastRecord(header.count, RecordCountOf(dir, file, kBookingRecordLength));
}

ChosenBooking LoadChosen(const DataDirectory& dir, const BookingValues& run, int recordNumber) {
  const auto record =
      BookingRecord::Decode(ReadRecordOf(dir, run.month.bookingFileName, kBookingRecordLength, recordNumber));
  return ChosenBooking{LoadBookingValues(record, run), recordNumber};
}

void DrawSearchBox(Console& c) {
  c.SetColours(7, 0);
  DrawFrame(c, 6, 3, 33, 5);
}

}  // namespace

BookingValues LoadBookingValues(const BookingRecord& record, const BookingValues& run) {
  BookingValues v = run;
  v.month.monthName = record.monthName;
  v.receiptNumber = record.receiptNumber;
  v.receiptDate = record.receiptDate;
  v.accountRecordNumber = StoredRecordNumber(record.accountRecord);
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

int FindAccountRecord(const WriteBatch& batch, int rememberedRecord, std::string_view name) {
  const auto header = AccountFileHeader::Decode(batch.ReadRecord(kAccountFileName, kAccountRecordLength, 1));
  const int last = LastRecord(header.count, batch.RecordCount(kAccountFileName, kAccountRecordLength));
  auto carriesName = [&](int r) {
    return AccountRecord::Decode(batch.ReadRecord(kAccountFileName, kAccountRecordLength, r)).name == name;
  };
  if (rememberedRecord >= 2 && rememberedRecord <= last && carriesName(rememberedRecord)) return rememberedRecord;
  for (int r = last; r >= 2; --r)
    if (carriesName(r)) return r;
  return 0;
}

void ShowBookingBox(Console& c, const BookingValues& v) {
  c.SetColours(7, 0);
  DrawFrame(c, 6, 40, 37, 13);
  WriteAt(c, 7, 42, "BELEGNUMMER : ");
  WriteNumber(c, v.receiptNumber);
  WriteAt(c, 9, 42, "BELEGDATUM  : " + v.receiptDate);
  WriteAt(c, 11, 42, "KONTO       : " + v.account.name);
  WriteAt(c, 13, 42, "KONTENART   : " + v.account.type);
  WriteAt(c, 15, 42, "MWST-SATZ   : " + v.account.rateText);
  WriteAt(c, 17, 42, "KOMMENTAR   : " + v.comment);
  WriteAt(c, 19, 42, FormatTemplate("BETRAG      : #,###,###.## DM", {v.gross}));
}

std::optional<ChosenBooking> SelectBooking(Machine& m, DialogMode mode) {
  Console& c = m.console;
  BookingValues run;
  if (mode == DialogMode::Change) {
    auto month = SelectOpenBookingMonth(m);
    if (!month) return std::nullopt;
    run.month = *month;
  } else {
    auto chosen = SelectBookingMonth(m);
    if (!chosen) return std::nullopt;
    run.month = chosen->month;
    FinishMonthSelection(m);
  }
  run.admin = LoadAdminRecord(m.data);

  static const std::vector<std::string> kSearchItems = {" BUCHUNGSNUMMER     ", " SUCHEN MIT CURSOR  ",
                                                         std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int item = RunMenuBar(c, kSearchItems, 6, 3);
  if (item == 3) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  ClearMenuColumn(c);
  return item == 1 ? FindBookingByNumber(m, mode, run) : BrowseBookings(m, mode, run);
}

std::optional<ChosenBooking> FindBookingByNumber(Machine& m, DialogMode mode, const BookingValues& run) {
  Console& c = m.console;
  DrawSearchBox(c);
  WriteAt(c, 7, 5, 4, 7, "Bitte Buchungsnummer eingeben:");
  WriteAt(c, 8, 16, ">      <");
  const float wanted = ParseNumberText(EditField(c, 8, 17, 6, DigitChars));

  // Booking numbers are whole numbers: a wanted number with a fraction matches none.
  int found = 0;
  if (std::floor(wanted) == wanted) {
    const std::string& file = run.month.bookingFileName;
    const int last = LastBookingRecord(m.data, file);
    for (int r = 2; r <= last && !found; ++r) {
      const auto record = BookingRecord::Decode(ReadRecordOf(m.data, file, kBookingRecordLength, r));
      if (record.bookingNumber == wanted) found = r;
    }
  }
  if (!found) {
    c.Beep();
    WriteAt(c, 10, 5, 4, 7, "Buchungsnummer nicht gefunden.");
    WriteAt(c, 11, 5, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return std::nullopt;
  }

  ChosenBooking chosen = LoadChosen(m.data, run, found);
  ShowBookingBox(c, chosen.values);
  if (mode == DialogMode::View) return chosen;
  if (!AskYesNo(c, 10, 5, "Buchung ändern  (J)a  (N)ein"_cp, 22)) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  return chosen;
}

std::optional<ChosenBooking> BrowseBookings(Machine& m, DialogMode mode, const BookingValues& run) {
  Console& c = m.console;
  const int last = LastBookingRecord(m.data, run.month.bookingFileName);
  DrawSearchBox(c);
  if (last < 2) {
    // Nothing to browse: say so instead of showing an empty booking.
    WriteAt(c, 7, 5, 4, 7, "Keine Buchungen in diesem Monat.");
    WriteAt(c, 9, 5, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return std::nullopt;
  }
  WriteAt(c, 7, 5, "BITTE BUCHUNG AUSWÄHLEN."_cp);
  WriteAt(c, 9, 5, 4, 7, texts::ArrowHint());
  WriteAt(c, 10, 5, texts::kReturnHint);

  int position = 2;
  ChosenBooking shown = LoadChosen(m.data, run, position);
  ShowBookingBox(c, shown.values);
  for (;;) {
    const std::string key = c.WaitKey();
    if (key == keys::Return) break;
    if (key != keys::Up && key != keys::Down) continue;
    position += key == keys::Up ? -1 : 1;
    if (position < 2 || position > last) {
      c.Beep();
      position = position < 2 ? 2 : last;
    }
    shown = LoadChosen(m.data, run, position);
    ShowBookingBox(c, shown.values);
  }

  c.SetColours(3, 1);
  ClearArea(c, 6, 9, 3, 36);
  if (mode == DialogMode::View) {
    ClearWorkArea(c);
    return std::nullopt;
  }
  return shown;
}

}  // namespace talkas

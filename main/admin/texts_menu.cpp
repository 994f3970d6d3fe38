#include "main/admin/texts_menu.h"

#include <algorithm>

#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "main/submenus.h"
#include "screen/field_editor.h"
#include "screen/kit.h"

namespace talkas {

namespace {

// Record 2 holds the placeholder text 1, which is offered for booking but never for changing.
constexpr int kPlaceholderRecord = 2;
constexpr int kFirstChangeableRecord = 3;

// From 2^24 on a float header can no longer count on by one, and far beyond it the number does not
// even fit an int: such a header is damaged, and the end of the file stands in for it.
constexpr float kLargestHeader = 16777216.0f;

int LastTextRecord(const DataDirectory& dir) {
  const float header =
      TextFileHeader::Decode(ReadRecordOf(dir, kTextFileName, kTextRecordLength, 1)).lastTextRecord;
  if (!(header >= 0)) return 0;
  if (header >= kLargestHeader) return RecordCountOf(dir, kTextFileName, kTextRecordLength);
  return static_cast<int>(header);
}

std::string TextNumber(int record) { return FormatNumberText(static_cast<float>(record - 1)); }

// The prompt, the empty input line and the editor; the typed text as it stands.
std::string AskText(Console& c, int record) {
  WriteAt(c, 7, 34, 3, 0, "Bitte Text Nr." + TextNumber(record) + " eingeben:");
  WriteAt(c, 8, 34, 4, 7, ">                    <       ");
  WriteAt(c, 9, 34, std::string(29, ' '));
  return EditField(c, 8, 35, 20, AllChars);
}

bool Confirmed(Console& c) { return AskYesNo(c, 9, 34, "Eingabe O.K.  (J)a  (N)ein   ", 49); }

// Writes the text (and the header, when given) and comes back to the submenu.
Next Store(Machine& m, WriteBatch& batch) {
  if (FileError error = batch.Apply()) ShowWriteFailure(m.console, error);
  return Next::TextsMenu;
}

}  // namespace

Next TextsMenu(Machine& m) {
  Console& c = m.console;
  c.SetColours(7, 0);
  DrawFrame(c, 6, 5, 20, 1);
  DrawFrame(c, 6, 32, 38, 7);
  WriteAt(c, 7, 7, 3, 0, "- BUCHUNGSTEXTE -");
  static const std::vector<std::string> kItems = {"   ANLEGEN          ", std::string("   ÄNDERN           "_cp),
                                                  std::string("   ZURÜCK           "_cp)};
  switch (RunMenuBar(c, kItems, 10, 5)) {
    case 1: return AddText(m);
    case 2: return ChangeText(m);
    default: ClearWorkArea(c); return Next::MainMenu;
  }
}

Next AddText(Machine& m) {
  Console& c = m.console;
  // A missing or damaged header must not put the text over the header or the placeholder.
  const int last = std::max(LastTextRecord(m.data), kPlaceholderRecord);
  std::string text;
  do {
    text = AskText(c, last + 1);
  } while (!Confirmed(c));
  WriteBatch batch(m.data);
  batch.WriteRecord(kTextFileName, kTextRecordLength, 1, TextFileHeader{static_cast<float>(last + 1)}.Encode());
  batch.WriteRecord(kTextFileName, kTextRecordLength, last + 1, TextRecord{ToUpperText(text)}.Encode());
  return Store(m, batch);
}

Next ChangeText(Machine& m) {
  Console& c = m.console;
  // Browsing stops at the end of the file even when a damaged header claims more texts.
  const int last = std::min(LastTextRecord(m.data), RecordCountOf(m.data, kTextFileName, kTextRecordLength));
  if (last < kFirstChangeableRecord) {
    WriteAt(c, 9, 35, 3, 0, "Kein Text zum Ändern vorhanden."_cp);
    WriteAt(c, 13, 34, "Bitte Taste drücken ..."_cp);
    c.Beep();
    WaitForKey(c);
    return Next::TextsMenu;
  }
  WriteAt(c, 7, 34, 3, 0, "Bitte mit Pfeiltasten \x18 \x19 suchen!");
  WriteAt(c, 13, 34, "Suchen mit 'return' beenden.");
  int record = kFirstChangeableRecord;
  for (;;) {
    const std::string shown = "Text Nr." + TextNumber(record) + " " +
                              TextRecord::Decode(ReadRecordOf(m.data, kTextFileName, kTextRecordLength, record)).text;
    // Padded to the box, so a shorter number leaves nothing of the text before behind.
    WriteAt(c, 9, 35, 3, 0, shown + std::string(shown.size() < 35 ? 35 - shown.size() : 0, ' '));
    const std::string key = c.WaitKey();
    if (key == keys::Return) break;
    if (key == keys::Up) {
      if (--record < kFirstChangeableRecord) {
        c.Beep();
        record = kFirstChangeableRecord;
      }
    } else if (key == keys::Down) {
      if (++record > last) {
        c.Beep();
        record = last;
      }
    }
  }
  std::string text;
  do {
    c.SetColours(7, 0);
    ClearArea(c, 7, 7, 34, 36);
    text = AskText(c, record);
  } while (!Confirmed(c));
  WriteBatch batch(m.data);
  batch.WriteRecord(kTextFileName, kTextRecordLength, record, TextRecord{ToUpperText(text)}.Encode());
  return Store(m, batch);
}

}  // namespace talkas

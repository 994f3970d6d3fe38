#include "main/admin/texts_menu.h"

#include <algorithm>

#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"

namespace talkas {

namespace {

// Record 2 holds the placeholder text 1, which is offered for booking but never for changing.
constexpr int kPlaceholderRecord = 2;
constexpr int kFirstChangeableRecord = 3;

std::string TextNumber(int record) { return FormatNumberText(std::int64_t{record - 1}); }

// The prompt, the empty input line and the editor; the typed text as it stands, nullopt for Esc.
std::optional<std::string> AskText(Console& c, int record) {
  WriteAt(c, 7, 34, colours::Label, "Bitte Text Nr." + TextNumber(record) + " eingeben:");
  WriteAt(c, 8, 34, colours::Warning, ">                    <       ");
  WriteAt(c, 9, 34, std::string(29, ' '));
  return EditField(c, 8, 35, 20, AllChars);
}

bool Confirmed(Console& c) { return AskYesNo(c, 9, 34, "Eingabe O.K.  (J)a  (N)ein   ", 49); }

// Esc before a text is confirmed: nothing is written.
Next Leave(Console& c) {
  SetColours(c, colours::Text);
  ClearArea(c, 7, 7, 34, 36);
  return Next::TextsMenu;
}

// Writes the text (and the header, when given) and comes back to the submenu.
Next Store(Machine& m, WriteBatch& batch) {
  if (FileError error = batch.Apply()) ShowWriteFailure(m.console, error);
  return Next::TextsMenu;
}

// The record a new text goes to: after the last record the file holds, whatever its header says. A
// header that lags behind the file (or reads as no number) must not lead a new text over a stored one,
// since a booking text is never removed, and one far beyond the file must not make it grow by
// millions of empty texts. The header and the placeholder keep their records in any case.
int NewTextRecord(const Texts& texts) { return std::max(texts.recordsInFile, kPlaceholderRecord) + 1; }

}  // namespace

Next TextsMenu(Machine& m) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 5, 20, 1);
  DrawFrame(c, 6, 32, 38, 7);
  WriteAt(c, 7, 7, colours::Label, "- BUCHUNGSTEXTE -");
  static const std::vector<std::string> kItems = {"   ANLEGEN          ", std::string("   ÄNDERN           "_cp),
                                                  std::string("   ZURÜCK           "_cp)};
  switch (RunMenuBar(c, kItems, 10, 5, 3)) {
    case 1: return Next::AddText;
    case 2: return Next::ChangeText;
    default: ClearWorkArea(c); return Next::MainMenu;
  }
}

Next AddText(Machine& m) {
  Console& c = m.console;
  const Texts texts = LoadTexts(m.data);
  if (texts.error) {
    ShowReadFailure(c, texts.error);
    return Next::TextsMenu;
  }
  const int record = NewTextRecord(texts);
  std::optional<std::string> text;
  do {
    text = AskText(c, record);
    if (!text) return Leave(c);
  } while (!Confirmed(c));
  WriteBatch batch(m.data, m.system, "BUCHUNGSTEXT NEU");
  batch.PutHeader(TextFileHeader{record});
  batch.Put(record, TextRecord{ToUpperText(*text)});
  return Store(m, batch);
}

Next ChangeText(Machine& m) {
  Console& c = m.console;
  const Texts texts = LoadTexts(m.data);
  if (texts.error) {
    ShowReadFailure(c, texts.error);
    return Next::TextsMenu;
  }
  const int last = Texts::RecordNumberOf(texts.texts.size()) - 1;
  if (last < kFirstChangeableRecord) {
    WriteAt(c, 9, 35, colours::Label, "Kein Text zum Ändern vorhanden."_cp);
    WriteAt(c, 13, 34, "Bitte Taste drücken ..."_cp);
    c.Beep();
    WaitForKey(c);
    return Next::TextsMenu;
  }
  WriteAt(c, 7, 34, colours::Label, "Bitte mit Pfeiltasten \x18 \x19 suchen!");
  WriteAt(c, 13, 34, "Suchen mit 'return' beenden.");
  auto textIn = [&](int record) {
    return texts.texts[static_cast<std::size_t>(record - Texts::RecordNumberOf(0))].text;
  };
  auto show = [&](int record) {
    const std::string shown = "Text Nr." + TextNumber(record) + " " + textIn(record);
    // Padded to the box, so a shorter number leaves nothing of the text before behind.
    WriteAt(c, 9, 35, colours::Label, shown + std::string(shown.size() < 35 ? 35 - shown.size() : 0, ' '));
  };
  const ListChoice choice =
      BrowseList(c, kFirstChangeableRecord, last, kFirstChangeableRecord, show, {keys::Return}, textIn);
  if (choice.key == keys::Escape) return Leave(c);
  const int record = choice.index;
  std::optional<std::string> text;
  do {
    SetColours(c, colours::Text);
    ClearArea(c, 7, 7, 34, 36);
    text = AskText(c, record);
    if (!text) return Leave(c);
  } while (!Confirmed(c));
  WriteBatch batch(m.data, m.system, "BUCHUNGSTEXT ÄNDERN"_cp);
  batch.Put(record, TextRecord{ToUpperText(*text)});
  return Store(m, batch);
}

}  // namespace talkas

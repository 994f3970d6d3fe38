#include "main/admin/company_data.h"

#include "datafiles/books_view.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "screen/field_editor.h"
#include "screen/kit.h"

namespace talkas {

namespace {

struct CompanyField {
  std::string_view label;   // at column 38 of its row
  int row;
  std::string_view prompt;  // the name in "Bitte ... eingeben:"
  int valueColumn;          // where a newly typed value is shown
};

// Company block (fields 1 to 6) and tax block (7 to 10); "STRASSE" and "PLZ/ORT" are asked alike in
// both, only the place of the value tells them apart.
constexpr CompanyField kFields[CompanyRecord::FieldCount] = {
    {"NAME1   :", 7, "NAME1", 48},         {"NAME2   :", 8, "NAME2", 48},
    {"BRANCHE :", 9, "BRANCHE", 48},       {"STRASSE :", 10, "STRASSE", 48},
    {"PLZ/ORT :", 11, "PLZ/ORT", 48},      {"TELEFON :", 12, "TELEFON", 48},
    {"STEUERNUMMER:", 14, "STEUERNUMMER", 54}, {"FINANZAMT:", 16, "FINANZAMT", 48},
    {"STRASSE  :", 17, "STRASSE", 48},     {"PLZ/ORT  :", 18, "PLZ/ORT", 48},
};

Next Leave(Machine& m, Next done) {
  ClearWorkArea(m.console);
  return done;
}

// Esc before the last field: nothing of the typed data is kept, and after a new start the VAT rates
// are not asked either (the new books have theirs).
Next Escape(Machine& m) {
  ClearWorkArea(m.console);
  return Next::AdminMenu;
}

}  // namespace

std::optional<std::string> AskCompanyField(Console& c, std::string_view promptName) {
  for (;;) {
    SetColours(c, colours::Text);
    DrawFrame(c, 10, 5, 27, 3);
    WriteAt(c, 11, 6, colours::Label, "Bitte " + std::string(promptName) + " eingeben:");
    WriteAt(c, 12, 6, colours::Warning, ">                    <     ");
    WriteAt(c, 13, 6, std::string(27, ' '));
    const std::optional<std::string> text = EditField(c, 12, 7, 20, AllChars);
    if (!text) return std::nullopt;
    if (AskYesNo(c, 13, 6, "Eingabe O.K.  (J)a  (N)ein ", 21)) return ToUpperText(*text);
  }
}

Next EditCompanyData(Machine& m, Next done) {
  Console& c = m.console;
  ClearWorkArea(c);
  const Read<CompanyRecord> stored = BooksView(m.data).Company();
  if (!stored) {
    ShowReadFailure(c, stored.Error());
    return Next::AdminMenu;
  }
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 5, 20, 1);
  DrawFrame(c, 6, 36, 38, 13);
  WriteAt(c, 7, 7, colours::Label, "- FIRMENDATEN -");
  for (const auto& f : kFields) WriteAt(c, f.row, 38, f.label);
  for (int i = 0; i < CompanyRecord::FieldCount; ++i)
    WriteAt(c, kFields[i].row, 38, std::string(kFields[i].label) + " " + stored->fields[static_cast<std::size_t>(i)]);

  DrawFrame(c, 16, 5, 20, 3);
  WriteAt(c, 17, 6, "Möchten Sie tatsäch-"_cp);
  WriteAt(c, 18, 6, "  lich ändern?"_cp);
  WriteAt(c, 19, 6, "  (J)a  (N)ein"_cp);
  WriteAt(c, 19, 9, colours::KeyOnGrey, "J");
  for (;;) {
    const std::string answer = WaitForKey(c);
    if (answer == keys::F1) {
      ShowKeyHelp(c, HelpPlace::Question);
      continue;
    }
    if (answer == "n" || answer == "N" || IsEscapeKey(answer)) return Leave(m, done);
    break;
  }

  SetColours(c, colours::WorkArea);
  ClearArea(c, 7, 13, 48, 26);
  WriteAt(c, 14, 48, "ER:");  // the clearing took the end of "STEUERNUMMER:"
  ClearArea(c, 9, 12, 5, 26);
  CompanyRecord typed;
  for (int i = 0; i < CompanyRecord::FieldCount; ++i) {
    const std::optional<std::string> asked = AskCompanyField(c, kFields[i].prompt);
    if (!asked) return Escape(m);
    const std::string& value = *asked;
    typed.fields[static_cast<std::size_t>(i)] = value;
    WriteAt(c, kFields[i].row, kFields[i].valueColumn, colours::Typed, " " + value + " ");
  }
  WriteBatch batch(m.data, m.system, "FIRMENDATEN");
  batch.Put(typed);
  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return Leave(m, done);
  }
  WriteAt(c, 19, 42, colours::Text, "BITTE TASTE DRÜCKEN ..."_cp);
  WaitForKey(c);
  return Leave(m, done);
}

}  // namespace talkas

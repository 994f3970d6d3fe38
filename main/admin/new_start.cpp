#include "main/admin/new_start.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/closing_files.h"
#include "datafiles/number_text.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "main/admin/new_start_password.h"
#include "platform/data_file_listing.h"
#include "screen/field_editor.h"
#include "screen/kit.h"

namespace talkas {

namespace {

constexpr int kMonths = 12;

enum class PasswordEnd { Right, Wrong, Left };

// Six keys, nothing echoed, joined in the order typed (an extended key gives two bytes); the keys are
// wiped as soon as they are compared. Esc and F10 can be no part of a password (none holds a control
// character or an extended key), so either leaves the new start at once.
PasswordEnd PasswordTyped(Machine& m) {
  Console& c = m.console;
  std::string typed;
  typed.reserve(2 * kNewStartPasswordLength + 4);  // six extended keys fit without a reallocation
  bool left = false;
  for (std::size_t i = 0; i < kNewStartPasswordLength && !left; ++i) {
    std::string key = WaitForKey(c);
    left = IsEscapeKey(key);
    typed += key;
    WipeText(key);
  }
  c.RememberKey(std::string(8, '\0'));  // the copy the console keeps of the last key
  c.RememberKey({});
  const bool right = !left && IsNewStartPassword(m.settings, typed);
  WipeText(typed);
  return left ? PasswordEnd::Left : right ? PasswordEnd::Right : PasswordEnd::Wrong;
}

Next Leave(Console& c) {
  ClearWorkArea(c);
  return Next::AdminMenu;
}

Next Refuse(Console& c) {
  c.Beep();
  SetColours(c, colours::Text);
  DrawFrame(c, 17, 29, 24, 3);
  WriteAt(c, 18, 30, "PASSWORT nicht korrekt!");
  WriteAt(c, 19, 30, "NEUSTART abgebrochen ...");
  WriteAt(c, 20, 30, "Weiter mit Taste.");
  WaitForKey(c);
  ClearWorkArea(c);
  return Next::MainMenu;
}

// No password can open a new start while the setting is damaged: say so and how to set it anew.
Next RefuseDamagedSetting(Console& c) {
  c.Beep();
  SetColours(c, colours::Text);
  DrawFrame(c, 17, 16, 50, 3);
  WriteAt(c, 18, 18, "Neustart-Passwort in talkas.conf ist beschädigt."_cp);
  WriteAt(c, 19, 18, "Neu setzen mit: talkas --neustart-passwort");
  WriteAt(c, 20, 18, "Weiter mit Taste.");
  WaitForKey(c);
  ClearWorkArea(c);
  return Next::MainMenu;
}

// Without its settings the password they hold is unknown, and the default must not open the new start.
Next RefuseUnreadableSettings(Console& c, std::string_view reason) {
  c.Beep();
  SetColours(c, colours::Text);
  DrawFrame(c, 17, 10, 58, 3);
  WriteAt(c, 18, 12, ("Einstellungen nicht lesbar: " + std::string(reason)).substr(0, 56));
  WriteAt(c, 19, 12, "NEUSTART abgebrochen ...");
  WriteAt(c, 20, 12, "Weiter mit Taste.");
  WaitForKey(c);
  ClearWorkArea(c);
  return Next::MainMenu;
}

void DrawValueFrame(Console& c) {
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 25, 32, 9);
}

bool Confirmed(Console& c) { return AskYesNo(c, 10, 27, "Eingabe O.K.  (J)a  (N)ein", 42); }

struct YearStart {
  Money openingBalance;
  std::string year;
};

// The opening cash balance (typed in pfennigs) and the two-character booking year, asked again as a
// pair until both are confirmed; nullopt for Esc.
std::optional<YearStart> AskYearStart(Console& c) {
  for (;;) {
    DrawValueFrame(c);
    WriteAt(c, 7, 27, "BITTE GEBEN SIE DEN KASSEN-");
    WriteAt(c, 8, 27, "ANGSBESTAND AN: >          <");
    YearStart start;
    const std::optional<std::string> balance = EditField(c, 8, 44, 10, DigitChars);
    if (!balance) return std::nullopt;
    start.openingBalance = ParseTypedPfennig(*balance);
    // VERW.DAT keeps ten characters of the balance: up to 999,999.99 DM.
    if (!CashBalanceFits(start.openingBalance)) {
      c.Beep();
      WriteAt(c, 10, 27, colours::Warning, "Kassenstand über 999,999.99 DM."_cp);
      WriteAt(c, 11, 27, "Bitte Taste drücken ..."_cp);
      WaitForKey(c);
      ClearWorkArea(c);
      continue;
    }
    if (!Confirmed(c)) {
      ClearWorkArea(c);
      continue;
    }
    ClearWorkArea(c);
    DrawValueFrame(c);
    WriteAt(c, 7, 27, "BITTE GEBEN SIE DAS");
    WriteAt(c, 8, 27, "BUCHUNGSJAHR AN: (JJ) >  <");
    const std::optional<std::string> year = EditField(c, 8, 50, 2, DigitChars);
    if (!year) return std::nullopt;
    start.year = *year;
    if (start.year.size() < 2) {
      c.Beep();
      ClearWorkArea(c);
      continue;
    }
    if (!Confirmed(c)) {
      ClearWorkArea(c);
      continue;
    }
    return start;
  }
}

// The whole new start as one batch: every data file of the directory goes, then the fresh text,
// VAT-rate, administration, opening-balance and month files are written in this order. Applied at
// once, so that the old books stay whole until both values are confirmed, and a failure puts them back.
WriteBatch NewBooks(const DataDirectory& dir, SystemServices& system, const std::vector<std::string>& dataFiles, const YearStart& start) {
  static constexpr std::string_view kFreshFiles[] = {kTextFileName, kVatRateFileName, kAdminFileName,
                                                     kOpeningBalanceFileName, kMonthStatusFileName};
  WriteBatch batch(dir, system, "NEUSTART");
  batch.RenewBooksIdentity();
  for (const auto& name : dataFiles)
    if (std::find(std::begin(kFreshFiles), std::end(kFreshFiles), name) == std::end(kFreshFiles))
      batch.RemoveFile(name);
  for (std::string_view name : kFreshFiles) batch.RemoveFile(name);

  batch.PutInitialTextHeader();
  batch.Put(2, TextRecord{"----------"});
  static constexpr std::string_view kRates[][2] = {{" 0", " 1"}, {" 15", " 2"}, {" 7", " 3"}};
  for (int r = 0; r < 3; ++r)
    batch.Put(r + 1, VatRateRecord{std::string(kRates[r][0]), std::string(kRates[r][1])});
  batch.PutInitialAdmin(start.openingBalance, start.year);
  batch.Put(1, OpeningBalanceRecord{start.openingBalance});
  for (int month = 1; month <= kMonths; ++month) batch.PutInitialMonthStatus(month);
  return batch;
}

}  // namespace

Next NewStart(Machine& m) {
  Console& c = m.console;
  // A password set with --neustart-passwort while the program runs counts at once.
  m.settings.Reread();
  if (!m.settings.LoadError().empty()) return RefuseUnreadableSettings(c, m.settings.LoadError());
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 25, 32, 9);
  WriteAt(c, 7, 27, "Bei einem NEUSTART werden alle");
  WriteAt(c, 8, 27, "Dateien neu angelegt.");
  WriteAt(c, 9, 27, "Wenn Sie das wirklich wollen,");
  WriteAt(c, 10, 27, "geben Sie nun das Passwort ein.");
  if (NewStartPasswordSettingDamaged(m.settings)) return RefuseDamagedSetting(c);
  SetColours(c, colours::Label);
  DrawFrame(c, 12, 29, 24, 1);
  WriteAt(c, 13, 37, "- - - - - -");
  const PasswordEnd password = PasswordTyped(m);
  if (password == PasswordEnd::Left) return Leave(c);
  if (password == PasswordEnd::Wrong) return Refuse(c);

  WriteAt(c, 15, 27, "Bitte warten Sie ...");
  c.Flush();
  ClearWorkArea(c);
  const std::optional<YearStart> asked = AskYearStart(c);
  if (!asked) return Leave(c);
  const YearStart& start = *asked;

  // Only now do the old books go: a program ended while the values were typed leaves them untouched.
  std::vector<std::string> dataFiles;
  FileError error = ListDataFiles(m.data, dataFiles);
  if (!error) error = NewBooks(m.data, m.system, dataFiles, start).Apply();
  if (error) {
    ShowWriteFailure(c, error);
    return Next::MainMenu;
  }
  return Next::NewStartCompanyData;
}

}  // namespace talkas

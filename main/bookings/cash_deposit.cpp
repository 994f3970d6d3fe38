// "KASSE NEUTRAL": money put into the cash box that is neither income nor expense.
#include "datafiles/admin_files.h"
#include "datafiles/number_text.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_steps.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

Next DepositCash(Machine& m) {
  Console& c = m.console;
  // The last booking number and the year go back exactly as read; only the balance changes.
  const std::string record = ReadRecordOf(m.data, kAdminFileName, kAdminRecordLength, 1);
  const Money cash = AdminRecord::Decode(record).cashBalance;
  ClearWorkArea(c);
  Money newCash = cash;
  for (;;) {
    c.SetColours(7, 0);
    DrawFrame(c, 6, 25, 37, 9);
    WriteAt(c, 7, 27, FormatTemplate("Alter Kassenstand: #,###,###.## DM", {cash}));
    WriteAt(c, 9, 27, "Bitte geben Sie den Kassen-");
    WriteAt(c, 10, 27, "zugang an:      >          <");
    const Money deposit = ParseTypedPfennig(EditField(c, 10, 44, 10, DigitChars));
    newCash = cash + deposit;
    WriteAt(c, 12, 27, FormatTemplate("Neuer Kassenstand: #,###,###.## DM", {newCash}));
    // A balance too long for the ten places of VERW.DAT would be stored cut: ask again instead. When
    // the balance as read is too long already (a file this program did not write), no deposit can
    // help, not even 0: the dialog ends there, or it could never be left.
    if (!CashBalanceFits(newCash)) {
      WriteAt(c, 14, 27, 4, 7, "Kassenstand über 999,999.99 DM."_cp);
      WriteAt(c, 15, 27, texts::kPressKey);
      WaitForKey(c);
      ClearWorkArea(c);
      if (!CashBalanceFits(cash)) {
        ClearDialogArea(c);
        return Next::MainMenu;
      }
      continue;
    }
    if (AskYesNo(c, 14, 27, texts::kInputOk, 42)) break;
    ClearWorkArea(c);
  }
  ClearWorkArea(c);
  WriteBatch batch(m.data, m.system, "KASSE NEUTRAL");
  batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, AdminRecord::WithCashBalance(record, newCash));
  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return Next::MainMenu;
  }
  ClearDialogArea(c);
  return Next::MainMenu;
}

}  // namespace talkas

#include "closing/year_closing.h"

#include "closing/closing_program.h"
#include "closing/month_closing.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_month.h"
#include "datafiles/closing_files.h"
#include "datafiles/fields.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "screen/kit.h"

namespace talkas {

namespace {

ClosingNext RefuseOpenMonths(Machine& m) {
  Console& c = m.console;
  c.SetColours(7, 0);
  DrawFrame(c, 10, 24, 36, 4);
  c.SetColours(3, 0);
  WriteAt(c, 11, 30, "Es sind noch nicht alle");
  WriteAt(c, 12, 30, "Monate abgeschlossen.");
  WriteAt(c, 14, 30, "Bitte Taste drücken ..."_cp);
  WaitForKey(c);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

bool IsTwoDigits(std::string_view text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

// Asks until two digits are typed and confirmed with "J" or "j".
std::string AskNewYear(Console& c) {
  for (;;) {
    c.SetColours(7, 0);
    DrawFrame(c, 10, 24, 36, 4);
    WriteAt(c, 11, 30, 4, 0, " Buchungsjahr (JJ) : ");
    const std::string typed = c.ReadLine();
    if (!IsTwoDigits(typed)) {
      c.Beep();
      continue;
    }
    WriteAt(c, 14, 26, 4, 0, "Sind Sie sicher  (J)a  (N)ein ?");
    const std::string answer = WaitForKey(c);
    if (answer == "J" || answer == "j") return typed;
  }
}

// The script's output is in wechsel.log; the user only needs to know that there is no archive.
void ShowArchiveFailure(Console& c) {
  ClearWorkArea(c);
  c.SetColours(7, 0);
  DrawFrame(c, 11, 17, 45, 3);
  WriteAt(c, 12, 19, 3, 0, kArchiveFailedNotice);
  WriteAt(c, 14, 19, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  ClearWorkArea(c);
}

// The new year in one batch: months open, booking numbers from 1 with the cash carried, the kept
// accounts closed up with totals 0, the cash as January's opening balance, the old bookings and VAT
// figures gone. Until it is applied the files hold the old year whole.
void StoreNewYear(WriteBatch& batch, const MonthStatuses& months, const AdminRecord& old, const std::string& newYear,
                  std::size_t accountCount, const CarriedAccounts& carried) {
  for (int month = 1; month <= 12; ++month)
    batch.WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month,
                      months.months[static_cast<std::size_t>(month - 1)].EncodeReopened());
  batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, AdminRecord{0, old.cashBalance, newYear + " "}.Encode());

  int record = 2;
  for (AccountRecord account : carried.kept) {
    account.total = Money();
    batch.WriteRecord(kAccountFileName, kAccountRecordLength, record++, account.Encode());
  }
  if (carried.dropped > 0) {
    for (; record <= static_cast<int>(accountCount) + 1; ++record)
      batch.WriteRecord(kAccountFileName, kAccountRecordLength, record, FitText("", kAccountRecordLength));
    const AccountFileHeader header{static_cast<std::int64_t>(carried.kept.size()), FitText("", 45)};
    batch.WriteRecord(kAccountFileName, kAccountRecordLength, 1, header.Encode());
  }

  batch.CutFile(kOpeningBalanceFileName, 0);
  batch.WriteRecord(kOpeningBalanceFileName, kOpeningBalanceRecordLength, 1,
                    OpeningBalanceRecord{old.cashBalance}.Encode());
  for (int month = 1; month <= 12; ++month) batch.RemoveFile(BookingMonthOf(month).bookingFileName);
  batch.RemoveFile(kVatReturnFileName);
}

}  // namespace

CarriedAccounts CarryOverAccounts(Console& c, const std::vector<AccountRecord>& accounts) {
  c.SetColours(7, 0);
  DrawFrame(c, 7, 22, 33, 11);
  WriteAt(c, 8, 24, "BITTE KONTEN AUSWÄHLEN."_cp);
  WriteAt(c, 10, 24, "Name:");
  WriteAt(c, 12, 24, "Art :");
  WriteAt(c, 14, 24, "MwSt.:");
  WriteAt(c, 16, 24, "Stand:");
  CarriedAccounts carried;
  for (const AccountRecord& account : accounts) {
    c.SetColours(account.IsIncome() ? 2 : 4, 0);
    WriteAt(c, 10, 31, account.name);
    WriteAt(c, 12, 31, account.type);
    WriteAt(c, 14, 31, account.rateText);
    c.MoveCursor(16, 31);
    WriteNumber(c, account.total);
    WriteAt(c, 18, 24, 7, 0, "KONTO übernehmen  (J)a  (N)ein ?"_cp);
    WriteAt(c, 18, 43, 20, 0, "J");
    const std::string answer = WaitForKey(c);
    if (answer == "n" || answer == "N")
      ++carried.dropped;
    else
      carried.kept.push_back(account);
    c.SetColours(7, 0);
    ClearArea(c, 10, 7, 31, 21);
  }
  return carried;
}

ClosingNext RunYearClosing(Machine& m) {
  Console& c = m.console;
  const MonthStatuses months = LoadMonthStatuses(m.data);
  if (months.error) return ShowClosingFailure(m, months.error);
  int closed = 0;
  for (const MonthStatusRecord& month : months.months) closed += month.IsClosed() ? 1 : 0;
  if (closed < 12) return RefuseOpenMonths(m);
  if (!ConfirmClosing(c, kYearClosingWarning)) return ShowRestartNotice(m, kMonthNoticeLine);

  const AdminFile admin = LoadAdminFile(m.data);
  if (admin.error) return ShowClosingFailure(m, admin.error);
  // The balance is carried into VERW.DAT and BESTAND.DAT whole or not at all: a balance that does not
  // fit its ten places (a file this program did not write) stops the closing before it changes a thing.
  if (!CashBalanceFits(admin.admin.cashBalance)) return RefuseAmountBeyondLimit(m, LargestAmountFor(kCashBalanceWidth));
  const std::string newYear = AskNewYear(c);

  // The old year is still whole in the files: this is the moment to archive it.
  c.Flush();
  if (m.system.RunScript(ExecutableFolder() + "/" + std::string(kYearChangeScript)) != 0) ShowArchiveFailure(c);

  const Accounts accounts = LoadAccounts(m.data);
  if (accounts.error) return ShowClosingFailure(m, accounts.error);
  const CarriedAccounts carried = CarryOverAccounts(c, accounts.accounts);

  WriteBatch batch(m.data, m.system, "JAHRESABSCHLUSS");
  StoreNewYear(batch, months, admin.admin, newYear, accounts.accounts.size(), carried);
  if (FileError error = batch.Apply()) return ShowClosingFailure(m, error);
  return ShowRestartNotice(m, carried.dropped > 0 ? kYearNoticeLine : kMonthNoticeLine);
}

}  // namespace talkas

#include <string>
#include <utility>
#include <vector>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/fields.h"
#include "datafiles/readers.h"
#include "main/accounts/account_list.h"
#include "main/bookings/booking_change.h"
#include "main/dialog_texts.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// How a booking moves the cash balance and the month movement: income adds, an expense subtracts, any
// other account type moves neither.
Money CashEffect(const AccountRecord& account, Money gross) {
  if (account.IsIncome()) return gross;
  if (account.IsExpense()) return -gross;
  return Money();
}

bool IsNeutral(const BookingValues& values) {
  return NeutralKindOf(values.accountRecordNumber, values.account.type) != NeutralKind::None;
}

// How a booking moves the month movement of MONAT.DAT: as the cash, except a neutral booking, which is
// neither income nor expense.
Money MovementEffect(const BookingValues& values) {
  return IsNeutral(values) ? Money() : CashEffect(values.account, values.gross);
}

// The account a booking belongs to; a neutral booking has none, whatever accounts are called.
int AccountRecordOf(const WriteBatch& batch, const BookingValues& values) {
  return IsNeutral(values) ? 0 : FindAccountRecord(batch, values.accountRecordNumber, values.account.name);
}

// The record as it was before the change began: the files are untouched until the batch is applied.
std::string RecordBeforeChange(const WriteBatch& batch, std::string_view file, int length, int record) {
  return ReadRecordOf(batch.Directory(), file, length, record);
}

// BETRAG: the amount is asked until it keeps the cash balance (after the reversal) from going below 0.
// When the balance is below 0 already (an income booking moved to an expense account), no expense
// amount can pass: after the refusal the change menu comes back with the amount as it was, so that
// the account can be changed back instead of the question being asked for ever.
void EnterCheckedAmount(Machine& m, Money cash, BookingValues& values) {
  const Money previous = values.gross;
  for (;;) {
    if (EnterAmount(m, values) == StepEnd::Left) return;  // the amount stays as it was
    const bool refused = (values.account.IsExpense() && cash - values.gross < Money()) ||
                         (values.account.IsIncome() && cash + values.gross < Money());
    if (!refused) return;
    RefuseNegativeCash(m);
    ClearWorkArea(m.console);
    if (values.account.IsExpense() && cash < Money()) {
      values.gross = previous;
      return;
    }
  }
}

// KONTO: a new account from the list (KONTO.DAT as the batch holds it). False when there is no account
// at all or KONTO.DAT cannot be read: the list has said so and cleared the work area, and the change
// ends without a write. Left with Esc, the account stays as it was.
bool ChangeAccount(Machine& m, const WriteBatch& batch, BookingValues& values) {
  ClearWorkArea(m.console);
  const AccountChoice chosen = SelectAccount(m, AccountListUse::Choose, &batch);
  if (chosen.end == StepEnd::Failed) return false;
  if (chosen.end == StepEnd::Done) {
    values.accountRecordNumber = chosen.recordNumber;
    values.account = chosen.account;
  }
  ShowBookingBox(m.console, values);
  return true;
}

void ShowFinalCounters(Console& c, std::int64_t bookingNumber, Money cashBalance) {
  WriteAt(c, 11, 5, colours::Text, FormatTemplate(texts::kBookingNumberTemplate, {bookingNumber}));
  WriteAt(c, 13, 5, FormatTemplate(texts::kCashTemplate, {cashBalance}));
}

// The account total and the month's movement as the change would leave them, each within its thirteen
// places; the batch holds the reversal already.
bool ChangedTotalsFit(const WriteBatch& batch, const BookingChange& change) {
  const BookingValues& n = change.current;
  const int accountRecord = AccountRecordOf(batch, n);
  if (accountRecord) {
    const Money total =
        AccountRecord::Decode(batch.ReadRecord(kAccountFileName, kAccountRecordLength, accountRecord)).total + n.gross;
    if (!AmountFits(total, kAmountWidth)) return false;
  }
  const Money movement = LoadMonthStatus(batch, n.month.month).movement + MovementEffect(n);
  return AmountFits(movement, kAmountWidth);
}

// "ÄNDERUNG BEENDEN". False when the new cash balance is refused: back to the change menu, nothing
// written. True when the dialog is over.
bool FinishChange(Machine& m, WriteBatch& batch, const BookingChange& change) {
  Console& c = m.console;
  const bool changed = BookingChanged(change);
  // Only a change that moves the cash balance can take it below 0 or out of its field.
  const bool cashMoves = CashEffect(change.original.account, change.original.gross) !=
                         CashEffect(change.current.account, change.current.gross);
  if (changed && cashMoves) {
    const Money cash = ChangedCashBalance(batch, change);
    if (cash < Money() || !CashBalanceFits(cash)) {
      if (cash < Money())
        RefuseNegativeCash(m);
      else
        RefuseCashOverflow(m);
      ClearInputBox(c);
      return false;
    }
  }

  if (changed && !ChangedTotalsFit(batch, change)) {
    RefuseTotalOverflow(m);
    ClearInputBox(c);
    return false;
  }

  const BookingValues& v = change.current;
  SetColours(c, colours::WorkArea);
  ClearArea(c, 6, 9, 3, 36);
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 3, 33, 7);
  WriteAt(c, 7, 5, "BUCHUNGSMONAT : " + v.month.monthName);
  WriteAt(c, 9, 5, "BUCHUNGSTAG   : " + m.system.Today());
  ShowFinalCounters(c, v.bookingNumber, change.cashAfterReversal);

  // Nothing changed: nothing is written, so every byte stays as it was.
  if (changed)
    ApplyChangedBooking(batch, change);
  else
    batch.Discard();
  ShowFinalCounters(c, v.bookingNumber, LoadAdminRecord(batch).cashBalance);

  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return true;
  }
  WriteAt(c, 18, 5, colours::Text, texts::kPressKey);
  WaitForKey(c);
  ClearWorkArea(c);
  return true;
}

}  // namespace

void ReverseBooking(WriteBatch& batch, BookingChange& change) {
  const BookingValues& o = change.original;
  const Money effect = CashEffect(o.account, o.gross);

  AdminRecord admin = LoadAdminRecord(batch);
  admin.cashBalance -= effect;
  change.cashAfterReversal = admin.cashBalance;
  batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, admin.Encode());

  // Every booking adds its amount to its account, income and expense alike; so it comes off alike.
  change.reversedAccount = AccountRecordOf(batch, o);
  if (change.reversedAccount) {
    auto account = AccountRecord::Decode(
        batch.ReadRecord(kAccountFileName, kAccountRecordLength, change.reversedAccount));
    account.name = o.account.name;
    account.type = o.account.type;
    account.rateText = o.account.rateText;
    account.total -= o.gross;
    batch.WriteRecord(kAccountFileName, kAccountRecordLength, change.reversedAccount, account.Encode());
  }

  MonthStatusRecord status = LoadMonthStatus(batch, o.month.month);
  status.movement -= MovementEffect(o);
  batch.WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, o.month.month, status.Encode());
}

bool BookingChanged(const BookingChange& change) {
  const BookingValues& o = change.original;
  const BookingValues& n = change.current;
  return o.receiptNumber != n.receiptNumber || FitText(o.receiptDate, 8) != FitText(n.receiptDate, 8) ||
         o.accountRecordNumber != n.accountRecordNumber || FitText(o.account.name, 20) != FitText(n.account.name, 20) ||
         FitText(o.account.type, 8) != FitText(n.account.type, 8) ||
         FitText(o.account.rateText, 5) != FitText(n.account.rateText, 5) ||
         FitText(o.comment, 20) != FitText(n.comment, 20) || o.gross != n.gross;
}

Money ChangedCashBalance(const WriteBatch& batch, const BookingChange& change) {
  const Money oldEffect = CashEffect(change.original.account, change.original.gross);
  const Money newEffect = CashEffect(change.current.account, change.current.gross);
  // The balance as read, so that its stored text goes back unchanged.
  if (newEffect == oldEffect)
    return AdminRecord::Decode(RecordBeforeChange(batch, kAdminFileName, kAdminRecordLength, 1)).cashBalance;
  return change.cashAfterReversal + newEffect;
}

void ApplyChangedBooking(WriteBatch& batch, const BookingChange& change) {
  const BookingValues& o = change.original;
  const BookingValues& n = change.current;
  const Money oldEffect = CashEffect(o.account, o.gross);
  const Money newEffect = CashEffect(n.account, n.gross);
  const int month = n.month.month;

  // The final records are made first, from the batch as the reversal left it; then they take the
  // place of the reversal's writes, so that the files are written in their order even when the
  // reversal found no account and only the write-back touches KONTO.DAT.
  // A total the change does not move gets back the bytes it had, instead of (total - a) + a.
  std::string adminBytes;
  if (newEffect == oldEffect) {
    adminBytes = RecordBeforeChange(batch, kAdminFileName, kAdminRecordLength, 1);
  } else {
    AdminRecord admin = LoadAdminRecord(batch);
    admin.cashBalance = change.cashAfterReversal + newEffect;
    adminBytes = admin.Encode();
  }

  std::vector<std::pair<int, std::string>> accountWrites;
  const int accountRecord = AccountRecordOf(batch, n);
  if (change.reversedAccount && change.reversedAccount != accountRecord)
    accountWrites.emplace_back(change.reversedAccount,
                               batch.ReadRecord(kAccountFileName, kAccountRecordLength, change.reversedAccount));
  std::string rateCode = n.account.rateCode;
  if (accountRecord) {
    std::string bytes;
    if (accountRecord == change.reversedAccount && n.gross == o.gross) {
      bytes = RecordBeforeChange(batch, kAccountFileName, kAccountRecordLength, accountRecord);
    } else {
      auto account =
          AccountRecord::Decode(batch.ReadRecord(kAccountFileName, kAccountRecordLength, accountRecord));
      account.name = n.account.name;
      account.type = n.account.type;
      account.rateText = n.account.rateText;
      account.total += n.gross;
      bytes = account.Encode();
    }
    rateCode = AccountRecord::Decode(bytes).rateCode;
    accountWrites.emplace_back(accountRecord, std::move(bytes));
  }

  std::string statusBytes;
  const Money newMovement = MovementEffect(n);
  if (newMovement == MovementEffect(o)) {
    statusBytes = RecordBeforeChange(batch, kMonthStatusFileName, kMonthStatusRecordLength, month);
  } else {
    MonthStatusRecord status = LoadMonthStatus(batch, month);
    status.movement += newMovement;
    statusBytes = status.Encode();
  }

  // The record carries the account's place and rate code as KONTO.DAT holds them now.
  BookingValues stored = n;
  if (accountRecord) stored.accountRecordNumber = accountRecord;
  stored.account.rateCode = rateCode;

  batch.Discard();
  batch.WriteRecord(kAdminFileName, kAdminRecordLength, 1, adminBytes);
  for (const auto& [number, bytes] : accountWrites)
    batch.WriteRecord(kAccountFileName, kAccountRecordLength, number, bytes);
  batch.WriteRecord(kMonthStatusFileName, kMonthStatusRecordLength, month, statusBytes);
  batch.WriteRecord(n.month.bookingFileName, kBookingRecordLength, change.recordNumber,
                    BookingRecordOf(stored).Encode());
}

Next RunChangeMenu(Machine& m, WriteBatch& batch, BookingChange& change) {
  Console& c = m.console;
  static const std::vector<std::string> kItems = {
      " BELEGNUMMER        ", " BELEGDATUM         ", " KONTO              ",
      " KOMMENTAR          ", " BETRAG             ", std::string(" ÄNDERUNG BEENDEN   "_cp)};
  BookingValues& values = change.current;
  for (;;) {
    const int item = RunMenuBar(c, kItems, 6, 3, kMenuEscaped);
    // Nothing is written before "ÄNDERUNG BEENDEN": leaving here keeps the booking as it was.
    if (item == kMenuEscaped) {
      ClearWorkArea(c);
      return Next::BookingMenu;
    }
    SetColours(c, colours::Text);
    DrawFrame(c, 16, 3, 33, 3);
    switch (item) {
      case 1: EnterReceiptNumber(m, values); break;
      case 2: EnterReceiptDate(m, values); break;
      case 3:
        // A deposit or withdrawal stays what it is: it has no account to change to.
        if (IsNeutral(values)) {
          c.Beep();
          break;
        }
        if (!ChangeAccount(m, batch, values)) return Next::BookingMenu;
        break;
      case 4:
        // TEXTE.DAT unreadable: nothing written
        if (EnterComment(m, values) == StepEnd::Failed) return Next::BookingMenu;
        break;
      case 5: EnterCheckedAmount(m, change.cashAfterReversal, values); break;
      default:
        if (FinishChange(m, batch, change)) return Next::MainMenu;
        break;
    }
  }
}

Next ChangeBooking(Machine& m) {
  auto chosen = SelectBooking(m, DialogMode::Change);
  if (!chosen) return chosen.escaped ? Next::BookingMenu : Next::MainMenu;
  return ChangeChosenBooking(m, *chosen);
}

Next ChangeChosenBooking(Machine& m, const ChosenBooking& chosen) {
  // One batch for the whole change: until "ÄNDERUNG BEENDEN" the files keep the booking as it was.
  WriteBatch batch(m.data, m.system, "BUCHUNG ÄNDERN"_cp);
  // The reversal takes the amount off the account's total: with KONTO.DAT unreadable it would move the
  // cash alone.
  if (const Accounts accounts = LoadAccounts(batch); accounts.error) {
    ShowReadFailure(m.console, accounts.error);
    return Next::MainMenu;
  }
  BookingChange change{chosen.values, chosen.values, chosen.recordNumber, 0, Money()};
  batch.NameBooking(static_cast<int>(chosen.values.bookingNumber));
  ReverseBooking(batch, change);
  SetColours(m.console, colours::WorkArea);
  ClearArea(m.console, 6, 9, 3, 36);
  return RunChangeMenu(m, batch, change);
}

}  // namespace talkas

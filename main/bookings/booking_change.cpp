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
#include "main/bookings/booking_commit.h"
#include "main/bookings/booking_entry.h"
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
int AccountRecordOf(const Accounts& accounts, const BookingValues& values) {
  return IsNeutral(values) ? 0 : FindAccountRecord(accounts, values.accountRecordNumber, values.account.name);
}

std::size_t IndexOf(int accountRecord) { return static_cast<std::size_t>(accountRecord - Accounts::RecordNumberOf(0)); }

// The reversed account's record: every booking adds its amount to its account, income and expense
// alike; so it comes off alike.
AccountRecord ReversedAccount(const BooksBeforeChange& books, const BookingChange& change) {
  const BookingValues& o = change.original;
  AccountRecord account = books.accounts.accounts[IndexOf(change.reversedAccount)];
  account.name = o.account.name;
  account.type = o.account.type;
  account.rateText = o.account.rateText;
  account.total -= o.gross;
  return account;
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

// KONTO: a new account from the list (KONTO.DAT as the reversal leaves it). False when there is no account
// at all or KONTO.DAT cannot be read: the list has said so and cleared the work area, and the change
// ends without a write. Left with Esc, the account stays as it was.
bool ChangeAccount(Machine& m, const Accounts& accounts, BookingValues& values) {
  ClearWorkArea(m.console);
  const AccountChoice chosen = SelectAccount(m, AccountListUse::Choose, &accounts);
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

// "ÄNDERUNG BEENDEN". False when the change is refused: back to the change menu, nothing written.
// True when the dialog is over.
bool FinishChange(Machine& m, const BooksBeforeChange& books, const BookingChange& change) {
  Console& c = m.console;
  const ChangedRecords records = ComputeChangedRecords(books, change);
  switch (records.refusal) {
    case ChangeRefusal::None: break;
    case ChangeRefusal::NegativeCash: RefuseNegativeCash(m); break;
    case ChangeRefusal::CashBeyondItsField: RefuseCashOverflow(m); break;
    case ChangeRefusal::TotalBeyondItsField: RefuseTotalOverflow(m); break;
  }
  if (records.refusal != ChangeRefusal::None) {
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
  ShowFinalCounters(c, v.bookingNumber, records.cashBalance);

  // Nothing changed: nothing is written, so every byte stays as it was.
  if (records.changed) {
    WriteBatch batch(m.data, m.system, "BUCHUNG ÄNDERN"_cp);
    batch.NameBooking(static_cast<int>(change.original.bookingNumber));
    PutChangedRecords(batch, books, change, records);
    if (FileError error = batch.Apply()) {
      ShowWriteFailure(c, error);
      return true;
    }
  }
  WriteAt(c, 18, 5, colours::Text, texts::kPressKey);
  WaitForKey(c);
  ClearWorkArea(c);
  return true;
}

// The change menu on a reversed booking, up to "ÄNDERUNG BEENDEN" and the stored change.
Next RunChangeMenu(Machine& m, const BooksBeforeChange& books, BookingChange& change) {
  Console& c = m.console;
  static const std::vector<std::string> kItems = {
      " BELEGNUMMER        ", " BELEGDATUM         ", " KONTO              ",
      " KOMMENTAR          ", " BETRAG             ", std::string(" ÄNDERUNG BEENDEN   "_cp)};
  const Accounts accounts = AccountsAfterReversal(books, change);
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
        if (!ChangeAccount(m, accounts, values)) return Next::BookingMenu;
        break;
      case 4:
        // TEXTE.DAT unreadable: nothing written
        if (EnterComment(m, values) == StepEnd::Failed) return Next::BookingMenu;
        break;
      case 5: EnterCheckedAmount(m, change.cashAfterReversal, values); break;
      default:
        if (FinishChange(m, books, change)) return Next::MainMenu;
        break;
    }
  }
}

}  // namespace

BookingChange BeginChange(const BooksBeforeChange& books, const BookingValues& chosen, int recordNumber) {
  BookingChange change{chosen, chosen, recordNumber, 0, Money()};
  change.cashAfterReversal = books.admin.admin.cashBalance - CashEffect(chosen.account, chosen.gross);
  change.reversedAccount = AccountRecordOf(books.accounts, chosen);
  return change;
}

Accounts AccountsAfterReversal(const BooksBeforeChange& books, const BookingChange& change) {
  Accounts accounts = books.accounts;
  if (change.reversedAccount) accounts.accounts[IndexOf(change.reversedAccount)] = ReversedAccount(books, change);
  return accounts;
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

ChangedRecords ComputeChangedRecords(const BooksBeforeChange& books, const BookingChange& change) {
  const BookingValues& o = change.original;
  const BookingValues& n = change.current;
  const Money oldEffect = CashEffect(o.account, o.gross);
  const Money newEffect = CashEffect(n.account, n.gross);
  const MonthStatusRecord& month = books.months.months[static_cast<std::size_t>(n.month.month - 1)];
  const int accountRecord = AccountRecordOf(books.accounts, n);

  ChangedRecords records;
  records.cashBalance = books.admin.admin.cashBalance;
  records.changed = BookingChanged(change);
  if (!records.changed) return records;

  // Only a change that moves the cash balance can take it below 0 or out of its field; one that does
  // not leaves VERW.DAT as it was read, instead of (balance - a) + a.
  if (newEffect != oldEffect) {
    records.cashBalance = change.cashAfterReversal + newEffect;
    if (records.cashBalance < Money()) {
      records.refusal = ChangeRefusal::NegativeCash;
      return records;
    }
    if (!CashBalanceFits(records.cashBalance)) {
      records.refusal = ChangeRefusal::CashBeyondItsField;
      return records;
    }
    records.admin = books.admin.admin;
    records.admin->cashBalance = records.cashBalance;
  }

  // The reversal's account keeps the booking taken out when the changed booking goes to another; the
  // account it goes to gets it back, and keeps its bytes when that is the same account and amount.
  std::string rateCode = n.account.rateCode;
  if (change.reversedAccount && change.reversedAccount != accountRecord)
    records.accounts.push_back({change.reversedAccount, ReversedAccount(books, change)});
  if (accountRecord) {
    const AccountRecord& stored = books.accounts.accounts[IndexOf(accountRecord)];
    rateCode = stored.rateCode;
    if (accountRecord == change.reversedAccount && n.gross == o.gross) {
      if (!AmountFits(stored.total, kAmountWidth)) records.refusal = ChangeRefusal::TotalBeyondItsField;
      records.accounts.push_back({accountRecord, std::nullopt});
    } else {
      AccountRecord account = accountRecord == change.reversedAccount ? ReversedAccount(books, change) : stored;
      account.name = n.account.name;
      account.type = n.account.type;
      account.rateText = n.account.rateText;
      account.total += n.gross;
      if (!AmountFits(account.total, kAmountWidth)) records.refusal = ChangeRefusal::TotalBeyondItsField;
      records.accounts.push_back({accountRecord, account});
    }
  }

  const Money oldMovement = MovementEffect(o);
  const Money newMovement = MovementEffect(n);
  if (newMovement != oldMovement) {
    records.status = month;
    records.status->movement += newMovement - oldMovement;
  }
  if (!AmountFits(records.status ? records.status->movement : month.movement, kAmountWidth))
    records.refusal = ChangeRefusal::TotalBeyondItsField;

  // The record carries the account's place and rate code as KONTO.DAT holds them now.
  BookingValues stored = n;
  if (accountRecord) stored.accountRecordNumber = accountRecord;
  stored.account.rateCode = rateCode;
  records.booking = BookingRecordOf(stored);
  return records;
}

void PutChangedRecords(WriteBatch& batch, const BooksBeforeChange& books, const BookingChange& change,
                       const ChangedRecords& records) {
  const int month = change.current.month.month;
  if (records.admin)
    batch.Put(*records.admin);
  else
    batch.PutAsRead(books.admin);
  for (const ChangedRecords::AccountWrite& write : records.accounts) {
    if (write.account)
      batch.Put(write.recordNumber, *write.account);
    else
      batch.PutAsRead(books.accounts, write.recordNumber);
  }
  if (records.status)
    batch.Put(month, *records.status);
  else
    batch.PutAsRead(books.months, month);
  batch.Put(change.current.month, change.recordNumber, records.booking);
}

Next ChangeBooking(Machine& m) {
  auto chosen = SelectBooking(m, DialogMode::Change);
  if (!chosen) return chosen.escaped ? Next::BookingMenu : Next::MainMenu;
  return ChangeChosenBooking(m, *chosen);
}

Next ChangeChosenBooking(Machine& m, const ChosenBooking& chosen) {
  // The reversal takes the amount off the account's total: with KONTO.DAT unreadable it would move the
  // cash alone. Until "ÄNDERUNG BEENDEN" the files keep the booking as it was.
  BooksBeforeChange books;
  books.accounts = LoadAccounts(m.data);
  if (!books.accounts.error) books.admin = LoadAdminFile(m.data);
  if (!books.accounts.error && !books.admin.error) books.months = LoadMonthStatuses(m.data);
  for (const FileError* error : {&books.accounts.error, &books.admin.error, &books.months.error}) {
    if (!*error) continue;
    ShowReadFailure(m.console, *error);
    return Next::MainMenu;
  }
  BookingChange change = BeginChange(books, chosen.values, chosen.recordNumber);
  SetColours(m.console, colours::WorkArea);
  ClearArea(m.console, 6, 9, 3, 36);
  return RunChangeMenu(m, books, change);
}

}  // namespace talkas

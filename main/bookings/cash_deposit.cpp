// "KASSE NEUTRAL": money put into the till or taken out of it that is neither income nor expense. It
// stands in the month's booking file as a neutral booking, so that every movement of cash is in the
// books with its date and the closing carries the cash the till holds.
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/fields.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_commit.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/cash_deposit.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/month_menu.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The account fields of a neutral booking: no account of KONTO.DAT, rate 0.
AccountRecord NeutralAccount(NeutralKind kind) {
  AccountRecord account;
  account.name = std::string(kind == NeutralKind::In ? kDepositName : kWithdrawalName);
  account.type = std::string(kind == NeutralKind::In ? kDepositType : kWithdrawalType);
  account.rateText = FormatNumberText(VatRate());
  return account;
}

// The amount box: the old balance, the amount, the new balance and the confirmation, asked until an
// amount is confirmed that keeps the balance within 0 and the ten places of VERW.DAT. nullopt when no
// amount can pass (a balance as read that is too long already), marked escaped for Esc: the dialog then
// ends.
Escapable<Money> EnterNeutralAmount(Machine& m, NeutralKind kind, Money cash) {
  Console& c = m.console;
  ClearWorkArea(c);
  for (;;) {
    SetColours(c, colours::Text);
    DrawFrame(c, 6, 25, 37, 9);
    WriteAt(c, 7, 27, FormatTemplate("Alter Kassenstand: #,###,###.## DM", {cash}));
    WriteAt(c, 9, 27, "Bitte geben Sie den Kassen-");
    WriteAt(c, 10, 27, kind == NeutralKind::In ? "zugang an:      >          <" : "abgang an:      >          <");
    const std::optional<std::string> typed = EditField(c, 10, 44, 10, DigitChars);
    if (!typed) return Escapable<Money>::Escaped();
    const Money amount = ParseTypedPfennig(*typed);
    const Money newCash = kind == NeutralKind::In ? cash + amount : cash - amount;
    WriteAt(c, 12, 27, FormatTemplate("Neuer Kassenstand: #,###,###.## DM", {newCash}));
    // A balance too long for the ten places of VERW.DAT would be stored cut: ask again instead. When
    // the balance as read is too long already (a file this program did not write), no amount can
    // help, not even 0: the dialog ends there, or it could never be left.
    const bool negative = newCash < Money();
    if (negative || !CashBalanceFits(newCash)) {
      const std::string_view refusal =
          negative ? std::string_view("Kassenbestand darf nicht negativ") : "Kassenstand über 999,999.99 DM."_cp;
      WriteAt(c, 14, 27, colours::Warning, refusal);
      WriteAt(c, 15, 27, negative ? "werden. Buchung daher ungültig!"_cp : texts::kPressKey);
      WaitForKey(c);
      ClearWorkArea(c);
      if (!negative && !CashBalanceFits(cash)) return std::nullopt;
      continue;
    }
    if (AskYesNo(c, 14, 27, texts::kInputOk, 42)) return amount;
    ClearWorkArea(c);
  }
}

}  // namespace

Next DepositCash(Machine& m) {
  Console& c = m.console;
  const auto month = SelectOpenBookingMonth(m);
  if (!month) return month.escaped ? Next::BookingMenu : Next::MainMenu;
  static const std::vector<std::string> kKinds = {" EINZAHLUNG         ", " AUSZAHLUNG         ",
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  // Beside the menu, as the month menu says what it asks for.
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 30, 33, 3);
  WriteAt(c, 7, 32, "EINZAHLUNG ODER AUSZAHLUNG?");
  const int choice = RunMenuBar(c, kKinds, 6, 3, kMenuEscaped);
  if (choice == 3 || choice == kMenuEscaped) {
    ClearWorkArea(c);
    return choice == kMenuEscaped ? Next::BookingMenu : Next::MainMenu;
  }
  ClearMenuColumn(c);
  ClearDialogArea(c);
  const NeutralKind kind = choice == 1 ? NeutralKind::In : NeutralKind::Out;

  BookingValues values;
  values.month = *month;
  const Read<AdminRecord> admin = BooksView(m.data).Admin();
  if (!admin) {
    ShowReadFailure(c, admin.Error());
    return Next::MainMenu;
  }
  values.admin = *admin;
  values.bookingNumber = values.admin.lastBookingNumber + 1;
  if (!WholeNumberFits(values.bookingNumber, 6)) {
    RefuseBookingNumber(c);
    return Next::MainMenu;
  }
  // The booking goes after the last booking of the month file: a file that cannot be read is refused
  // before anything is asked.
  if (const auto file = BookingFileView::Open(m.data, values.month.bookingFileName); file.error()) {
    ShowReadFailure(c, file.error());
    return Next::MainMenu;
  }
  values.accountRecordNumber = 0;
  values.account = NeutralAccount(kind);
  DrawBookingScreen(m, values);
  for (StepEnd (*step)(Machine&, BookingValues&) : {EnterReceiptNumber, EnterReceiptDate, EnterComment}) {
    if (const StepEnd end = step(m, values); end != StepEnd::Done) {
      ClearWorkArea(c);
      return end == StepEnd::Left ? Next::BookingMenu : Next::MainMenu;
    }
  }

  const Money cash = values.admin.cashBalance;
  const Escapable<Money> amount = EnterNeutralAmount(m, kind, cash);
  ClearWorkArea(c);
  if (amount.escaped) return Next::BookingMenu;
  // Nothing to book: no record of a movement that did not happen.
  if (!amount || amount->IsZero()) return Next::MainMenu;
  values.gross = *amount;

  // VERW.DAT, then the booking file: the order of every booking's files.
  WriteBatch batch(m.data, m.system, kind == NeutralKind::In ? "KASSE NEUTRAL EINZAHLUNG" : "KASSE NEUTRAL AUSZAHLUNG");
  AdminRecord booked = values.admin;
  booked.lastBookingNumber = values.bookingNumber;
  booked.cashBalance = kind == NeutralKind::In ? cash + values.gross : cash - values.gross;
  batch.PutCounters(booked);
  batch.AppendBooking(values.month, BookingRecordOf(values));
  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return Next::MainMenu;
  }
  return Next::MainMenu;
}

}  // namespace talkas

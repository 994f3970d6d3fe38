/*
 * Runs the account menu and the dialog that creates an account. The dialog collects name, type,
 * rate and opening balance in one record in memory, and shows each answer in the frame on the
 * right as it is given. Nothing reaches the disk until the final question is answered with yes;
 * then a single write batch stores the record. Each function returns the next screen, which the
 * caller has to run.
 */
#include "main/accounts/account_menu.h"

#include "datafiles/account_files.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "main/accounts/account_list.h"
#include "main/dialog_texts.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

constexpr std::string_view kAccountInputOk = "Eingabe O.K. (J)a (N)ein";

// nullopt for Esc.
std::optional<std::string> AskAccountName(Console& c) {
  // A no to the question starts the entry afresh with an empty field; only Esc or a yes leaves the
  // loop.
  for (;;) {
    SetColours(c, colours::Text);
    DrawFrame(c, 6, 3, 24, 3);
    WriteAt(c, 7, 4, colours::Warning, "Bitte Kontoname eingeben");
    WriteAt(c, 8, 4, " >                    < ");
    WriteAt(c, 9, 4, texts::Blanks(24));
    const std::optional<std::string> typed = EditField(c, 8, 6, 20, AllChars);
    if (!typed) return std::nullopt;
    if (AskYesNo(c, 9, 4, kAccountInputOk, 18)) return ToUpperText(*typed);
  }
}

// nullopt for Esc.
std::optional<Money> AskOpeningBalance(Console& c) {
  for (;;) {
    SetColours(c, colours::Text);
    DrawFrame(c, 6, 3, 24, 3);
    WriteAt(c, 7, 7, colours::Warning, "Betrag eingeben :");
    WriteAt(c, 8, 9, ">        <");
    const std::optional<std::string> typed = EditField(c, 8, 10, 9, DigitChars);
    if (!typed) return std::nullopt;
    const Money amount = ParseTypedPfennig(*typed);
    // The typed digits are replaced by the formatted amount, so the question is about the value
    // that will be stored.
    WriteAt(c, 8, 5, texts::Blanks(12));
    WriteAt(c, 8, 5, FormatTemplate(texts::kAmountTemplate, {amount}));
    if (AskYesNo(c, 9, 4, kAccountInputOk, 18)) return amount;
    // The formatted amount starts at column 5, but the input field of the next pass only at column
    // 9, so its left end would stay on the screen.
    WriteAt(c, 8, 5, texts::Blanks(16));
    WriteAt(c, 9, 4, texts::Blanks(26));
  }
}

void ClearAccountInputColumn(Console& c) {
  SetColours(c, colours::WorkArea);
  ClearArea(c, 6, 16, 3, 26);
}

}  // namespace

// Builds three parallel lists, so that one menu position finds text, record number and rate.
// Record 1 is offered whatever its rate is, the others only with a rate above or below zero. If
// record 2 is zero and record 3 is not, the menu holds "STEUERS. 0" and the entry for code 2, and
// `records` is {1, 3}: a position is not a record number.
RateMenu LoadRateMenu(const DataDirectory& dir) {
  RateMenu menu;
  const VatRates stored = LoadVatRates(dir);
  // The assignment is intended: it hands the error on and tests it. The menu then has no items, so
  // callers must look at `error` first.
  if ((menu.error = stored.error)) return menu;
  for (int record = 1; record <= kVatRateRecords; ++record) {
    const VatRateRecord& rate = stored.rates[static_cast<std::size_t>(record - 1)];
    if (record == 1)
      menu.items.push_back("STEUERS. 0 = " + rate.rateText + "% ");
    else if (!rate.Rate().IsZero())
      menu.items.push_back("STEUERS." + FormatNumberText(std::int64_t{record - 1}) + " = " + rate.rateText + "% ");
    else
      continue;
    menu.records.push_back(record);
    menu.rates.push_back(rate);
  }
  return menu;
}

Next CreateAccount(Machine& m) {
  Console& c = m.console;
  // The new account goes after the last one and takes its rate from MWST.DAT: when either file cannot
  // be read, nothing is asked that could not be stored.
  const RateMenu rates = LoadRateMenu(m.data);
  // The accounts are loaded here only to learn whether they can be read; they are loaded again
  // when the account is stored.
  const FileError unreadable = rates.error ? rates.error : LoadAccounts(m.data).error;
  if (unreadable) {
    ShowReadFailure(c, unreadable);
    ClearDialogArea(c);
    return Next::MainMenu;
  }
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 30, 40, 9);
  WriteAt(c, 7, 32, "NAME DES KONTOS : ....................");
  WriteAt(c, 9, 32, "ART DES KONTOS  : ");
  WriteAt(c, 11, 32, "MEHRWERTSTEUER  : ");
  WriteAt(c, 13, 32, "ANFANGSBESTAND  : . ... ...,..");

  // Esc at any step before "EINGABEN O.K." leaves without an account.
  auto leave = [&] {
    ClearWorkArea(c);
    return Next::AccountMenu;
  };
  AccountRecord account;
  const std::optional<std::string> name = AskAccountName(c);
  if (!name) return leave();
  account.name = *name;
  ClearAccountInputColumn(c);
  WriteAt(c, 7, 50, colours::Label, account.name);
  WriteAt(c, 15, 32, colours::Text, texts::Blanks(27));

  const int type = RunMenuBar(c, {" E I N N A H M E    ", " A U S G A B E      "}, 6, 3, kMenuEscaped);
  if (type == kMenuEscaped) return leave();
  account.type = type == 1 ? "EINNAHME" : "AUSGABE";
  WriteAt(c, 9, 50, colours::Label, account.type);

  const int item = RunMenuBar(c, rates.items, 6, 3, kMenuEscaped);
  if (item == kMenuEscaped) return leave();
  // Menu answers count from 1, the lists from 0. The rate's text and code are both taken from this
  // one record, so they stay a pair.
  const VatRateRecord& rate = rates.rates[static_cast<std::size_t>(item - 1)];
  account.rateText = rate.rateText;
  account.rateCode = rate.rateCode;
  ClearMenuColumn(c);
  WriteAt(c, 11, 50, colours::Label, rates.items[static_cast<std::size_t>(item - 1)]);

  const std::optional<Money> balance = AskOpeningBalance(c);
  if (!balance) return leave();
  account.total = *balance;
  const std::string shownBalance = FormatTemplate(texts::kAmountTemplate, {account.total});
  WriteAt(c, 13, 50, colours::Text, shownBalance);
  ClearAccountInputColumn(c);
  WriteAt(c, 13, 50, colours::Label, shownBalance);

  // A no drops all the entries and goes to the main menu, unlike Esc at an earlier step, which
  // returns to the account menu.
  if (AskYesNo(c, 15, 32, "EINGABEN O.K. ? : (J)a  (N)ein  ", 51)) {
    WriteBatch batch(m.data, m.system, "KONTO ANLEGEN");
    // Read through the batch at the moment of storing, so the new record's place and the header's
    // count rest on the file as it is now. AppendAccount puts both into the same batch, and
    // neither is stored without the other.
    const Accounts stored = LoadAccounts(batch);
    if (stored.error) {
      ShowReadFailure(c, stored.error);
    } else {
      batch.AppendAccount(stored, account);
      if (FileError error = batch.Apply()) ShowWriteFailure(c, error);
    }
  }
  ClearDialogArea(c);
  return Next::MainMenu;
}

Next RunAccountMenu(Machine& m) {
  Console& c = m.console;
  static const std::vector<std::string> kItems = {" KONTEN ANLEGEN     ", " KONTEN ANSCHAUEN   ",
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  // The last argument is the answer Esc gives, so Esc and the third item take the same path.
  const int choice = RunMenuBar(c, kItems, 6, 3, 3);
  if (choice == 3) {
    ClearDialogArea(c);
    return Next::MainMenu;
  }
  ClearMenuColumn(c);
  if (choice == 1) return Next::CreateAccount;
  const StepEnd end = SelectAccount(m, AccountListUse::View).end;
  ClearDialogArea(c);
  // Esc in the list comes back to this menu. Return, or a file that cannot be read, leads to the
  // main menu.
  return end == StepEnd::Left ? Next::AccountMenu : Next::MainMenu;
}

}  // namespace talkas

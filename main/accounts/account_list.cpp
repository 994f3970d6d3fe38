/*
 * Shows the accounts one at a time in a frame and returns the one picked as a copy with its record
 * number. The accounts come either from the caller or from KONTO.DAT, and everything after that
 * works on one reference to them. List positions count from 0 and are turned into record numbers
 * only at the end.
 */
#include "main/accounts/account_list.h"

#include <string>

#include "datafiles/readers.h"
#include "main/dialog_texts.h"
#include "screen/kit.h"
#include "screen/list_browser.h"

namespace talkas {

namespace {

void ShowAccount(Console& c, const AccountRecord& account) {
  if (account.IsIncome())
    SetColours(c, colours::Income);
  else
    SetColours(c, colours::ExpenseAccount);
  WriteAt(c, 12, 31, account.name);
  WriteAt(c, 14, 31, account.type);
  WriteAt(c, 16, 31, account.rateText);
}

AccountChoice EndedWithout(StepEnd end) {
  AccountChoice nothing;
  nothing.end = end;
  return nothing;
}

}  // namespace

AccountChoice SelectAccount(Machine& m, AccountListUse use, const Accounts* shown) {
  Console& c = m.console;
  // `read` must live as long as the reference below, which may point to it. With accounts handed
  // in, the file is not read at all.
  const Accounts read = shown ? Accounts{} : LoadAccounts(m.data);
  const Accounts& accounts = shown ? *shown : read;
  if (accounts.error) {
    ShowReadFailure(c, accounts.error);
    return EndedWithout(StepEnd::Failed);
  }

  SetColours(c, colours::Text);
  DrawFrame(c, 7, 22, 33, 11);
  if (accounts.accounts.empty() && use == AccountListUse::Choose) {
    WriteAt(c, 12, 24, colours::Warning, "Noch keine Konten angelegt."_cp);
    WriteAt(c, 14, 24, texts::kPressKey);
    WaitForKey(c);
    ClearWorkArea(c);
    return EndedWithout(StepEnd::Failed);
  }
  WriteAt(c, 8, 24, "BITTE KONTO AUSWÄHLEN."_cp);
  WriteAt(c, 10, 24, colours::Warning, texts::ArrowHint());
  WriteAt(c, 18, 24, texts::kReturnHint);
  WriteAt(c, 12, 24, colours::Text, "Name:");
  WriteAt(c, 14, 24, "Art :");
  WriteAt(c, 16, 24, "MwSt.:");

  // With no account at all the view shows the empty record 2, as a record beyond the end reads.
  const AccountRecord empty = AccountRecord::BeyondTheEnd();
  // Returns a reference, so `empty` has to outlive the browsing; the index is ignored when there
  // are no accounts.
  auto accountAt = [&](int index) -> const AccountRecord& {
    return accounts.accounts.empty() ? empty : accounts.accounts[static_cast<std::size_t>(index)];
  };
  // Without accounts the range is 0 to 0, which still gives the browser one position to show.
  const int last = accounts.accounts.empty() ? 0 : static_cast<int>(accounts.accounts.size()) - 1;
  auto show = [&](int index) { ShowAccount(c, accountAt(index)); };
  auto nameOf = [&](int index) { return accountAt(index).name; };
  const ListChoice choice = BrowseList(c, 0, last, 0, show, {keys::Return}, nameOf);
  if (choice.key == keys::Escape) {
    ClearWorkArea(c);
    return EndedWithout(StepEnd::Left);
  }
  const int chosen = choice.index;

  // The account is copied, because `read` ends with this function. Position 0 becomes record 2. In
  // an empty view, Return also gives Done, with the blank record.
  AccountChoice result{.end = StepEnd::Done,
                       .recordNumber = Accounts::RecordNumberOf(static_cast<std::size_t>(chosen)),
                       .account = accountAt(chosen)};
  ClearWorkArea(c);
  return result;
}

}  // namespace talkas

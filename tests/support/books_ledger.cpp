#include "support/books_ledger.h"

#include <algorithm>

#include "datafiles/booking_month.h"
#include "datafiles/change_log.h"
#include "datafiles/closing_files.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"

namespace talkas::test {

namespace {

// The account a booking belongs to, as the change dialog finds it: the record the booking names when
// that account still carries its name, else the last account of that name; -1 for none.
int AccountIndexOf(const BookingRecord& booking, const Accounts& accounts) {
  const int count = static_cast<int>(accounts.accounts.size());
  const std::int64_t stored = booking.accountRecord;
  if (stored >= 0 && stored < 100000) {
    const int remembered = static_cast<int>(stored) - Accounts::RecordNumberOf(0);
    if (remembered >= 0 && remembered < count &&
        accounts.accounts[static_cast<std::size_t>(remembered)].name == booking.accountName)
      return remembered;
  }
  for (int index = count - 1; index >= 0; --index)
    if (accounts.accounts[static_cast<std::size_t>(index)].name == booking.accountName) return index;
  return -1;
}

Money CashEffect(const BookingRecord& booking) {
  if (booking.accountType.empty()) return Money();
  if (booking.accountType[0] == 'E') return booking.gross;
  if (booking.accountType[0] == 'A') return -booking.gross;
  return Money();
}

// Within what a number text reads as: a larger value is a damaged text cut to the largest one, or a
// sum that went past it.
bool Readable(Money a) { return a < ParseNumberText("1E+99") && a > ParseNumberText("-1E+99"); }
bool Readable(Money a, Money b) { return Readable(a) && Readable(b) && Readable(a - b); }

std::string Number(Money value) { return FormatNumberText(value); }

}  // namespace

BooksFigures MeasureBooks(const DataDirectory& dir) {
  BooksFigures f;
  const AdminFile admin = LoadAdminFile(dir);
  const Accounts accounts = LoadAccounts(dir);
  const MonthStatuses months = LoadMonthStatuses(dir);
  f.readable = !admin.error && !accounts.error && !months.error;
  f.cash = admin.admin.cashBalance;
  for (int m = 0; m < 12; ++m) f.movement[static_cast<std::size_t>(m)] = months.months[static_cast<std::size_t>(m)].movement;
  f.accountTotal.reserve(accounts.accounts.size());
  for (const auto& account : accounts.accounts) f.accountTotal.push_back(account.total);
  f.bookedToAccount.assign(accounts.accounts.size(), Money());
  for (int m = 1; m <= 12; ++m) {
    const Bookings month = LoadBookings(dir, BookingMonthOf(m).bookingFileName);
    if (month.error) f.readable = false;
    for (const auto& booking : month.bookings) {
      const Money effect = CashEffect(booking);
      f.bookedCash += effect;
      // A deposit or withdrawal moves the cash alone: no month movement, no account.
      if (booking.Neutral() != NeutralKind::None) continue;
      f.bookedMovement[static_cast<std::size_t>(m - 1)] += effect;
      if (const int index = AccountIndexOf(booking, accounts); index >= 0)
        f.bookedToAccount[static_cast<std::size_t>(index)] += booking.gross;
    }
  }
  return f;
}

BooksInvariantWatch::BooksInvariantWatch(const DataDirectory& dir) : dir_(dir), last_(MeasureBooks(dir)) {
  Rebase(cash_, last_.cash, last_.bookedCash);
  for (std::size_t m = 0; m < 12; ++m) Rebase(months_[m], last_.movement[m], last_.bookedMovement[m]);
  accounts_.resize(last_.accountTotal.size());
  for (std::size_t k = 0; k < accounts_.size(); ++k) Rebase(accounts_[k], last_.accountTotal[k], last_.bookedToAccount[k]);
  watch_ = std::make_unique<FaultInjection>(dir.Root(), [this](const FileCall& call) {
    using Kind = FileCall::Kind;
    // The change log's entry rides along with every batch; it is no part of the books, and neither is
    // the books' identity.
    if (!call.AtTop() || call.file == kChangeLogFileName || call.OfIdentity()) return Fault{};
    if (call.file == kIntentFileName) {
      if (call.kind == Kind::Remove) BatchEnded();  // every data file of the batch is written by now
      return Fault{};
    }
    if (call.file == kOpeningBalanceFileName && (call.kind == Kind::Create || call.kind == Kind::Cut)) yearBegun_ = true;
    switch (call.kind) {
      case Kind::Write:
      case Kind::Cut:
        if (std::find(touched_.begin(), touched_.end(), call.file) == touched_.end()) touched_.emplace_back(call.file);
        break;
      case Kind::Remove:
      case Kind::Rename:  // into the holding folder
        removed_ = true;
        touched_.emplace_back(call.file);
        break;
      default: break;
    }
    return Fault{};
  });
}

BooksInvariantWatch::~BooksInvariantWatch() = default;

void BooksInvariantWatch::Rebase(Held& held, Money total, Money booked) {
  held.checked = Readable(total, booked);
  held.difference = held.checked ? total - booked : Money();
}

void BooksInvariantWatch::Check(Held& held, Money total, Money booked, const std::string& what) {
  if (!Readable(total, booked)) {
    held.checked = false;
    return;
  }
  if (!held.checked) return Rebase(held, total, booked);
  const Money drift = (total - booked) - held.difference;
  if (drift.IsZero()) return;
  std::string files;
  for (const auto& file : touched_) files += " " + file;
  violations_.push_back("batch " + std::to_string(batches_) + " (" + files + " ): " + what + " " + Number(total) +
                        " against bookings of " + Number(booked) + ", off by " + Number(drift));
  Rebase(held, total, booked);  // report each fault once
}

void BooksInvariantWatch::BatchEnded() {
  ++batches_;
  const BooksFigures now = MeasureBooks(dir_);
  const bool depositOnly = touched_.size() == 1 && touched_[0] == "VERW.DAT";
  const bool accountsOnly = touched_.size() == 1 && touched_[0] == "KONTO.DAT";
  if (removed_ || yearBegun_ || !now.readable || !last_.readable) {
    Rebase(cash_, now.cash, now.bookedCash);
    for (std::size_t m = 0; m < 12; ++m) Rebase(months_[m], now.movement[m], now.bookedMovement[m]);
    accounts_.assign(now.accountTotal.size(), Held{});
    for (std::size_t k = 0; k < accounts_.size(); ++k) Rebase(accounts_[k], now.accountTotal[k], now.bookedToAccount[k]);
  } else {
    // A batch that writes VERW.DAT alone moves nothing any booking stands for: since deposits are
    // bookings of their own, no action may move the cash that way.
    if (depositOnly && Readable(now.cash, last_.cash) && now.cash != last_.cash)
      violations_.push_back("batch " + std::to_string(batches_) + " (VERW.DAT alone): the cash went from " +
                            Number(last_.cash) + " to " + Number(now.cash));
    Check(cash_, now.cash, now.bookedCash, "cash in VERW.DAT");
    for (std::size_t m = 0; m < 12; ++m)
      Check(months_[m], now.movement[m], now.bookedMovement[m],
            "movement of month " + std::to_string(m + 1) + " in MONAT.DAT");
    const std::size_t before = accounts_.size();
    if (accountsOnly) {
      // An account was added (or the file rewritten as it was): the accounts there were keep their
      // totals, and the bookings may now belong to the new one of the same name.
      for (std::size_t k = 0; k < before && k < now.accountTotal.size() && k < last_.accountTotal.size(); ++k)
        if (Readable(now.accountTotal[k], last_.accountTotal[k]) && now.accountTotal[k] != last_.accountTotal[k])
          violations_.push_back("batch " + std::to_string(batches_) + " (KONTO.DAT alone): the total of account " +
                                std::to_string(k + 1) + " went from " + Number(last_.accountTotal[k]) + " to " +
                                Number(now.accountTotal[k]));
      accounts_.assign(now.accountTotal.size(), Held{});
      for (std::size_t k = 0; k < accounts_.size(); ++k)
        Rebase(accounts_[k], now.accountTotal[k], now.bookedToAccount[k]);
    }
    if (now.accountTotal.size() != before && !accountsOnly)
      violations_.push_back("batch " + std::to_string(batches_) + ": the accounts in use went from " +
                            std::to_string(before) + " to " + std::to_string(now.accountTotal.size()));
    accounts_.resize(now.accountTotal.size());
    for (std::size_t k = 0; k < accounts_.size() && !accountsOnly; ++k) {
      if (k >= before || k >= last_.accountTotal.size()) {
        Rebase(accounts_[k], now.accountTotal[k], now.bookedToAccount[k]);
        continue;
      }
      Check(accounts_[k], now.accountTotal[k], now.bookedToAccount[k],
            "total of account " + std::to_string(k + 1) + " in KONTO.DAT");
    }
  }
  last_ = now;
  touched_.clear();
  removed_ = false;
  yearBegun_ = false;
}

}  // namespace talkas::test

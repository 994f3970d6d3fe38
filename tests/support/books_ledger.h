// The three running totals of the books held against what the booking files add up to: the cash
// balance in VERW.DAT, each account's total in KONTO.DAT and each month's movement in MONAT.DAT. Used by
// the fuzz targets and by the tests that replay what they found; needs no test framework.
//
// The books need not start out consistent (a damaged or foreign data directory rarely is): what is
// held is the difference between each total and its bookings, which no action may move. Each applied
// write batch is looked at as it ends:
// - a batch that removes files (the new start, the year closing) begins new books: every difference
//   is taken afresh;
// - a batch that writes VERW.DAT alone must leave the cash as it was (deposits and withdrawals are
//   bookings of their own, counted into the cash from the booking files like any booking);
// - an account that a batch adds (KONTO.DAT alone, a record past the accounts in use) starts with the
//   total it is given;
// - every other batch must keep every difference.
//
// Exact: amounts are whole Pfennig and every total is stored whole or refused, so each difference must
// stay to the Pfennig. A total, or a sum of its bookings, beyond what a number text reads as (a damaged
// "1E+99", cut to the largest value) is not checked until a batch gives it a readable value again.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/money.h"
#include "platform/record_file.h"
#include "support/fault_injection.h"

namespace talkas::test {

struct BooksFigures {
  Money cash;        // VERW.DAT
  Money bookedCash;  // income minus expenses plus deposits minus withdrawals of the twelve month files
  std::array<Money, 12> movement{};
  std::array<Money, 12> bookedMovement{};
  std::vector<Money> accountTotal;     // the accounts in use, in file order
  std::vector<Money> bookedToAccount;  // gross amounts of the bookings that belong to each of them
  bool readable = true;                 // false when a file could not be read
};

// What the data directory holds now, through the readers the programs use.
BooksFigures MeasureBooks(const DataDirectory& dir);

// Watches every write batch applied while it lives (through the table of file calls) and records each
// broken invariant. Only one may live at a time.
class BooksInvariantWatch {
 public:
  explicit BooksInvariantWatch(const DataDirectory& dir);
  ~BooksInvariantWatch();
  BooksInvariantWatch(const BooksInvariantWatch&) = delete;
  BooksInvariantWatch& operator=(const BooksInvariantWatch&) = delete;

  // One line per broken invariant, naming the batch (the files it wrote) and the totals.
  const std::vector<std::string>& Violations() const { return violations_; }
  int BatchesSeen() const { return batches_; }

 private:
  struct Held {
    Money difference;
    bool checked = false;
  };
  void BatchEnded();
  void Check(Held& held, Money total, Money booked, const std::string& what);
  void Rebase(Held& held, Money total, Money booked);

  const DataDirectory& dir_;
  BooksFigures last_;
  Held cash_;
  std::array<Held, 12> months_;
  std::vector<Held> accounts_;
  std::vector<std::string> touched_;
  bool removed_ = false;
  // The batch set a new opening balance (BESTAND.DAT made afresh or emptied): a new start or a year
  // closing, after which the cash begins from that balance, whatever the bookings were.
  bool yearBegun_ = false;
  int batches_ = 0;
  std::vector<std::string> violations_;
  std::unique_ptr<FaultInjection> watch_;
};

}  // namespace talkas::test

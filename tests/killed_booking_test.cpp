// The whole guarantee from outside, with the kernel's own SIGKILL instead of a cut-off of the test's making: bookings,
// cash deposits and withdrawals run in a child process that is killed at a random moment of its write
// batch, wherever that falls (in a write, between a write and its flush, inside the recovery's redo).
// After each kill the next start takes up the books, and the three running totals agree with the
// booking files: the cash in VERW.DAT is the opening balance plus income minus expenses plus deposits
// minus withdrawals, every account's total is the sum of its bookings, every month's movement is its
// income minus its expenses; the booking numbers run from 1 without a gap, and each booking file's
// header counts exactly the records it holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "datafiles/booking_month.h"
#include "datafiles/books_access.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/cash_deposit.h"
#include "support/booking_fixture.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

constexpr int kMonthsBooked = 3;

// The two January bookings, and January's opening balance.
void WriteBooks(const TestMachine& t) {
  WriteTwoJanuaryBookings(t);
  t.WriteFile("BESTAND.DAT", Field(" 400", 16));
}

struct Try {
  bool deposit = false;    // KASSE NEUTRAL instead of a booking
  bool withdrawal = false; // of a deposit: AUSZAHLUNG
  int month = 1;           // of a booking or deposit
  int accountDowns = 0;    // 0 the income account, 1 the expense account
  int pfennigs = 0;        // multiples of 25
  int killAtStep = 1;      // the kill follows the start of this disk step of the batch
  int delayMicroseconds = 0;
};

void PressKeys(TestMachine& t, const Try& a) {
  if (a.deposit) {
    PressNeutralKeys(t, {.month = a.month, .kind = a.withdrawal ? 2 : 1, .amount = std::to_string(a.pfennigs)});
    return;
  }
  t.console.Press(keys::Down, a.month - 1);
  t.console.Press(keys::Return);
  PressBookingKeys(t, {.accountDowns = a.accountDowns, .amount = std::to_string(a.pfennigs)});
  t.console.Press("j");  // Buchung O.K.
}

// Runs the action in a child that reports every disk step of its batch down a pipe and goes on at
// once; the parent sends SIGKILL a little after the chosen step has begun. True when the child was
// killed, false when it ended first.
bool KilledDuring(TestMachine& t, const Try& a) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) ADD_FAILURE() << "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::alarm(20);  // a dialog that waits where it should not must not hang the test
    const int out = pipeFds[1];
    // Every call that changes the books, the books' identity aside, is a step.
    FaultInjection steps(t.Dir(), [out](const FileCall& call) {
      if (call.OfIdentity()) return Fault{};
      const char step = 's';
      [[maybe_unused]] const ssize_t n = ::write(out, &step, 1);
      return Fault{};
    });
    PressKeys(t, a);
    RunUntilKeysRunOut([&] { a.deposit ? DepositCash(t) : EnterBooking(t); });
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char step = 0;
  int steps = 0;
  while (steps < a.killAtStep && ::read(pipeFds[0], &step, 1) == 1) ++steps;
  if (steps == a.killAtStep) {
    const timespec delay{0, static_cast<long>(a.delayMicroseconds) * 1000};
    ::nanosleep(&delay, nullptr);
  }
  ::kill(pid, SIGKILL);  // a child that has ended is a zombie until waited for: the signal does nothing
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
  return WIFSIGNALED(status);
}

// The running totals against the booking files. Returns the cash balance found.
Money ExpectTotalsAgreeWithBookings(const TestMachine& t) {
  const AdminFile admin = LoadAdminFile(t.data);
  const Accounts accounts = LoadAccounts(t.data);
  const MonthStatuses months = LoadMonthStatuses(t.data);
  const OpeningBalances opening = LoadOpeningBalances(t.data);
  EXPECT_FALSE(admin.error || accounts.error || months.error || opening.error);

  Money cash = opening.balances[0];
  std::map<int, Money> accountTotals;
  std::vector<int> numbers;
  for (int month = 1; month <= 12; ++month) {
    const BookingMonth bookingMonth = BookingMonthOf(month);
    Money movement;
    if (t.Exists(bookingMonth.bookingFileName)) {
      const Bookings bookings = LoadBookings(t.data, bookingMonth.bookingFileName);
      EXPECT_FALSE(bookings.error) << bookingMonth.bookingFileName;
      EXPECT_EQ(bookings.header.count, static_cast<std::int64_t>(bookings.bookings.size())) << bookingMonth.bookingFileName;
      EXPECT_EQ(bookings.recordsInFile, static_cast<int>(bookings.bookings.size()) + 1) << bookingMonth.bookingFileName;
      for (const BookingRecord& b : bookings.bookings) {
        const Money effect = !b.accountType.empty() && b.accountType[0] == 'A' ? -b.gross : b.gross;
        cash += effect;
        numbers.push_back(static_cast<int>(b.bookingNumber));
        if (b.Neutral() != NeutralKind::None) continue;  // the cash alone
        movement += effect;
        accountTotals[static_cast<int>(b.accountRecord)] += b.gross;
      }
    }
    EXPECT_EQ(months.months[static_cast<std::size_t>(month - 1)].movement, movement) << "month " << month;
  }
  EXPECT_EQ(admin.admin.cashBalance, cash);
  for (std::size_t i = 0; i < accounts.accounts.size(); ++i)
    EXPECT_EQ(accounts.accounts[i].total, accountTotals[Accounts::RecordNumberOf(i)]) << accounts.accounts[i].name;
  std::sort(numbers.begin(), numbers.end());
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
  EXPECT_EQ(admin.admin.lastBookingNumber, static_cast<std::int64_t>(numbers.size()));
  return admin.admin.cashBalance;
}

TEST(KilledBooking, KilledAnywhereInItsBatchTheRunningTotalsStillAgreeWithTheBookings) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };

  TestMachine t;
  WriteBooks(t);
  ExpectTotalsAgreeWithBookings(t);
  int killed = 0, leftIntentFile = 0;
  for (int run = 1; run <= 30; ++run) {
    Try a;
    a.deposit = uniform(1, 4) == 1;
    a.withdrawal = uniform(0, 1) == 1;
    a.month = uniform(1, kMonthsBooked);
    a.accountDowns = uniform(0, 2) == 0 ? 1 : 0;
    const bool out = a.deposit ? a.withdrawal : a.accountDowns == 1;
    a.pfennigs = 25 * (out ? uniform(4, 400) : uniform(4, 4000));
    a.killAtStep = uniform(1, a.deposit ? 11 : 14);
    a.delayMicroseconds = uniform(0, 300);
    const char* what = a.deposit ? (a.withdrawal ? ": withdrawal of " : ": deposit of ") : ": booking of ";
    SCOPED_TRACE("run " + std::to_string(run) + what +
                 std::to_string(a.pfennigs) + " Pfennig, killed after step " + std::to_string(a.killAtStep) +
                 " and " + std::to_string(a.delayMicroseconds) + " us");
    killed += KilledDuring(t, a) ? 1 : 0;
    leftIntentFile += t.Exists(kIntentFileName) ? 1 : 0;

    // The next start.
    std::string refusal;
    ASSERT_TRUE(TakeBooks(t.data, refusal).has_value()) << refusal;
    EXPECT_FALSE(t.Exists(kIntentFileName));
    ExpectTotalsAgreeWithBookings(t);
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("killed %d of 30 runs, %d of them in the middle of a batch\n", killed, leftIntentFile);
}

}  // namespace
}  // namespace talkas::test

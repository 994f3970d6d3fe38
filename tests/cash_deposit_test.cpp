// KASSE NEUTRAL: deposits and withdrawals as neutral bookings of the month file, through the closing,
// the journal and the change dialog; and KASSENSTURZ, the counted till against the books.
#include <gtest/gtest.h>

#include "closing/closing_program.h"
#include "closing/month_closing.h"
#include "datafiles/change_log.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/cash_count.h"
#include "main/bookings/cash_deposit.h"
#include "main/reports/monthly_journal.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

const std::string CRLF = "\r\n";
// The last line gets its CRLF too, so a block built here can be compared with the very end of a
// print run.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + CRLF;
  return out;
}

// The January fixture (cash 505: opening 400, income 115, expense 10) with its opening balance.
void WriteJanuary(TestMachine& t) {
  // The cash follows from the opening balance: 400 + 115 - 10 = 505.
  WriteTwoJanuaryBookings(t);
  t.WriteFile("BESTAND.DAT", Field(" 400", 16));
}

// A neutral booking has rate 0, no VAT and net equal to gross. The account name is stored in full,
// while the kind beside it is cut to eight characters, EINZAHLU. Number 3 continues after the two
// bookings of the fixture.
const FixtureBooking kDeposit{" JANUAR   ", " 7", "030192", "EINZAHLUNG", " 0", "EINZAHLU", " 0", " 200",
                              " 0",         " 200", "WECHSELGELD", " 3", ""};
// The amount is stored without a sign, 600 and not -600; that money leaves the till shows only in
// the name and the kind.
const FixtureBooking kWithdrawal{" JANUAR   ", " 8", "040192", "AUSZAHLUNG", " 0", "AUSZAHLU", " 0", " 600",
                                 " 0",         " 600", "BANK", " 4", ""};

// The receipt comes before the date and the booking number after the account. The plus sign marks
// money coming in.
const std::string kDepositRow = JournalRow("     7", "030192  ", "EINZAHLUNG          ", "     3", " 0", '+', "    200.00",
                                    "      0.00", "    200.00", "WECHSELGELD         ");
const std::string kWithdrawalRow = JournalRow("     8", "040192  ", "AUSZAHLUNG          ", "     4", " 0", '-',
                                       "    600.00", "      0.00", "    600.00", "BANK                ");

// Queues the month and the "j" that starts printing, then returns the bytes of the last run, or an
// empty string if nothing was printed. Earlier runs are dropped first, so an old journal cannot be
// taken for the new one. Keys still queued from before would be read ahead of these.
std::string PrintJournal(TestMachine& t, JournalMode mode, int month) {
  t.printed.runs.clear();
  ChooseMenuItem(t, month);
  t.console.Press("j");
  EXPECT_EQ(MonthlyJournal(t, mode), Next::MainMenu);
  return t.printed.runs.empty() ? std::string() : t.printed.runs.back().bytes;
}

// Follows two neutral bookings through everything that reads them: the files, the change log, both
// journals, the closing and the next month. The steps build on one another, since the closing
// needs the bookings and February needs the balance it carries over.
TEST(NeutralBookings, InAndOutOfTheTillThroughTheClosingAndTheJournal) {
  TestMachine t;
  WriteJanuary(t);
  const auto before = t.Books();
  // The receipt field takes digits alone: the number stored and printed is the one typed.
  PressNeutralKeys(t, {.receipt = "K-7", .date = "030192", .comment = "wechselgeld", .amount = "20000"});
  EXPECT_EQ(DepositCash(t), Next::MainMenu);
  // Amounts are typed in Pfennig, so 60000 is 600.00 DM. The withdrawal is covered only because
  // the deposit was booked before it: 505 + 200 = 705.
  PressNeutralKeys(t, {.kind = 2, .receipt = "8.", .date = "040192", .comment = "bank", .amount = "60000"});
  EXPECT_EQ(DepositCash(t), Next::MainMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);

  // Two booking records with the next numbers; VERW.DAT's number and cash; no account, no movement.
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), BookingHeaderBytes(" 4") + BookingBytes(kJanuaryIncome) +
                                           BookingBytes(kJanuaryExpense) + BookingBytes(kDeposit) +
                                           BookingBytes(kWithdrawal));
  // 505 + 200 - 600 = 105, and the last booking number moves from 2 to 4.
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 4", " 105"));
  for (const char* unchanged : {"KONTO.DAT", "MONAT.DAT", "BESTAND.DAT"})
    EXPECT_EQ(t.ReadFile(unchanged), before.at(unchanged)) << unchanged;
  const ChangeLogCheck log = CheckChangeLog(t.data);
  // Ends the test if the count is wrong, because the lines below index the entries.
  ASSERT_EQ(log.entries.size(), 3u);  // the books had no log: a baseline begins it
  EXPECT_EQ(log.entries[0].action, kBaselineAction);
  EXPECT_EQ(log.entries[1].action, "KASSE NEUTRAL EINZAHLUNG");
  EXPECT_EQ(log.entries[2].action, "KASSE NEUTRAL AUSZAHLUNG");

  // Whole month: every movement of cash in its place, and the end balance is the till's.
  const std::string rows = Lines({JournalRow("    12", "020192  ", "WARENVERKAUF        ", "     1", "15", '+', "    115.00",
                                      "     15.00", "    100.00", "BARVERKAUF          "),
                                  JournalRow("    13", "050192  ", "BUEROBEDARF         ", "     2", " 7", '-', "     10.00",
                                      "      0.65", "      9.35", "EINKAUF             "),
                                  kDepositRow, kWithdrawalRow, "\x12",
                                  "I KASSENANFANGSBESTAND:     400.00 DM          KASSENENDBESTAND:     105.00 DM I"});
  // The rows are searched as one block, so order counts as well: bookings print in the order of
  // their numbers, and the deposit of 3 January stands below the expense of 5 January.
  const std::string whole = PrintJournal(t, JournalMode::WholeMonth, 1);
  EXPECT_NE(whole.find(rows), std::string::npos) << whole;
  // By account: the accounts' movement lines without them, then one block of their own.
  std::string byAccount = PrintJournal(t, JournalMode::ByAccount, 1);
  // Must hold before the resize: without the foot at its end, the run would lose other bytes, and
  // a run shorter than the foot would make the unsigned subtraction wrap.
  ASSERT_TRUE(byAccount.ends_with(RunFoot(t)));
  byAccount.resize(byAccount.size() - RunFoot(t).size());  // the change log's head below every print run
  // The gross movements of the two accounts, 115 and -10, are the same as without the deposit and
  // the withdrawal.
  EXPECT_NE(byAccount.find("I KONTENBEWEGUNG IM MONAT (BRUTTO):     115.00 DM"), std::string::npos);
  EXPECT_NE(byAccount.find("I KONTENBEWEGUNG IM MONAT (BRUTTO):     -10.00 DM"), std::string::npos);
  const std::string neutralBlock =
      Lines({kDepositRow, kWithdrawalRow, "\x12",
             "I KASSE NEUTRAL IM MONAT:  EINZAHLUNGEN:     200.00 DM  AUSZAHLUNGEN:     600.00 DM  "});
  // Guards the subtraction below, which would wrap if the run were shorter than the block.
  ASSERT_GE(byAccount.size(), neutralBlock.size());
  EXPECT_EQ(byAccount.substr(byAccount.size() - neutralBlock.size()), neutralBlock);
  // find gives the first place the row occurs. As that is the start of the last block, the row
  // cannot also stand higher up under an account.
  EXPECT_EQ(byAccount.find(kDepositRow), byAccount.size() - neutralBlock.size());  // in no account's block

  // The closing leaves them out of income, expense and VAT and carries the cash of the till.
  t.console.Press({keys::Return, "j", "x", "x", "x"});
  EXPECT_EQ(RunMonthClosing(t), ClosingNext::Exit);
  std::string vat;
  // The first field is the tax-free turnover. The neutral bookings carry rate 0, so a closing that
  // counted them would show them here instead of 0. The last field is the input VAT of the
  // expense: 10.00 - 9.35 = 0.65.
  for (const char* field : {" 0", " 100", " 0", " 0", " 15", " 0", " 0", " .65"}) vat += Field(field, 13);
  EXPECT_EQ(t.ReadFile("FIN.DAT"), vat);
  // Income stays at 115, not 315 with the deposit, and the expense below at 10, not 610 with the
  // withdrawal.
  EXPECT_EQ(t.ReadFile("JEIN92.DAT"), Field(" 115", 13));
  EXPECT_EQ(t.ReadFile("JAUS92.DAT"), Field(" 10", 13));
  // The second balance is the opening one of February, taken from the till: 105, where income and
  // expense alone would give 505.
  EXPECT_EQ(t.ReadFile("BESTAND.DAT"), Field(" 400", 16) + Field(" 105", 16));
  EXPECT_EQ(t.ReadFile("JKAS92.DAT"), Field(" 105", 13));
  // February has no bookings, so its opening and end balance are both the 105 carried over.
  const std::string february = PrintJournal(t, JournalMode::WholeMonth, 2);
  EXPECT_NE(february.find("I KASSENANFANGSBESTAND:     105.00 DM          KASSENENDBESTAND:     105.00 DM I"),
            std::string::npos);
}

TEST(NeutralBookings, AWithdrawalBeyondTheCashAndAClosedMonthAreRefusedWithNothingWritten) {
  TestMachine t;
  WriteJanuary(t);
  const auto before = t.Snapshot();
  // 505.00 - 505.01 = -0.01, the smallest overdraft possible, which pins the limit at exactly 0.
  PressNeutralKeys(t, {.kind = 2, .amount = "50501", .confirm = false});  // a Pfennig more than the till holds
  EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(t); }));
  EXPECT_EQ(t.console.Line(12, 27, 34), "Neuer Kassenstand:        -0.01 DM");
  EXPECT_EQ(t.console.Line(14, 27, 32), "Kassenbestand darf nicht negativ");
  EXPECT_EQ(t.Snapshot(), before);

  TestMachine u;
  WriteJanuary(u);
  // A flag of 1 marks January as closed.
  u.WriteFile("MONAT.DAT", MonthBytes("1", " 105"));
  const auto closed = u.Snapshot();
  // Only one key is queued, so the refusal has to come before receipt, date or amount are asked
  // for.
  u.console.Press(keys::Return);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { DepositCash(u); }));
  EXPECT_EQ(u.console.Line(8, 32, 31), "DIESER MONAT IST ABGESCHLOSSEN.");
  EXPECT_EQ(u.Snapshot(), closed);
}

TEST(NeutralBookings, ChangingTheAmountKeepsTheCashRuleAndTouchesNoAccount) {
  // Booking 3 took 300.00 to the bank: the till holds 205.
  auto write = [](TestMachine& t) {
    // Writes the usual books first and then replaces the two files that the third booking changes.
    WriteTwoJanuaryBookings(t);
    FixtureBooking out = kWithdrawal;
    out.bookingNumber = " 3";
    // Both amounts must change together, since a neutral booking has no VAT between them.
    out.gross = out.net = " 300";
    t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 3") + BookingBytes(kJanuaryIncome) +
                                   BookingBytes(kJanuaryExpense) + BookingBytes(out));
    t.WriteFile("VERW.DAT", AdminBytes(" 3", " 205"));
  };
  // Queues the way to booking 3 and its new amount, up to and including the confirmation. What
  // follows differs: one test part leaves the dialog, the other lets the keys run out.
  auto pressAmount = [](TestMachine& t, const char* pfennigs) {
    ChooseMenuItem(t, 1);  // January
    ChooseMenuItem(t, 1);  // BUCHUNGSNUMMER
    t.console.Type("3");
    t.console.Press({keys::Return, "j"});
    ChooseMenuItem(t, 5);  // BETRAG
    t.console.Type(pfennigs);
    t.console.Press({keys::Return, "j"});
  };
  TestMachine t;
  write(t);
  const auto before = t.Books();
  pressAmount(t, "40000");
  ChooseMenuItem(t, 6);  // ÄNDERUNG BEENDEN
  t.console.Press("x");
  EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
  FixtureBooking changed = kWithdrawal;
  changed.bookingNumber = " 3";
  changed.gross = changed.net = " 400";
  // The header and the first two bookings take 129 bytes each, so the third begins at 387. Reading
  // to the end of the file also shows that no record was added.
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT").substr(3 * 129), BookingBytes(changed));
  // The old amount goes back before the new one comes out: 205 + 300 - 400 = 105.
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 3", " 105"));
  // KONTO.DAT and MONAT.DAT know nothing of neutral bookings, so a changed amount must leave them
  // alone too.
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), before.at("KONTO.DAT"));
  EXPECT_EQ(t.ReadFile("MONAT.DAT"), before.at("MONAT.DAT"));

  // 505.01 would leave the till below 0: refused and asked again, nothing written.
  TestMachine u;
  write(u);
  const auto unchanged = u.Snapshot();
  pressAmount(u, "50501");
  // The dialog is waiting for a key again after its refusal, with the "j" already used up.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeBooking(u); }));
  EXPECT_EQ(u.Snapshot(), unchanged);
  EXPECT_EQ(u.console.Line(17, 5, 32), "Kassenbestand darf nicht negativ");
}

TEST(CashCount, CountsTotalDifferenceReportAndLogEntry) {
  TestMachine t;
  WriteJanuary(t);  // booked: 505.00
  const auto before = t.Books();
  // 3 coins of 1 DM, 7 of 10 Pf, 2 notes of 50 DM and 4 of 100 DM.
  const std::map<std::size_t, const char*> typed = {{3, "7"}, {5, "3"}, {11, "2"}, {12, "4"}};
  auto pressCounts = [&] {
    // Each of the sixteen fields needs its Return, even one left empty, which counts as 0. One
    // Return too few would make a later "j" land in a field.
    for (std::size_t i = 0; i < 16; ++i) {
      if (auto it = typed.find(i); it != typed.end()) t.console.Type(it->second);
      t.console.Press(keys::Return);
    }
  };
  pressCounts();
  // The keys end at the question whether the input is correct, which leaves the filled form on the
  // screen for the checks.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { CountCash(t); }));
  ExpectText(t.console, 12, 5, "  10 Pf >7    <          0.70 DM");
  ExpectText(t.console, 13, 41, " 100 DM >4    <        400.00 DM");
  ExpectText(t.console, 18, 5, "GEZÄHLT     :         503.70 DM");
  ExpectText(t.console, 19, 5, "KASSENSTAND :         505.00 DM");
  // Counted minus booked, 503.70 - 505.00, so a shortage in the till is negative.
  ExpectText(t.console, 20, 5, "DIFFERENZ   :          -1.30 DM");
  ExpectText(t.console, 19, 41, "Eingabe O.K.  (J)a  (N)ein");

  // The second call begins with empty fields, so all counts are typed again.
  pressCounts();
  t.console.Press({"j", "j"});  // Eingabe O.K., Druck beginnen
  EXPECT_EQ(CountCash(t), Next::MainMenu);
  // Books() leaves out the change log: it compares equal here although the count has just added
  // entries to the log.
  EXPECT_EQ(t.Books(), before);  // nothing booked by itself
  const ChangeLogCheck log = CheckChangeLog(t.data);
  ASSERT_EQ(log.entries.size(), 2u);  // the books had no log: a baseline begins it
  EXPECT_EQ(log.entries[0].action, kBaselineAction);
  EXPECT_EQ(log.entries[1].action, "KASSENSTURZ 503.70 DM, DIFFERENZ -1.30 DM");
  // The entry records the count alone and lists no writes, because no book file changed.
  EXPECT_TRUE(log.entries[1].writes.empty());

  // One run in all, so the first call, which stopped at the question, printed nothing.
  ASSERT_EQ(t.printed.runs.size(), 1u);
  EXPECT_EQ(t.printed.runs[0].reportName, "KASSENBERICHT");
  const std::string rule(80, '=');
  const std::string dashes = std::string(9, ' ') + std::string(47, '-');
  // Puts together one row of the table. Label, kind, count and sum arrive already padded to their
  // widths, so a shift of a single column makes the comparison fail.
  auto line = [](const char* label, const char* kind, const char* count, const char* sum) {
    return std::string(9, ' ') + label + kind + "   " + count + "   " + sum + " DM";
  };
  // Date and time are cut out of the test clock by position: a clock text of 1992-01-31 08:15:00
  // would give 31.01.1992 and 08:15:00. Denominations with a count of 0 are printed as well.
  const std::string expected = Lines({
      rule,
      "=" + std::string(78, ' ') + "=",
      "=" + std::string(32, ' ') + "KASSENBERICHT" + std::string(33, ' ') + "=",
      rule,
      std::string(60, ' '),
      std::string(40, ' '),
      rule,
      "",
      std::string(9, ' ') + "DATUM: " + t.system.now.substr(8, 2) + "." + t.system.now.substr(5, 2) + "." +
          t.system.now.substr(0, 4) + "  UHRZEIT: " + t.system.now.substr(11, 8),
      "",
      std::string(9, ' ') + "SORTE             ANZAHL              BETRAG",
      dashes,
      line("   1 Pf", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("   2 Pf", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("   5 Pf", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("  10 Pf", Cp(" MÜNZE ").c_str(), "     7", "         0.70"),
      line("  50 Pf", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("   1 DM", Cp(" MÜNZE ").c_str(), "     3", "         3.00"),
      line("   2 DM", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("   5 DM", Cp(" MÜNZE ").c_str(), "     0", "         0.00"),
      line("   5 DM", " SCHEIN", "     0", "         0.00"),
      line("  10 DM", " SCHEIN", "     0", "         0.00"),
      line("  20 DM", " SCHEIN", "     0", "         0.00"),
      line("  50 DM", " SCHEIN", "     2", "       100.00"),
      line(" 100 DM", " SCHEIN", "     4", "       400.00"),
      line(" 200 DM", " SCHEIN", "     0", "         0.00"),
      line(" 500 DM", " SCHEIN", "     0", "         0.00"),
      line("1000 DM", " SCHEIN", "     0", "         0.00"),
      dashes,
      std::string(9, ' ') + Cp("GEZÄHLTER BESTAND     :         503.70 DM"),
      std::string(9, ' ') + "GEBUCHTER KASSENSTAND :         505.00 DM",
      std::string(9, ' ') + "DIFFERENZ             :          -1.30 DM",
  });
  // The whole run is compared, so nothing may be printed before, between or after the expected
  // lines except the foot.
  EXPECT_EQ(t.printed.runs[0].bytes, expected + RunFoot(t));
}

// The amount box keeps what the deposit dialog always did: the field's limit and a balance as read
// that no amount can make fit.
TEST(NeutralBookings, ABalanceBeyondTheTenPlacesOfVerwDatIsAskedAgainOrEndsTheDialog) {
  TestMachine t;
  WriteJanuary(t);
  t.WriteFile("VERW.DAT", AdminBytes(" 2", " 999999"));
  PressNeutralKeys(t, {.amount = "100"});  // 1,000,000.00 DM: one Pfennig beyond the ten places
  // The answer to the repeated question: 999999 + 0.99 = 999999.99, which with its leading blank
  // fills the ten places exactly.
  t.console.Type("99");
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(DepositCash(t), Next::MainMenu);
  // Only the accepted amount is booked: the number rises by one, not by two.
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 3", " 999999.99"));

  TestMachine u;
  WriteJanuary(u);
  // Written field by field, 6 + 10 + 3 bytes, to place a nine-digit balance. It is too large
  // before anything is added, so asking for another amount could go on without end.
  u.WriteFile("VERW.DAT", Field(" 2", 6) + "123456789 " + "92 ");
  const auto before = u.Snapshot();
  PressNeutralKeys(u, {.amount = ""});
  EXPECT_EQ(DepositCash(u), Next::MainMenu);
  // The dialog has ended by itself and taken all the keys it was given.
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  EXPECT_EQ(u.Snapshot(), before);
}

}  // namespace
}  // namespace talkas::test

#include "main/reports/monthly_journal.h"

#include <unordered_map>

#include "datafiles/admin_files.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/accounts/account_list.h"
#include "main/bookings/booking_steps.h"
#include "screen/month_menu.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

using report::Lines;
using report::Printed;

// The three rulers of the 136-column table; the "I" of every booking row stands under theirs.
constexpr std::string_view kRuler1 =
    "I        I          I                      I          I      I                  I               I"
    "               I                      I";
constexpr std::string_view kRuler2 =
    "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRAG   I MEHRWERT-     I"
    " NETTOBETRAG   I     KOMMENTAR        I";
constexpr std::string_view kRuler3 =
    "I NUMMER I DATUM    I                      I NUMMER   I SATZ I                  I STEUERBETRAG  I"
    "               I                      I";

constexpr std::string_view kBalanceTemplate =
    "I KASSENANFANGSBESTAND: ###,###.## DM          KASSENENDBESTAND: ###,###.## DM I";
constexpr std::string_view kMovementTemplate =
    "I KONTENBEWEGUNG IM MONAT (BRUTTO): ###,###.## DM  KONTENBEWEGUNG IM MONAT (NETTO): ###,###.## DM  ";

constexpr std::string_view kNeutralTemplate =
    "I KASSE NEUTRAL IM MONAT:  EINZAHLUNGEN: ###,###.## DM  AUSZAHLUNGEN: ###,###.## DM  ";

constexpr char kCondensed[] = "\x0f";
constexpr char kNormalPitch[] = "\x12";

bool IsIncome(const BookingRecord& b) { return !b.accountType.empty() && b.accountType[0] == 'E'; }

std::string BookingRow(const BookingRecord& b) {
  std::string row = FormatTemplate("I ###### I ", {TemplateValue::Hundredths(b.receiptNumber.hundredths)});
  row += Printed(b.receiptDate, 8);
  row += " I ";
  row += Printed(b.accountName, 20);
  row += FormatTemplate(" I  ######  I ## % I", {b.bookingNumber, ParseNumberText(b.rateText)});
  row += IsIncome(b) ? " + " : " - ";
  row += FormatTemplate(" ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {b.gross, b.vat, b.net});
  row += Printed(b.comment, 20);
  row += " I";
  return row;
}

void PrintTableHeader(Lines& out) {
  out.printer().SetPrinterLineWidth(160);
  out.Line(kCondensed);
  for (std::string_view ruler : {kRuler1, kRuler2, kRuler3, kRuler1}) out.Line(ruler);
}

// The running values of one block: the sum of the signed gross amounts and the rate of the last row.
struct Block {
  Money sum;
  VatRate lastRate;
};

void PrintRow(Lines& out, std::string_view record, Block& block) {
  const BookingRecord b = BookingRecord::Decode(record);
  block.lastRate = ParseRateText(b.rateText);
  block.sum = IsIncome(b) ? block.sum + b.gross : block.sum - b.gross;
  out.Line(BookingRow(b));
}

void PrintMovementLine(Lines& out, const Block& block) {
  // The net movement is the block's gross at the rate of its last row, split as a booking is.
  out.Line(FormatTemplate(kMovementTemplate, {block.sum, SplitVat(block.sum, block.lastRate).net}));
}

// One block per account in the order of KONTO.DAT. The bookings are sorted to their accounts in one pass
// over the month, so the time grows with bookings plus accounts, not with their product.
void PrintByAccount(Lines& out, const JournalData& data) {
  std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
  std::vector<std::size_t> neutral;
  for (std::size_t i = 0; i < data.BookingCount(); ++i) {
    const std::string_view record = data.BookingRecordAt(i);
    if (BookingRecord::NeutralIn(record) != NeutralKind::None)
      neutral.push_back(i);
    else
      byName[BookingRecord::AccountNameIn(record)].push_back(i);
  }
  bool first = true;
  for (const std::string& name : data.accountNames) {
    if (!first) PrintTableHeader(out);
    first = false;
    Block block;
    if (auto it = byName.find(name); it != byName.end())
      for (std::size_t i : it->second) PrintRow(out, data.BookingRecordAt(i), block);
    out.Line(kNormalPitch);
    PrintMovementLine(out, block);
  }
  // Deposits and withdrawals belong to no account: one block of their own, summed by kind, so that
  // the movement lines above stay those of the accounts.
  if (neutral.empty()) {
    // Without accounts the table header alone stands condensed; the next print run needs normal pitch.
    if (data.accountNames.empty()) out.Line(kNormalPitch);
    return;
  }
  if (!first) PrintTableHeader(out);
  Block block;
  Money in, outOfTill;
  for (std::size_t i : neutral) {
    const std::string_view record = data.BookingRecordAt(i);
    const BookingRecord b = BookingRecord::Decode(record);
    (b.Neutral() == NeutralKind::In ? in : outOfTill) += b.gross;
    PrintRow(out, record, block);
  }
  out.Line(kNormalPitch);
  out.Line(FormatTemplate(kNeutralTemplate, {in, outOfTill}));
}

}  // namespace

FileError LoadJournalData(const DataDirectory& dir, int month, JournalMode mode, JournalData& data) {
  data.month = BookingMonthOf(month);
  data.bookingYear = LoadAdminRecord(dir).bookingYear;
  data.company = LoadCompanyRecord(dir);
  if (mode == JournalMode::WholeMonth) {
    OpeningBalances balances = LoadOpeningBalances(dir);
    if (balances.error) return balances.error;
    data.openingBalance = balances.balances[static_cast<std::size_t>(month - 1)];
  }
  if (FileError error = LoadBookingRecords(dir, data.month.bookingFileName, data.bookingRecords)) return error;
  if (mode == JournalMode::ByAccount) {
    Accounts accounts = LoadAccounts(dir);
    if (accounts.error) return accounts.error;
    for (const AccountRecord& a : accounts.accounts) data.accountNames.push_back(a.name);
  }
  return {};
}

void PrintJournalHeader(Printer& printer, const JournalData& data) {
  Lines out(printer);
  out.Line(report::Rule());
  out.Line("=" + report::Blanks(78) + "=");
  out.Line("=" + report::Blanks(20) + "BUCHUNGEN IM MONAT" + MonthMenuItems()[static_cast<std::size_t>(data.month.month - 1)] +
           Printed(data.bookingYear, 3) + report::Blanks(17) + "=");
  out.Line(report::Rule());
  out.Line(report::CompanyFields(data.company, {CompanyRecord::Name1, CompanyRecord::Name2, CompanyRecord::Branch}));
  out.Line(report::CompanyFields(data.company, {CompanyRecord::Street, CompanyRecord::PostcodeTown}));
  out.Line(report::Rule());
  out.Empty();
}

void PrintJournalTable(Printer& printer, JournalMode mode, const JournalData& data, const std::string& chosenAccount) {
  Lines out(printer);
  PrintTableHeader(out);
  switch (mode) {
    case JournalMode::WholeMonth: {
      Block block{data.openingBalance, VatRate()};
      for (std::size_t i = 0; i < data.BookingCount(); ++i) PrintRow(out, data.BookingRecordAt(i), block);
      out.Line(kNormalPitch);
      out.Line(FormatTemplate(kBalanceTemplate, {data.openingBalance, block.sum}));
      break;
    }
    case JournalMode::SingleAccount: {
      Block block;
      for (std::size_t i = 0; i < data.BookingCount(); ++i) {
        const std::string_view record = data.BookingRecordAt(i);
        const bool neutral = BookingRecord::NeutralIn(record) != NeutralKind::None;
        if (BookingRecord::AccountNameIn(record) == chosenAccount && !neutral) PrintRow(out, record, block);
      }
      out.Line(kNormalPitch);
      PrintMovementLine(out, block);
      break;
    }
    case JournalMode::ByAccount: PrintByAccount(out, data); break;
  }
  printer.SetPrinterLineWidth(report::kLineWidth);
}

Next MonthlyJournal(Machine& m, JournalMode mode) {
  const auto chosen = SelectBookingMonth(m);
  if (!chosen) return chosen.escaped ? Next::PrintMenu : Next::MainMenu;
  ClearWorkArea(m.console);
  if (!ConfirmPrintStart(m, 10, 4)) return Next::MainMenu;
  JournalData data;
  if (FileError error = LoadJournalData(m.data, chosen->month.month, mode, data)) return RefuseReport(m, error);
  PrintJournalHeader(m.printer, data);
  std::string account;
  if (mode == JournalMode::SingleAccount) {
    // The headers are on paper already; the account list is only for choosing, no booking follows.
    BookingValues values;
    if (SelectAccount(m, values, AccountListUse::View) == StepEnd::Left) {
      m.printer.DiscardRun();  // nothing of a run the user left goes out
      return ReturnToPrintMenu(m);
    }
    account = values.account.name;
  }
  PrintJournalTable(m.printer, mode, data, account);
  return FinishPrintRun(m, "MONATSJOURNAL");
}

}  // namespace talkas

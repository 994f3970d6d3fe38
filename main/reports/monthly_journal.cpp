#include "main/reports/monthly_journal.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "main/accounts/account_list.h"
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

// The running values of one block: the sum of the signed gross amounts and the rate of the last row.
struct Block {
  Money sum;
  VatRate lastRate;
};

// The row of a booking, built from its record's bytes into a string kept from row to row: a month of
// rows allocates nothing per field.
class RowPrinter {
 public:
  explicit RowPrinter(Lines& out) : out_(out) {}
  // Adds the booking to the block and prints its row.
  void Print(std::string_view record, Block& block) {
    const BookingAmounts a = BookingAmounts::Decode(record, rates_);
    const bool income = a.accountTypeFirst == 'E';
    block.lastRate = a.rate;
    block.sum = income ? block.sum + a.gross : block.sum - a.gross;
    row_.clear();
    const ReceiptNumber receipt = ParseReceiptNumberText(BookingRecord::ReceiptNumberIn(record));
    kReceiptCell.AppendTo(row_, {TemplateValue::Hundredths(receipt.hundredths)});
    report::AppendPrinted(row_, BookingRecord::ReceiptDateIn(record), 8);
    row_ += " I ";
    report::AppendPrinted(row_, BookingRecord::AccountNameIn(record), 20);
    kNumberCells.AppendTo(row_, {BookingRecord::BookingNumberOf(record), a.rate});
    row_ += income ? " + " : " - ";
    kAmountCells.AppendTo(row_, {a.gross, a.vat, a.net});
    report::AppendPrinted(row_, BookingRecord::CommentIn(record), 20);
    row_ += " I";
    out_.Line(row_);
  }

 private:
  inline static const NumberTemplate kReceiptCell{"I ###### I "};
  inline static const NumberTemplate kNumberCells{" I  ######  I ## % I"};
  inline static const NumberTemplate kAmountCells{" ###,###.## DM I ###,###.## DM I ###,###.## DM I "};

  Lines& out_;
  BookingAmounts::RateTexts rates_;  // a month holds a handful of rate texts, each read once
  std::string row_;
};

void PrintTableHeader(Lines& out) {
  out.printer().SetPrinterLineWidth(160);
  out.Line(kCondensed);
  for (std::string_view ruler : {kRuler1, kRuler2, kRuler3, kRuler1}) out.Line(ruler);
}

void PrintMovementLine(Lines& out, const Block& block) {
  // The net movement is the block's gross at the rate of its last row, split as a booking is.
  out.Line(FormatTemplate(kMovementTemplate, {block.sum, SplitVat(block.sum, block.lastRate).net}));
}

// Every booking of the month in the order of the file, read a piece at a time.
template <class Each>
FileError EachBooking(const JournalData& data, Each&& each) {
  constexpr std::size_t kRecordsAtOnce = 512;
  std::string piece(BookingRecordBytes(kRecordsAtOnce), '\0');
  const std::size_t count = data.bookings.size();
  for (std::size_t first = 0; first < count; first += kRecordsAtOnce) {
    const std::size_t records = std::min(kRecordsAtOnce, count - first);
    if (FileError error = data.bookings.ReadRecords(first, records, piece.data())) return error;
    for (std::size_t r = 0; r < records; ++r)
      each(first + r, BookingRecordIn(piece, r));
  }
  return {};
}

// The bookings of as many accounts as this many records hold are gathered in one pass over the month.
constexpr std::size_t kGatheredRecords = 16 * 1024;
constexpr std::uint32_t kNoAccount = UINT32_MAX;
constexpr std::uint32_t kNeutral = UINT32_MAX - 1;

// One block per account in the order of KONTO.DAT, each holding the account's bookings in the order of
// the file. A first pass notes whose each booking is; then each pass gathers the bookings of the next
// accounts into a buffer of bounded size, so the time grows with bookings plus accounts, not with their
// product, and the memory with neither. Accounts of the same name share their bookings.
FileError PrintByAccount(Lines& out, RowPrinter& rows, const JournalData& data) {
  std::unordered_map<std::string_view, std::uint32_t> groupOfName;
  std::vector<std::uint32_t> groupOfAccount;
  for (const std::string& name : data.accountNames)
    groupOfAccount.push_back(groupOfName.emplace(name, static_cast<std::uint32_t>(groupOfName.size())).first->second);
  std::vector<std::uint32_t> groupOf(data.bookings.size(), kNoAccount);
  std::vector<std::size_t> inGroup(groupOfName.size(), 0);
  bool anyNeutral = false;
  if (FileError error = EachBooking(data, [&](std::size_t i, std::string_view record) {
        if (BookingRecord::NeutralIn(record) != NeutralKind::None) {
          groupOf[i] = kNeutral;
          anyNeutral = true;
        } else if (auto it = groupOfName.find(BookingRecord::AccountNameIn(record)); it != groupOfName.end()) {
          groupOf[i] = it->second;
          ++inGroup[it->second];
        }
      }))
    return error;

  constexpr std::size_t kNotGathered = SIZE_MAX;
  std::vector<std::size_t> slot(inGroup.size(), kNotGathered);  // the group's first record in `gathered`
  std::vector<std::size_t> filled;
  std::vector<std::uint32_t> passGroups;
  std::string gathered;
  bool first = true;
  auto block = [&](auto&& eachRow) {
    if (!first) PrintTableHeader(out);
    first = false;
    Block sums;
    eachRow(sums);
    out.Line(kNormalPitch);
    PrintMovementLine(out, sums);
  };
  for (std::size_t a = 0; a < groupOfAccount.size();) {
    // The accounts of this pass: as many as the buffer holds, at least one.
    std::size_t end = a, records = 0;
    for (; end < groupOfAccount.size(); ++end) {
      const std::uint32_t g = groupOfAccount[end];
      if (slot[g] != kNotGathered) continue;
      if (end > a && records + inGroup[g] > kGatheredRecords) break;
      slot[g] = records;
      records += inGroup[g];
      passGroups.push_back(g);
    }
    if (records > kGatheredRecords) {
      // One account with more bookings than the buffer holds (and the accounts of its name after it):
      // printed as the pass reads them.
      for (std::size_t k = a; k < end; ++k) {
        const std::uint32_t g = groupOfAccount[k];
        FileError error;
        block([&](Block& sums) {
          error = EachBooking(data, [&](std::size_t i, std::string_view record) {
            if (groupOf[i] == g) rows.Print(record, sums);
          });
        });
        if (error) return error;
      }
    } else {
      gathered.resize(BookingRecordBytes(records));
      filled = slot;
      if (FileError error = EachBooking(data, [&](std::size_t i, std::string_view record) {
            const std::uint32_t g = groupOf[i];
            if (g >= slot.size() || slot[g] == kNotGathered) return;
            record.copy(gathered.data() + BookingRecordBytes(filled[g]++), record.size());
          }))
        return error;
      for (std::size_t k = a; k < end; ++k) {
        const std::uint32_t g = groupOfAccount[k];
        block([&](Block& sums) {
          for (std::size_t r = slot[g]; r < slot[g] + inGroup[g]; ++r)
            rows.Print(BookingRecordIn(gathered, r), sums);
        });
      }
    }
    for (std::uint32_t g : passGroups) slot[g] = kNotGathered;
    passGroups.clear();
    a = end;
  }
  // Deposits and withdrawals belong to no account: one block of their own, summed by kind, so that
  // the movement lines above stay those of the accounts.
  if (!anyNeutral) {
    // Without accounts the table header alone stands condensed; the next print run needs normal pitch.
    if (data.accountNames.empty()) out.Line(kNormalPitch);
    return {};
  }
  if (!first) PrintTableHeader(out);
  Block sums;
  Money in, outOfTill;
  if (FileError error = EachBooking(data, [&](std::size_t i, std::string_view record) {
        if (groupOf[i] != kNeutral) return;
        const Money gross = BookingAmounts::Decode(record).gross;
        (BookingRecord::NeutralIn(record) == NeutralKind::In ? in : outOfTill) += gross;
        rows.Print(record, sums);
      }))
    return error;
  out.Line(kNormalPitch);
  out.Line(FormatTemplate(kNeutralTemplate, {in, outOfTill}));
  return {};
}

}  // namespace

FileError LoadJournalData(const DataDirectory& dir, int month, JournalMode mode, JournalData& data) {
  data.month = BookingMonthOf(month);
  const BooksView books(dir);
  const Read<AdminRecord> admin = books.Admin();
  if (!admin) return admin.Error();
  data.bookingYear = admin->bookingYear;
  const Read<CompanyRecord> company = books.Company();
  if (!company) return company.Error();
  data.company = *company;
  if (mode == JournalMode::WholeMonth) {
    OpeningBalances balances = LoadOpeningBalances(dir);
    if (balances.error) return balances.error;
    data.openingBalance = balances.balances[static_cast<std::size_t>(month - 1)];
  }
  data.bookings = BookingFileView::Open(dir, data.month.bookingFileName);
  if (data.bookings.error()) return data.bookings.error();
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

FileError PrintJournalTable(Printer& printer, JournalMode mode, const JournalData& data,
                            const std::string& chosenAccount) {
  Lines out(printer);
  RowPrinter rows(out);
  PrintTableHeader(out);
  FileError error;
  switch (mode) {
    case JournalMode::WholeMonth: {
      Block block{data.openingBalance, VatRate()};
      error = EachBooking(data, [&](std::size_t, std::string_view record) { rows.Print(record, block); });
      if (error) break;
      out.Line(kNormalPitch);
      out.Line(FormatTemplate(kBalanceTemplate, {data.openingBalance, block.sum}));
      break;
    }
    case JournalMode::SingleAccount: {
      Block block;
      error = EachBooking(data, [&](std::size_t, std::string_view record) {
        const bool neutral = BookingRecord::NeutralIn(record) != NeutralKind::None;
        if (BookingRecord::AccountNameIn(record) == chosenAccount && !neutral) rows.Print(record, block);
      });
      if (error) break;
      out.Line(kNormalPitch);
      PrintMovementLine(out, block);
      break;
    }
    case JournalMode::ByAccount: error = PrintByAccount(out, rows, data); break;
  }
  printer.SetPrinterLineWidth(report::kLineWidth);
  return error;
}

std::string JournalTitle(JournalMode mode, const std::string& chosenAccount) {
  switch (mode) {
    case JournalMode::WholeMonth: return "MONATSJOURNAL MONAT KOMPLETT";
    case JournalMode::ByAccount: return "MONATSJOURNAL BUCHUNGEN SORTIERT";
    case JournalMode::SingleAccount: break;
  }
  std::string account = report::Printed(chosenAccount, 20);
  account.erase(account.find_last_not_of(' ') + 1);
  return "MONATSJOURNAL KONTO " + account;
}

Next MonthlyJournal(Machine& m, JournalMode mode) {
  const std::optional<RunBooks> books = ReadRunBooks(m);
  if (!books) return Next::MainMenu;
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
    const AccountChoice chosen = SelectAccount(m, AccountListUse::View);
    if (chosen.end == StepEnd::Left) {
      m.printer.DiscardRun();  // nothing of a run the user left goes out
      return ReturnToPrintMenu(m);
    }
    account = chosen.account.name;
  }
  if (FileError error = PrintJournalTable(m.printer, mode, data, account)) return RefuseReport(m, error);
  return FinishPrintRun(m, "MONATSJOURNAL", {JournalTitle(mode, account), MonthPeriod(books->admin, chosen->month.month)});
}

}  // namespace talkas

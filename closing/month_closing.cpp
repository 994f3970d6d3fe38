#include "closing/month_closing.h"

#include "closing/closing_program.h"
#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/closing_files.h"
#include "datafiles/fields.h"
#include "datafiles/readers.h"
#include "datafiles/text_files.h"
#include "datafiles/write_batch.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

bool ConfirmClosing(Console& c, std::string_view secondLine) {
  SetColours(c, colours::Text);
  DrawFrame(c, 10, 24, 36, 4);
  WriteAt(c, 11, 30, colours::Key, "   A C H T U N G ! ! !");
  WriteAt(c, 12, 26, colours::Label, secondLine);
  WriteAt(c, 13, 26, "keine Daten mehr verändert werden!"_cp);
  WriteAt(c, 14, 26, colours::Question, "Sind Sie sicher  (J)a  (N)ein ?");
  WriteAt(c, 14, 44, colours::Key, "J");
  for (;;) {
    const std::string answer = WaitForKey(c);
    if (answer == keys::F1) {
      ShowKeyHelp(c, HelpPlace::Question);
      continue;
    }
    // An escape never starts a closing.
    return answer != "n" && answer != "N" && !IsEscapeKey(answer);
  }
}

void AddBookings(MonthTotals& t, std::span<const BookingAmounts> bookings, const RateClasses& rates) {
  for (const BookingAmounts& b : bookings) {
    if (b.neutral != NeutralKind::None) {
      (b.neutral == NeutralKind::In ? t.deposits : t.withdrawals) += b.gross;
      continue;
    }
    if (b.accountTypeFirst == 'A') {  // anything but "AUSGABE" counts as income
      t.expenseGross += b.gross;
      t.inputVat += b.vat;
      t.expenseNet += b.net;
      continue;
    }
    t.incomeGross += b.gross;
    if (b.rate.IsZero()) {  // tax free, before it could match a rate class
      t.taxFreeTurnover += b.net;
    } else {
      t.taxableTurnover += b.net;
      if (b.rate == rates.first) {
        t.vat1 += b.vat;
        t.turnover1 += b.net;
      } else if (b.rate == rates.second) {
        t.vat2 += b.vat;
        t.turnover2 += b.net;
      } else {
        t.vatOther += b.vat;
        t.turnoverOther += b.net;
      }
    }
    t.incomeVat += b.vat;
    t.incomeNet += b.net;
  }
}

namespace {

constexpr std::string_view kAmount = "#,###,###.##";

// The month's 20-character menu item stands in the header.
void DrawHeader(Console& c, const CompanyRecord& company, int month, const AdminRecord& admin) {
  SetColours(c, colours::TitleBar);
  DrawFrame(c, 2, 3, 74, 2);
  WriteAt(c, 3, 5, company[CompanyRecord::Name1] + " " + company[CompanyRecord::Name2]);
  WriteAt(c, 3, 57, MonthMenuItems()[static_cast<std::size_t>(month - 1)]);
  WriteAt(c, 4, 5, company[CompanyRecord::Street] + " " + company[CompanyRecord::PostcodeTown]);
  WriteAt(c, 4, 58, admin.FourDigitYear());
}

void DrawTotalBoxes(Console& c) {
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 24, 36, 2);
  WriteAt(c, 7, 28, "M O N A T S A B S C H L U S S");
  WriteAt(c, 8, 33, "Bitte warten Sie ...");
  SetColours(c, colours::Income);
  DrawFrame(c, 11, 3, 35, 7);
  WriteAt(c, 12, 12, "E I N N A H M E N");
  WriteAt(c, 14, 5, "Gesamtbetrag :              DM");
  WriteAt(c, 16, 5, "Umsatzsteuer :              DM");
  WriteAt(c, 18, 5, "Nettobetrag  :              DM");
  SetColours(c, colours::Expense);
  DrawFrame(c, 11, 42, 35, 7);
  WriteAt(c, 12, 53, "A U S G A B E N");
  WriteAt(c, 14, 44, "Gesamtbetrag :              DM");
  WriteAt(c, 16, 44, "Vorsteuer    :              DM");
  WriteAt(c, 18, 44, "Nettobetrag  :              DM");
}

void ShowIncome(Console& c, const MonthTotals& t) {
  WriteAt(c, 14, 20, colours::Income, FormatTemplate(kAmount, {t.incomeGross}));
  WriteAt(c, 16, 20, FormatTemplate(kAmount, {t.incomeVat}));
  WriteAt(c, 18, 20, FormatTemplate(kAmount, {t.incomeNet}));
}

void ShowExpenses(Console& c, const MonthTotals& t) {
  WriteAt(c, 14, 59, colours::Expense, FormatTemplate(kAmount, {t.expenseGross}));
  WriteAt(c, 16, 59, FormatTemplate(kAmount, {t.inputVat}));
  WriteAt(c, 18, 59, FormatTemplate(kAmount, {t.expenseNet}));
}

void ShowVatFigures(Console& c, const MonthTotals& t) {
  ClearWorkArea(c);
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 18, 42, 8);
  WriteAt(c, 7, 19, FormatTemplate("Umsätze ohne Vorsteuer   :  DM ###,###.##"_cp, {t.taxFreeTurnover}));
  WriteAt(c, 8, 19, FormatTemplate("Steuerpflichtige Umsätze :  DM ###,###.##"_cp, {t.taxableTurnover}));
  const Money turnover = t.taxFreeTurnover + t.taxableTurnover;
  WriteAt(c, 9, 19, FormatTemplate("Summe der Umsätze        :  DM ###,###.##"_cp, {turnover}));
  WriteAt(c, 10, 19, FormatTemplate("Umsatzsteuer             :  DM ###,###.##", {t.incomeVat}));
  WriteAt(c, 12, 19, FormatTemplate("Vorsteuerabzug           :  DM ###,###.##", {t.inputVat}));
  WriteAt(c, 14, 25, "BITTE TASTE DRÜCKEN ..."_cp);
  WaitForKey(c);
}

}  // namespace

ClosingNext RunMonthClosing(Machine& m) {
  Console& c = m.console;
  // Everything the closing needs but the month's bookings is read before the month is asked for: a
  // closing balance needs the opening balance it starts from, the figures the rates they are sorted by.
  const BooksView books(m.data);
  const Read<AdminRecord> admin = books.Admin();
  if (!admin) return RefuseUnreadable(m, admin.Error());
  const Read<CompanyRecord> company = books.Company();
  if (!company) return RefuseUnreadable(m, company.Error());
  const Read<VatRates> vatRates = books.VatRates();
  if (!vatRates) return RefuseUnreadable(m, vatRates.Error());
  const Read<OpeningBalances> balances = books.OpeningBalances();
  if (!balances) return RefuseUnreadable(m, balances.Error());

  const std::optional<BookingMonth> chosen = SelectClosingMonth(m);
  if (!chosen) return ClosingNext::Menu;
  const int month = chosen->month;
  // The flag and the rates go into the stored record, whose movement stays as it was read.
  const Read<std::string> storedStatus = books.MonthStatusBytes(month);
  if (!storedStatus) return RefuseUnreadable(m, storedStatus.Error());
  if (!ConfirmClosing(c, kMonthClosingWarning)) return ShowRestartNotice(m, kMonthNoticeLine);

  ClearWorkArea(c);
  DrawHeader(c, *company, month, *admin);
  DrawTotalBoxes(c);

  const RateClasses rates{vatRates->rates[1].Rate(), vatRates->rates[2].Rate()};

  // The running totals reach the terminal only when the closing waits for the key below, so each box
  // is drawn once, with its last totals, and only when a booking of its kind came: the screen at the
  // wait is the one that drawing after every booking leaves.
  MonthTotals totals;
  bool anyIncome = false;
  bool anyExpense = false;
  const FileError bookingsError =
      ScanBookingAmounts(m.data, chosen->bookingFileName, [&](std::span<const BookingAmounts> block) {
        AddBookings(totals, block, rates);
        for (const BookingAmounts& booking : block) {
          if (booking.neutral != NeutralKind::None) continue;
          anyExpense |= booking.accountTypeFirst == 'A';
          anyIncome |= booking.accountTypeFirst != 'A';
        }
      });
  if (bookingsError) return ShowClosingReadFailure(m, bookingsError);
  if (anyIncome) ShowIncome(c, totals);
  if (anyExpense) ShowExpenses(c, totals);
  c.Beep();
  WriteAt(c, 8, 31, colours::Text, "Bitte Taste drücken ..."_cp);
  WaitForKey(c);
  ShowVatFigures(c, totals);

  const Money opening = balances->balances[static_cast<std::size_t>(month - 1)];
  const Money closingBalance =
      opening + totals.incomeGross - totals.expenseGross + totals.deposits - totals.withdrawals;

  VatReturnRecord vat;
  vat.taxFreeTurnover = totals.taxFreeTurnover;
  vat.turnover1 = totals.turnover1;
  vat.turnover2 = totals.turnover2;
  vat.turnoverOther = totals.turnoverOther;
  vat.vat1 = totals.vat1;
  vat.vat2 = totals.vat2;
  vat.vatOther = totals.vatOther;
  vat.inputVat = totals.inputVat;
  // Every figure is stored whole or the month stays open: a total cut to its field would be a wrong
  // figure in the books. JKASyy.DAT's 13 places bound the closing balance (BESTAND.DAT has 16).
  const bool fits = vat.Fits() && AmountFits(totals.incomeGross, kYearSeriesWidth) &&
                    AmountFits(totals.expenseGross, kYearSeriesWidth) && AmountFits(closingBalance, kYearSeriesWidth);
  if (!fits) return RefuseAmountBeyondLimit(m, LargestAmountFor(kYearSeriesWidth));
  // The flag and the rates the figures were sorted by go into one record of the same batch, so a closed
  // month never lacks its rates; the month movement stays as stored.
  const std::string& year = admin->bookingYear;

  WriteBatch batch(m.data, m.system, "MONATSABSCHLUSS");
  batch.Put(month, vat);
  batch.PutClosed(month, *storedStatus, rates);
  batch.PutYearSeries(SeriesKind::Income, year, month, totals.incomeGross);
  batch.PutYearSeries(SeriesKind::Expenses, year, month, totals.expenseGross);
  batch.Put(month + 1, OpeningBalanceRecord{closingBalance});
  batch.PutYearSeries(SeriesKind::CashBalance, year, month, closingBalance);
  if (FileError error = batch.Apply()) return ShowClosingFailure(m, error);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

}  // namespace talkas

/*
 * Runs the count as one dialog: it reads the booked balance and the company heading, edits sixteen
 * piece fields until the user agrees, logs the result and then prints it. A CashCount carries the
 * state: booked is set once, pieces change field by field, and the sums are recomputed from both
 * for screen, log and paper. An index into kDenominations ties a piece count to its value, its
 * place on the screen and its printed row, so the table's order, eight coins before eight notes,
 * matters throughout.
 */
#include "main/bookings/cash_count.h"

#include <string>

#include "datafiles/books_view.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "main/dialog_texts.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// Five digits allow 99999 pieces. The largest row, 99999 x 1000 DM, is 99,999,000.00 and fills
// kRowSum; all sixteen rows full give 189,366,106.32, so the total needs one digit more.
constexpr int kPiecesWidth = 5;
constexpr std::string_view kRowSum = "##,###,###.## DM";
constexpr std::string_view kTotal = "###,###,###.## DM";
constexpr int kFirstRow = 9;

// Coins in the left column, notes in the right, one row each.
int RowOf(std::size_t index) { return kFirstRow + static_cast<int>(index % 8); }
// The eight coins come first, so index 8, the 5 DM note, gets row 9 again but column 41.
int LeftOf(std::size_t index) { return kDenominations[index].coin ? 5 : 41; }

Money SumOf(const CashCount& count, std::size_t index) {
  return Money::Pfennig(kDenominations[index].value.InPfennig() * count.pieces[index]);
}

// The label takes seven columns and " >" two, so the digits start at left + 9, in a gap of
// kPiecesWidth blanks. Redrawing that gap first wipes the digits of a longer number; a count of 0
// leaves it blank.
void ShowRow(Console& c, const CashCount& count, std::size_t index) {
  const int row = RowOf(index);
  const int left = LeftOf(index);
  SetColours(c, colours::Text);
  WriteAt(c, row, left, std::string(kDenominations[index].label) + " >     <");
  const std::int64_t pieces = count.pieces[index];
  WriteAt(c, row, left + 9, pieces ? FormatNumberText(pieces).substr(1) : std::string());
  WriteAt(c, row, left + 16, FormatTemplate(kRowSum, {SumOf(count, index)}));
}

void ShowTotals(Console& c, const CashCount& count) {
  SetColours(c, colours::Text);
  WriteAt(c, 18, 5, std::string("GEZÄHLT     : "_cp) + FormatTemplate(kTotal, {count.Counted()}));
  WriteAt(c, 19, 5, "KASSENSTAND : " + FormatTemplate(kTotal, {count.booked}));
  WriteAt(c, 20, 5, "DIFFERENZ   : " + FormatTemplate(kTotal, {count.Difference()}));
}

void DrawCountScreen(Console& c, const CashCount& count) {
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 3, 72, 14);
  WriteAt(c, 7, 5, "K A S S E N S T U R Z");
  WriteAt(c, 7, 41, colours::Warning, "Anzahl jeder Sorte eingeben:");
  SetColours(c, colours::Text);
  WriteAt(c, 8, 5, "MÜNZEN"_cp);
  WriteAt(c, 8, 41, "SCHEINE");
  for (std::size_t i = 0; i < kDenominations.size(); ++i) ShowRow(c, count, i);
  ShowTotals(c, count);
}

// Turns "1999-03-07 14:05:09" into "07.03.1999  UHRZEIT: 14:05:09". A shorter text is returned
// unchanged, since substr throws when its start lies past the end.
std::string GermanDateTime(std::string_view dateTime) {
  if (dateTime.size() < 19) return std::string(dateTime);
  return std::string(dateTime.substr(8, 2)) + "." + std::string(dateTime.substr(5, 2)) + "." +
         std::string(dateTime.substr(0, 4)) + "  UHRZEIT: " + std::string(dateTime.substr(11, 8));
}

}  // namespace

Money CashCount::Counted() const {
  Money total;
  for (std::size_t i = 0; i < kDenominations.size(); ++i)
    total += Money::Pfennig(kDenominations[i].value.InPfennig() * pieces[i]);
  return total;
}

void PrintCashReport(Printer& printer, const CompanyRecord& company, const CashCount& count,
                     std::string_view dateTime) {
  using report::FromColumn;
  report::Lines out(printer);
  out.Line(report::Rule());
  out.Line("=" + report::Blanks(78) + "=");
  out.Line("=" + report::Blanks(32) + "KASSENBERICHT" + report::Blanks(33) + "=");
  out.Line(report::Rule());
  out.Line(report::CompanyFields(company, {CompanyRecord::Name1, CompanyRecord::Name2, CompanyRecord::Branch}));
  out.Line(report::CompanyFields(company, {CompanyRecord::Street, CompanyRecord::PostcodeTown}));
  out.Line(report::Rule());
  out.Empty();
  out.Line(FromColumn(10, "DATUM: " + GermanDateTime(dateTime)));
  out.Empty();
  out.Line(FromColumn(10, "SORTE             ANZAHL              BETRAG"));
  out.Line(FromColumn(10, report::Repeat('-', 47)));
  for (std::size_t i = 0; i < kDenominations.size(); ++i) {
    const Denomination& d = kDenominations[i];
    // Both words are seven characters long, which keeps the columns in line, and they tell the 5
    // DM coin from the 5 DM note, whose labels are the same.
    out.Line(FromColumn(10, std::string(d.label) + std::string(d.coin ? " MÜNZE "_cp : " SCHEIN"_cp) +
                                FormatTemplate("   ##,###   ##,###,###.## DM", {count.pieces[i], SumOf(count, i)})));
  }
  out.Line(FromColumn(10, report::Repeat('-', 47)));
  out.Line(FromColumn(10, FormatTemplate("GEZÄHLTER BESTAND     : ###,###,###.## DM"_cp, {count.Counted()})));
  out.Line(FromColumn(10, FormatTemplate("GEBUCHTER KASSENSTAND : ###,###,###.## DM", {count.booked})));
  out.Line(FromColumn(10, FormatTemplate("DIFFERENZ             : ###,###,###.## DM", {count.Difference()})));
}

Next CountCash(Machine& m) {
  Console& c = m.console;
  const BooksView books(m.data);
  const Read<AdminRecord> admin = books.Admin();
  // The heading of the report printed at the end: refused before the count, not after it.
  const Read<CompanyRecord> company = admin ? books.Company() : Read<CompanyRecord>(CompanyRecord{});
  // A failed first read skips the second, so its error is the one to show.
  if (!admin || !company) {
    ShowReadFailure(c, !admin ? admin.Error() : company.Error());
    return Next::MainMenu;
  }
  CashCount count;
  count.booked = admin->cashBalance;
  ClearWorkArea(c);
  for (;;) {
    DrawCountScreen(c, count);
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
      const std::int64_t shown = count.pieces[i];
      // Each pass offers the numbers already entered, so after a No the user corrects them instead
      // of starting again.
      const std::optional<std::string> typed = EditField(c, RowOf(i), LeftOf(i) + 9, kPiecesWidth, DigitChars,
                                                         shown ? FormatNumberText(shown).substr(1) : std::string());
      // Before the count is confirmed nothing is kept of it, not even in the change log.
      if (!typed) {
        ClearWorkArea(c);
        return Next::BookingMenu;
      }
      const std::int64_t pieces = ParseCountText(*typed);
      count.pieces[i] = pieces > 0 ? pieces : 0;
      ShowRow(c, count, i);
      ShowTotals(c, count);
    }
    if (AskYesNo(c, 19, 41, texts::kInputOk, 56)) break;
    // The question is 26 characters long; the blanks take it away before the fields are edited
    // again.
    WriteAt(c, 19, 41, colours::Text, texts::Blanks(26));
  }
  ClearWorkArea(c);

  // The count goes into the change log before anything is printed: a declined or failed print run
  // leaves the count on record all the same.
  const std::string action = "KASSENSTURZ " + PlainAmount(count.Counted()) + " DM, DIFFERENZ " +
                             PlainAmount(count.Difference()) + " DM";
  // No record is put into this batch, so the log entry has to be asked for. If it fails, the
  // dialog ends here and no report is printed without an entry.
  WriteBatch batch(m.data, m.system, action);
  batch.LogWithoutWrites();
  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return Next::MainMenu;
  }
  if (!ConfirmPrintStart(m, 10, 4)) return Next::MainMenu;
  PrintCashReport(m.printer, *company, count, m.system.LocalDateTime());
  return FinishPrintRun(m, "KASSENBERICHT");
}

}  // namespace talkas

#include "main/reports/change_log_report.h"

#include <cstdio>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/books_view.h"
#include "datafiles/closing_files.h"
#include "datafiles/record_codec.h"
#include "datafiles/record_tables.h"
#include "datafiles/text_files.h"
#include "main/dialog_texts.h"
#include "main/reports/print_run.h"
#include "main/reports/report_lines.h"
#include "platform/calendar.h"
#include "platform/text.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

using report::Blanks;
using report::FromColumn;
using report::Lines;

using texts::kAmountTemplate;

// A text padded with blanks (or cut) to width.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// A framed header line: "=", the text from column 22, blanks, "=" in column 80.
std::string FrameLine(std::string_view text) {
  return "=" + Padded(Blanks(20) + std::string(text), 78) + "=";
}

std::string PrintedTrimmed(std::string_view field) {
  return Trimmed(report::Printed(field, static_cast<int>(field.size())), " ");
}

std::string Whole(std::int64_t value) { return std::to_string(value); }

std::string Whole(ReceiptNumber value) {
  const std::string text = FormatNumberText(value);
  return text[0] == ' ' ? text.substr(1) : text;
}

std::string Amount(Money value) { return FormatTemplate(kAmountTemplate, {value}); }

// TT.MM.JJJJ from YYYY-MM-DD.
std::string GermanDate(std::string_view isoDate) {
  if (isoDate.size() != 10) return std::string(isoDate);
  return std::string(isoDate.substr(8, 2)) + "." + std::string(isoDate.substr(5, 2)) + "." +
         std::string(isoDate.substr(0, 4));
}

bool NeverWritten(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// One line of a changed field: name, old value, "->", new value.
std::string ChangedField(std::string_view name, std::string_view before, std::string_view after) {
  return FromColumn(5, Padded(name, 16) + Padded(before, 22) + "-> " + std::string(after));
}

struct Field {
  std::string_view name;
  std::string value;
};

// A field of a record as the report shows it, by its kind in the record table.
std::string ShownValue(const FieldSpec& spec, std::string_view stored) {
  switch (spec.kind) {
    case FieldKind::Whole: return Whole(ParseWholeNumberText(stored));
    case FieldKind::Count: return Whole(ParseCountText(stored));
    case FieldKind::Receipt: return Whole(ParseReceiptNumberText(stored));
    case FieldKind::Money: return PrintedTrimmed(Amount(ParseNumberText(stored)));
    case FieldKind::Text:
    case FieldKind::Rate:
    case FieldKind::Flag:
    case FieldKind::Reserved: break;
  }
  return PrintedTrimmed(stored);
}

// The labelled fields of a record in the order given, with the names and places of the record table.
std::vector<Field> LabelledFields(const RecordLayout& layout, std::initializer_list<int> order, std::string_view record) {
  std::vector<Field> out;
  for (int field : order) {
    const FieldSpec& spec = layout.fields[static_cast<std::size_t>(field)];
    out.push_back({spec.label, ShownValue(spec, StoredBytes(record, layout.Place(static_cast<std::size_t>(field))))});
  }
  return out;
}

// The booking number leads: it is what names the booking.
std::vector<Field> BookingFieldsShown(std::string_view record) {
  using B = BookingFields;
  return LabelledFields(kBookingTable.record,
                        {B::BookingNumber, B::ReceiptNumber, B::ReceiptDate, B::AccountName, B::Gross, B::Comment},
                        record);
}

std::vector<Field> AdminFieldsShown(std::string_view record) {
  using A = AdminFields;
  return LabelledFields(kAdminTable.record, {A::LastBookingNumber, A::CashBalance, A::BookingYear}, record);
}

// The fields that differ, old and new; "UNVERÄNDERT" when none does.
void PrintChangedFields(Lines& out, const std::vector<Field>& before, const std::vector<Field>& after) {
  bool any = false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].value == after[i].value) continue;
    out.Line(ChangedField(before[i].name, before[i].value, after[i].value));
    any = true;
  }
  if (!any) out.Line(FromColumn(5, "UNVERÄNDERT"_cp));
}

void PrintNewFields(Lines& out, const std::vector<Field>& fields) {
  for (const Field& f : fields) out.Line(FromColumn(5, Padded(f.name, 16) + f.value));
}

std::string Record(std::string_view bytes, int length) {
  std::string record(bytes.substr(0, static_cast<std::size_t>(length)));
  record.resize(static_cast<std::size_t>(length), '\0');
  return record;
}

void PrintWrite(Lines& out, const ChangeLogWrite& w) {
  const std::string file = report::Printed(w.file, static_cast<int>(w.file.size()));
  switch (w.kind) {
    case OperationKind::Remove:
      // A removal whose bytes the year archive keeps is logged by its length and hash.
      out.Line("  " + file + "  ENTFERNT (" +
               std::to_string(w.beforeHash.empty() ? static_cast<std::int64_t>(w.before.size()) : w.offset) + " BYTES" +
               (w.keptIn.empty() ? std::string() : ", IN " + w.keptIn) + ")");
      return;
    case OperationKind::Cut:
      out.Line("  " + file + std::string("  GEKÜRZT AUF "_cp) + std::to_string(w.offset) + " BYTES");
      return;
    case OperationKind::Write: break;
  }
  const RecordTable* table = TableOfFile(w.file);
  const int length = table ? table->Length() : 0;
  const bool fresh = NeverWritten(w.before);
  const std::string state = fresh ? "NEU" : w.before == w.after ? std::string("UNVERÄNDERT"_cp) : std::string("GEÄNDERT"_cp);
  if (length == 0) {
    out.Line("  " + file + "  AB BYTE " + std::to_string(w.offset) + " " + std::to_string(w.after.size()) + " BYTES " + state);
    return;
  }
  const auto recordNumber = w.offset / length + 1;
  if (table == &kBookingTable && recordNumber >= 2 && w.offset % length == 0) {
    const std::string after = Record(w.after, length);
    out.Line("  " + file + "  BUCHUNG NR. " + Whole(BookingRecord::Decode(after).bookingNumber) + " " + state);
    if (fresh) PrintNewFields(out, BookingFieldsShown(after));
    else PrintChangedFields(out, BookingFieldsShown(Record(w.before, length)), BookingFieldsShown(after));
    return;
  }
  if (table == &kAdminTable && w.offset == 0) {
    out.Line("  " + file + "  " + state);
    const std::string after = Record(w.after, length);
    if (fresh) PrintNewFields(out, AdminFieldsShown(after));
    else PrintChangedFields(out, AdminFieldsShown(Record(w.before, length)), AdminFieldsShown(after));
    return;
  }
  out.Line("  " + file + "  SATZ " + std::to_string(recordNumber) + " " + state);
}

// The writes of one entry, each place once: where a batch writes the same bytes of a file twice (a
// change takes the booking out of the cash balance and books it back), from the first before to the
// last after.
std::vector<ChangeLogWrite> Coalesced(const std::vector<ChangeLogWrite>& writes) {
  std::vector<ChangeLogWrite> out;
  for (const auto& w : writes) {
    auto same = std::find_if(out.begin(), out.end(), [&](const ChangeLogWrite& o) {
      return o.kind == OperationKind::Write && w.kind == OperationKind::Write && o.file == w.file &&
             o.offset == w.offset && o.after.size() == w.after.size();
    });
    if (same != out.end()) same->after = w.after;
    else out.push_back(w);
  }
  return out;
}

// A long reason over as many lines as it needs, two blanks in front of each.
void PrintWrapped(Lines& out, std::string_view text, std::string_view first = "  ") {
  constexpr std::size_t kWidth = 78;
  std::string lead(first);
  while (!text.empty()) {
    const std::size_t width = kWidth + 2 - lead.size();
    std::size_t cut = text.size() <= width ? text.size() : text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(width, text.size());
    out.Line(lead + std::string(text.substr(0, cut)));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    lead = std::string(first.size(), ' ');
  }
}

void PrintEntry(Lines& out, const ChangeLogEntry& entry) {
  char number[16];
  std::snprintf(number, sizeof number, "%6d", entry.number);
  if (entry.action.empty() && entry.seal.empty()) {
    out.Line("EINTRAG " + std::string(number) + "  UNLESBAR");
  } else {
    out.Line("EINTRAG " + std::string(number) + "  " + GermanDate(entry.date) + "  " + entry.time + "  " +
             report::Printed(entry.action, static_cast<int>(entry.action.size())));
  }
  // The mark stands right under the entry's own line, so that it is found where the entry is.
  if (!entry.problem.empty()) PrintWrapped(out, entry.problem, std::string_view("  *** "));
  if (entry.number == 1 && entry.action == kBaselineAction) {
    // A baseline holds whole files: their size says more than record by record.
    for (const auto& w : entry.writes)
      out.Line("  " + report::Printed(w.file, static_cast<int>(w.file.size())) + "  STAND MIT " +
               std::to_string(w.sha256.empty() ? static_cast<std::int64_t>(w.after.size()) : w.length) + " BYTES");
  } else {
    for (const auto& w : Coalesced(entry.writes)) PrintWrite(out, w);
  }
  out.Empty();
}

std::string EntryCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? std::string(" Eintrag") : std::string(" Einträge"_cp));
}

std::string DamageLine(const ChangeLogCheck& check) {
  return std::string("PROTOKOLL BESCHÄDIGT ab Eintrag "_cp) + std::to_string(check.firstBroken) + " (" +
         EntryCount(static_cast<std::size_t>(check.firstBroken - 1)) + std::string(" davor unverändert)"_cp);
}

// The check's result: whole, or the first damage with its reason and every data file that differs.
void PrintResult(Lines& out, const ChangeLogCheck& check) {
  if (check.whole) {
    out.Line(std::string("Protokoll vollständig und unverändert ("_cp) + EntryCount(check.count) + ")");
  } else {
    out.Line(DamageLine(check));
    PrintWrapped(out, check.reason);
    for (const auto& difference : check.differences)
      if (check.reason.find(difference) == std::string::npos) PrintWrapped(out, difference);
  }
  if (check.baseline) out.Line(BaselineText(check));
}

// YYYY-MM-DD of a TTMMJJ input; empty for an empty input, nullopt for anything but a calendar date.
std::optional<std::string> RangeDate(std::string_view typed) {
  if (typed.empty()) return std::string();
  if (typed.size() != 6 || typed.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const int day = (typed[0] - '0') * 10 + (typed[1] - '0');
  const int month = (typed[2] - '0') * 10 + (typed[3] - '0');
  const int yy = (typed[4] - '0') * 10 + (typed[5] - '0');
  const int year = FullYear(yy);
  if (!IsCalendarDate(year, month, day)) return std::nullopt;
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return std::string(iso);
}

// Asks one date of the range until it is empty or a calendar date; nullopt for Esc.
std::optional<std::string> AskRangeDate(Console& c, int row, std::string_view label) {
  for (;;) {
    SetColours(c, colours::Warning);
    WriteAt(c, row, 5, std::string(label) + ">      <");
    const std::optional<std::string> typed = EditField(c, row, 11, 6, DigitChars);
    if (!typed) return std::nullopt;
    const auto date = RangeDate(*typed);
    if (date) return *date;
    c.Beep();
  }
}

}  // namespace

void PrintChangeLogReport(Printer& printer, const CompanyRecord& company, const DataDirectory& dir,
                          const ChangeLogRange& range) {
  // The result stands above the entries: the log is read twice, once for it and once for the entries,
  // each time as a stream.
  const ChangeLogCheck check = CheckChangeLog(dir, ChangeLogVisitor());
  Lines out(printer);
  std::string title(std::string_view("ÄNDERUNGSPROTOKOLL"_cp));
  if (!range.from.empty()) title += " VOM " + GermanDate(range.from);
  if (!range.to.empty()) title += " BIS " + GermanDate(range.to);
  out.Line(report::Rule());
  out.Line(check.whole ? FrameLine({}) : FrameLine("PROTOKOLL BESCHÄDIGT"_cp));
  out.Line(FrameLine(title));
  out.Line(report::Rule());
  out.Line(report::CompanyFields(company, {CompanyRecord::Name1, CompanyRecord::Name2, CompanyRecord::Branch}));
  out.Line(report::CompanyFields(company, {CompanyRecord::Street, CompanyRecord::PostcodeTown}));
  out.Line(report::Rule());
  out.Empty();
  PrintResult(out, check);
  out.Empty();
  // A broken entry is printed whatever its date: the damage stays in sight.
  CheckChangeLog(dir, [&](const ChangeLogEntry& entry) {
    const bool inRange = (range.from.empty() || entry.date >= range.from) && (range.to.empty() || entry.date <= range.to);
    if (inRange || !entry.problem.empty()) PrintEntry(out, entry);
  });
  // On continuous paper the header is far above the last entry: the result is said at the end too.
  PrintResult(out, check);
  out.Line(report::Rule());
}

Next ChangeLogReport(Machine& m) {
  Console& c = m.console;
  // The report's head names the company: a FIRMA.DAT that cannot be read is said before the range.
  const Read<CompanyRecord> company = BooksView(m.data).Company();
  if (!company) {
    ShowReadFailure(c, company.Error());
    return Next::MainMenu;
  }
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 3, 33, 5);
  SetColours(c, colours::Warning);
  WriteAt(c, 7, 5, "Zeitraum (TTMMJJ, leer = alles)");
  ChangeLogRange range;
  const std::optional<std::string> from = AskRangeDate(c, 9, "von: ");
  const std::optional<std::string> to = from ? AskRangeDate(c, 11, "bis: ") : std::nullopt;
  if (!to) return ReturnToPrintMenu(m);
  range.from = *from;
  range.to = *to;
  ClearWorkArea(c);
  if (!ConfirmPrintStart(m, 10, 4)) return Next::MainMenu;
  PrintChangeLogReport(m.printer, *company, m.data, range);
  return FinishPrintRun(m, "AENDERUNGSPROTOKOLL");
}

}  // namespace talkas

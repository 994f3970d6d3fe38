/*
 * Lists the print runs kept in the DRUCK folder and lets one be read on the screen, printed again
 * or written as PDF pages. ViewPrintRuns holds the list and draws it anew after an action, as the
 * actions use the same work area. For reading, the stored bytes go through PrintedLines, which
 * plays the printer and yields finished lines; ShowPrintRun pages over these and searches them
 * with FindInPrint. Printing again sends the stored bytes as they are, control codes included.
 */
#include "main/reports/print_viewer.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "main/reports/print_run.h"
#include "platform/kept_print_runs.h"
#include "platform/print_run_files.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/list_browser.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

// The pager and the list of runs in the work area: a title row, the lines, and the row of hints or
// the search.
constexpr int kRows = 14;
constexpr int kWidth = 76;
// Columns a sideways key moves the lines by.
constexpr int kSideStep = 20;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';
constexpr char kCondensed = '\x0f';
constexpr char kNormalPitch = '\x12';

// Cuts or blank-fills to the full width, so a row drawn over a longer one leaves nothing of it
// behind.
std::string Fitted(std::string text) {
  text.resize(kWidth, ' ');
  return text;
}

void ShowHints(Console& c, std::string_view hints) { ShowListHints(c, kWidth, hints, {}); }

void ShowPagerHints(Console& c, std::string_view search) {
  // Bytes 0x18 to 0x1b are arrows in CP437. The blank before "Bild" must stay: a B directly after
  // \x19 would be read as one more hex digit.
  ShowListHints(c, kWidth, "\x18\x19 Bild\x18\x19 Pos1 Ende  \x1b\x1a Seitlich  / Suchen  Esc Zurück"_cp, search);
}

// A box in the middle of the work area with a message and a key.
void ShowMessage(Console& c, ColourRole role, std::string_view headline, std::string_view text) {
  SetColours(c, role);
  DrawFrame(c, 9, 10, 58, 4);
  WriteAt(c, 10, 12, headline);
  // Two rows of 56 characters hold the text: a message of 60 puts 56 on the first and 4 on the
  // second, and what goes beyond 112 is not shown.
  WriteAt(c, 11, 12, text.substr(0, 56));
  if (text.size() > 56) WriteAt(c, 12, 12, text.substr(56, 56));
  WriteAt(c, 13, 12, "Bitte Taste drücken ..."_cp);
  WaitForKey(c);
  ClearWorkArea(c);
}

// The offsets match the title row drawn by ViewPrintRuns: date at 1, time at 13, report at 23.
std::string RunLine(const KeptPrintRun& run) {
  return Fitted(" " + FitText(run.date, 10) + "  " + FitText(run.time, 8) + "  " + run.report);
}

// The run sent to the printer of the "drucker" setting, as a report of that name.
void PrintAgain(Machine& m, const KeptPrintRun& run) {
  if (!ConfirmPrintStart(m, 10, 4)) return;
  std::string bytes;
  // The whole run is read before a byte is sent, so an unreadable file leaves nothing half
  // printed.
  if (FileError error = ReadKeptPrintRun(run.raw, bytes)) {
    RefuseReport(m, error);
    return;
  }
  // The stream holds its line ends already: none is added.
  m.printer.SetPrinterLineWidth(0);
  m.printer.PrintText(bytes);
  // The returned Next is dropped: ViewPrintRuns goes on with its list after a print.
  EndPrintRun(m, run.reportInName);  // the kept run carries the foot it was printed with
}

void PutOnPages(Machine& m, const KeptPrintRun& run) {
  std::filesystem::path pdf;
  if (FileError error = WritePdfOfPrintFile(run.raw, pdf)) {
    m.console.Beep();
    ShowMessage(m.console, colours::Failure, "KEINE PDF-SEITEN!", error.message);
    return;
  }
  ShowMessage(m.console, colours::Text, "PDF-SEITEN IN:", ShownPrintFile(pdf));
}

}  // namespace

// Keeps one line and a write position, like a print head. "AB", CR, "C", LF comes out as "CB": the
// CR sets the position back to 0 and the C replaces the A, so the last character put at a place is
// the one shown.
std::vector<PrintedLine> PrintedLines(std::string_view stream) {
  std::vector<PrintedLine> lines;
  PrintedLine line;
  std::size_t column = 0;
  // Not reset at a line end: the pitch holds until byte 18, so one switch marks the following
  // lines that have text as well.
  bool condensed = false;
  bool pending = false;  // a line begun: something written or the carriage moved since the last end
  auto endLine = [&] {
    lines.push_back(std::move(line));
    // The move leaves the old line unspecified, so a fresh one must replace it before the next
    // character.
    line = PrintedLine{};
    column = 0;
    pending = false;
  };
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const char ch = stream[i];
    switch (ch) {
      case kCarriageReturn:
        if (i + 1 < stream.size() && stream[i + 1] == kLineFeed) continue;  // the LF ends the line
        column = 0;
        pending = true;
        continue;
      case kLineFeed: endLine(); continue;
      case kFormFeed:
        // A form feed straight after a line end adds no empty line: "A", CR, LF, FF gives one
        // line, and a form feed alone gives none.
        if (pending || !line.text.empty()) endLine();
        continue;
      case kCondensed: condensed = true; continue;
      case kNormalPitch: condensed = false; continue;
      default: break;
    }
    if (column < line.text.size())
      line.text[column] = ch;
    else
      line.text.push_back(ch);
    ++column;
    // One character at condensed pitch marks the whole line; switch bytes with no character
    // between them do not.
    line.condensed = line.condensed || condensed;
    pending = true;
  }
  // A stream that stops without a line end still delivers its last line.
  if (pending || !line.text.empty()) endLine();
  return lines;
}

std::optional<std::size_t> FindInPrint(const std::vector<PrintedLine>& lines, std::string_view search,
                                       std::size_t from) {
  if (lines.empty() || search.empty()) return std::nullopt;
  const std::string upper = ToUpperText(search);
  for (std::size_t step = 1; step <= lines.size(); ++step) {
    // With 5 lines and from = 3 the order is 4, 0, 1, 2, 3, so repeating a search with a single
    // match finds that match again.
    const std::size_t index = (from + step) % lines.size();
    if (ToUpperText(lines[index].text).find(upper) != std::string::npos) return index;
  }
  return std::nullopt;
}

void ShowPrintRun(Console& c, const std::vector<PrintedLine>& lines, std::string_view title) {
  const int count = static_cast<int>(lines.size());
  // BrowseList moves the top line of the window here, not a selected line, so its last index is
  // the last top that still fills the window: 20 lines give 6, 14 or fewer give 0.
  const int lastTop = std::max(0, count - kRows);
  std::size_t widest = 0;
  for (const PrintedLine& line : lines) widest = std::max(widest, line.text.size());
  // A widest line of 132 characters gives 56, so a step to the right from 40 stops at 56 instead
  // of 60.
  const int lastShift = std::max(0, static_cast<int>(widest) - kWidth);
  int shift = 0;
  std::optional<std::size_t> found;  // the line the search found last
  std::string search;

  auto show = [&](int top) {
    // The position is written over the right end of the row, so a long title loses its tail and
    // not the position.
    std::string head = Fitted(std::string(title));
    const std::string where =
        FormatTemplate(" ZEILE ######/######  SPALTE ###", {count == 0 ? 0 : top + 1, count, shift + 1});
    head.replace(head.size() - where.size(), where.size(), where);
    head.resize(kWidth);
    WriteAt(c, kListTitleRow, kListLeft, 0, 3, head);
    for (int row = 0; row < kRows; ++row) {
      const int i = top + row;
      std::string text;
      if (i < count) {
        const std::string& whole = lines[static_cast<std::size_t>(i)].text;
        // A line that ends before the shift stays blank; substr would throw for a start beyond its
        // end.
        if (static_cast<std::size_t>(shift) < whole.size()) text = whole.substr(static_cast<std::size_t>(shift), kWidth);
      }
      const bool hit = found && static_cast<int>(*found) == i;
      WriteAt(c, kListFirstRow + row, kListLeft, hit ? 0 : 3, hit ? 7 : 1, Fitted(text));
    }
  };

  int top = 0;
  ShowPagerHints(c, search);
  for (;;) {
    const ListChoice choice =
        BrowseList(c, 0, lastTop, top, show, {keys::Escape, keys::Left, keys::Right, "/", "n", "N"});
    top = choice.index;
    if (choice.key == keys::Escape) {
      // Esc works in two stages: the first drops the search and its mark, the next leaves the
      // pager.
      if (search.empty()) break;
      search.clear();
      found.reset();
      ShowPagerHints(c, search);
      continue;
    }
    if (choice.key == keys::Left || choice.key == keys::Right) {
      // Like the ends of a list: a move that cannot go on beeps and stays.
      const int moved = std::clamp(shift + (choice.key == keys::Right ? kSideStep : -kSideStep), 0, lastShift);
      if (moved == shift) c.Beep();
      shift = moved;
      continue;
    }
    if (choice.key == "/") {
      search = AskListSearch(c, kListHintRow, kListLeft, kWidth, search);
      ShowPagerHints(c, search);
      if (search.empty()) {
        found.reset();
        continue;
      }
    } else if (search.empty()) {
      continue;
    }
    // Without an earlier hit the search starts one line before the top, so that the top line is
    // looked at first: top 5 passes 4, top 0 passes the last line. After a hit it goes on from
    // that line, wherever the view has moved since. With no lines the subtraction wraps round,
    // which is why 0 is passed below.
    const std::size_t from = found ? *found : (top == 0 ? lines.size() - 1 : static_cast<std::size_t>(top - 1));
    if (const auto line = FindInPrint(lines, search, lines.empty() ? 0 : from)) {
      found = line;
      // Near the end a hit cannot stand on the top row: of 20 lines, index 18 gives top 6 and
      // appears twelve rows below it.
      top = std::min(static_cast<int>(*line), lastTop);
      // The found text in view: the lines move sideways as far as it needs.
      const std::size_t at = ToUpperText(lines[*line].text).find(ToUpperText(search));
      // The shift is rounded up to whole steps until the match's end fits: 5 characters at offset
      // 90 end at 95, (95 - 76 + 19) / 20 * 20 is 20, and offsets 20 to 95 are in view. A match
      // ending within the first 76 characters brings the shift back to 0.
      const int end = static_cast<int>(at + search.size());
      if (end - shift > kWidth || static_cast<int>(at) < shift)
        shift = std::clamp((end - kWidth + kSideStep - 1) / kSideStep * kSideStep, 0, lastShift);
    } else {
      c.Beep();
    }
  }
}

Next ViewPrintRuns(Machine& m) {
  Console& c = m.console;
  const std::filesystem::path folder = m.data.PathOf("DRUCK");
  std::vector<KeptPrintRun> runs;
  // False means there is nothing to list and the user has already been told why, so the callers
  // just leave.
  auto load = [&] {
    if (FileError error = ListKeptPrintRuns(folder, runs)) {
      ShowViewReadFailure(c, error);
      return false;
    }
    if (runs.empty()) {
      SetColours(c, colours::Text);
      DrawFrame(c, 6, 3, 33, 3);
      WriteAt(c, 7, 5, colours::Warning, "Keine Drucke vorhanden.");
      WriteAt(c, 9, 5, "Bitte Taste drücken ..."_cp);
      WaitForKey(c);
    }
    return !runs.empty();
  };
  if (!load()) return ReturnToMainMenu(m);

  // Carried from one drawing to the next, as WindowStartFor works from the previous start.
  int start = 0;
  auto drawFrame = [&] {
    WriteAt(c, kListTitleRow, kListLeft, 0, 3, Fitted(" DATUM       ZEIT      BERICHT"));
    ShowHints(c, "\x18\x19 Bild\x18\x19 Pos1 Ende  Return Ansehen  D Drucken  P PDF  Esc Zurück"_cp);
  };
  auto show = [&](int index) {
    start = WindowStartFor(start, index, kRows);
    for (int row = 0; row < kRows; ++row) {
      const int i = start + row;
      const std::string line = i < static_cast<int>(runs.size()) ? RunLine(runs[static_cast<std::size_t>(i)]) : Fitted("");
      WriteAt(c, kListFirstRow + row, kListLeft, i == index ? 0 : 3, i == index ? 7 : 1, line);
    }
  };

  int index = 0;
  drawFrame();
  for (;;) {
    const int last = static_cast<int>(runs.size()) - 1;
    const ListChoice choice =
        BrowseList(c, 0, last, std::min(index, last), show, {keys::Return, keys::Escape, "d", "D", "p", "P"});
    index = choice.index;
    if (choice.key == keys::Escape) break;
    // A copy, because load refills runs while run.raw is still needed to find the same entry
    // again.
    const KeptPrintRun run = runs[static_cast<std::size_t>(index)];
    if (choice.key == keys::Return) {
      std::string bytes;
      if (FileError error = ReadKeptPrintRun(run.raw, bytes)) {
        ShowViewReadFailure(c, error);
      } else {
        const std::string title = " " + run.report + (run.date.empty() ? "" : "  " + run.date + " " + run.time);
        ShowPrintRun(c, PrintedLines(bytes), title);
      }
    } else if (choice.key == "d" || choice.key == "D") {
      PrintAgain(m, run);
      // A run printed into DRUCK/ is a new file there, the newest.
      if (!load()) return ReturnToMainMenu(m);
      const auto same = std::find_if(runs.begin(), runs.end(), [&](const KeptPrintRun& r) { return r.raw == run.raw; });
      // The selection follows the run to its new place; if its file is gone, the first entry is
      // taken.
      index = same == runs.end() ? 0 : static_cast<int>(same - runs.begin());
    } else {
      PutOnPages(m, run);
    }
    ClearWorkArea(c);
    drawFrame();
  }
  return ReturnToMainMenu(m);
}

}  // namespace talkas

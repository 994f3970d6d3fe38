// "DRUCKE ANSEHEN": the print runs kept under DRUCK/, each readable on the screen as the printer would
// put it on paper, and sent to the printer again or put on PDF pages from the list. Nothing of the books
// is written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

// One printed line: its characters as the printer puts them down, the control bytes taken out.
struct PrintedLine {
  std::string text;
  bool condensed = false;  // some of it at condensed pitch (after byte 15, until byte 18)
};

// The printer stream as lines: CR LF ends a line (LF alone too, as the printer's line feed returns the
// carriage), CR alone returns the carriage and what follows overprints, a form feed ends the line, 15 and
// 18 switch the pitch and take no column. Every other byte is a character, shown as its CP437 glyph.
std::vector<PrintedLine> PrintedLines(std::string_view stream);

// The first line after `from` (round to the first, `from` itself last) holding the search text, small
// letters and umlauts taken as capitals.
std::optional<std::size_t> FindInPrint(const std::vector<PrintedLine>& lines, std::string_view search,
                                       std::size_t from);

// The pager over one print run, until Esc. title: what the top row names.
void ShowPrintRun(Console& console, const std::vector<PrintedLine>& lines, std::string_view title);

Next ViewPrintRuns(Machine& m);

}  // namespace talkas

// The printer stream drawn on A4 pages as a PDF, the way the line printer would put it on paper: 6 lines
// per inch, 65 lines to a page, 80 columns at normal pitch and 136 at condensed pitch (after byte 15,
// until byte 18) over the same text width, every other byte drawn as its code page 437 glyph in the
// monospace font DejaVu Sans Mono, which is embedded.
#pragma once

#include <string>
#include <string_view>

#include "platform/print_run_info.h"

namespace talkas {

inline constexpr int kPdfLinesPerPage = 65;
inline constexpr int kPdfNormalColumns = 80;
inline constexpr int kPdfCondensedColumns = 136;

struct PdfRendering {
  std::string pdf;
  // Why there is no PDF (CP437, for the screen); empty when the PDF is there.
  std::string error;
};

// The same stream and run always give the same bytes: the creation date is SOURCE_DATE_EPOCH when
// that is set, else a fixed date (the print file's name and the pages' head carry the time of the run).
// Each page has a head and a foot in the margins, outside the 65 lines of the stream: the company, the
// report's title and period and the time of printing above, "Seite n von m" below, and below the last
// page the change log's head.
PdfRendering RenderPrintStreamAsPdf(std::string_view stream, const PrintRunInfo& run);
// A run known by its title alone.
PdfRendering RenderPrintStreamAsPdf(std::string_view stream, std::string_view title);

}  // namespace talkas

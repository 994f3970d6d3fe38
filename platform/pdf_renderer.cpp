#include "platform/pdf_renderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/cp437.h"

namespace talkas {

namespace {

using namespace std::string_view_literals;

constexpr double kPointsPerInch = 72.0;
constexpr double kPageWidth = 210.0 / 25.4 * kPointsPerInch;
constexpr double kPageHeight = 297.0 / 25.4 * kPointsPerInch;
constexpr double kLinePitch = kPointsPerInch / 6.0;
constexpr std::string_view kFontFamily = "DejaVu Sans Mono";

// The printer's own control codes; every other byte is a glyph.
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kCondensed = 15;
constexpr unsigned char kNormal = 18;

struct FontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;

// The font file through fontconfig, but only DejaVu Sans Mono itself: a substitute would have other
// cell proportions and box lines that do not meet. The face is made from the file alone, so that no
// hinting or emboldening of the user's font settings changes the pages.
FontFace OpenFontFace() {
  std::unique_ptr<FcPattern, PatternDeleter> wanted(
      FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:style=Book")));
  if (!wanted) return nullptr;
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, wanted.get(), &result));
  if (!match) return nullptr;
  FcChar8* family = nullptr;
  bool isWanted = false;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (std::string_view(reinterpret_cast<const char*>(family)) == kFontFamily) isWanted = true;
  FcChar8* file = nullptr;
  int index = 0;
  if (!isWanted || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  std::unique_ptr<FcPattern, PatternDeleter> plain(FcPatternCreate());
  FcPatternAddString(plain.get(), FC_FILE, file);
  FcPatternAddInteger(plain.get(), FC_INDEX, index);
  FontFace face(cairo_ft_font_face_create_for_pattern(plain.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return face;
}

FontOptions UnhintedOptions() {
  FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  return options;
}

ScaledFont MakeScaledFont(cairo_font_face_t* face, double xScale, double yScale, const cairo_font_options_t* options) {
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init_scale(&fontMatrix, xScale, yScale);
  cairo_matrix_init_identity(&identity);
  return ScaledFont(cairo_scaled_font_create(face, &fontMatrix, &identity, options));
}

// The glyph of each CP437 byte, through the code base's one table.
std::array<unsigned long, 256> GlyphIndices(cairo_scaled_font_t* font) {
  std::array<unsigned long, 256> indices{};
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Utf8FromCp437(std::string(1, static_cast<char>(b)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0)
      indices[static_cast<std::size_t>(b)] = glyphs[0].index;
    cairo_glyph_free(glyphs);
  }
  return indices;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// ISO 8601 in UTC, as the PDF's date.
std::string CreationDate() {
  std::time_t when = 315532800;  // 1980-01-01
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long value = std::strtoll(epoch, &end, 10);
    if (end != epoch && *end == '\0' && value >= 0) when = static_cast<std::time_t>(value);
  }
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The glyphs of one page, kept per pitch and drawn when the page is done.
class PageGlyphs {
 public:
  void Add(bool condensed, unsigned long index, double x, double y) {
    (condensed ? condensed_ : normal_).push_back(cairo_glyph_t{index, x, y});
  }
  bool Empty() const { return normal_.empty() && condensed_.empty(); }
  void Draw(cairo_t* cr, cairo_scaled_font_t* normalFont, cairo_scaled_font_t* condensedFont) {
    for (auto [font, glyphs] : {std::pair{normalFont, &normal_}, std::pair{condensedFont, &condensed_}}) {
      if (glyphs->empty()) continue;
      cairo_set_scaled_font(cr, font);
      cairo_show_glyphs(cr, glyphs->data(), static_cast<int>(glyphs->size()));
      glyphs->clear();
    }
  }

 private:
  std::vector<cairo_glyph_t> normal_;
  std::vector<cairo_glyph_t> condensed_;
};

// The printer's way over the stream: `glyph(page, lineOfPage, x, condensed, byte)` for every byte that
// leaves ink, in the order of the stream. The head moves over continuous paper: `line` counts from the
// top of the first page, so blank lines at the end of the stream give no empty page.
template <class Glyph>
void LayOut(std::string_view stream, double textWidth, double normalCell, double condensedCell, Glyph&& glyph) {
  int line = 0;
  double x = 0;
  bool condensed = false;
  for (char ch : stream) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case kCarriageReturn: x = 0; continue;
      case kLineFeed: ++line; x = 0; continue;  // the printer's line feed returns the carriage too
      case kFormFeed: line = (line / kPdfLinesPerPage + 1) * kPdfLinesPerPage; x = 0; continue;
      case kCondensed: condensed = true; continue;
      case kNormal: condensed = false; continue;
      default: break;
    }
    const double width = condensed ? condensedCell : normalCell;
    // A line longer than the paper goes on in the next line, as the printer breaks it.
    if (x + width > textWidth + 1e-6) {
      ++line;
      x = 0;
    }
    if (byte != ' ') glyph(line / kPdfLinesPerPage, line % kPdfLinesPerPage, x, condensed, byte);
    x += width;
  }
}

// The head and foot of the pages in a smaller size of the same font: at this scale a margin line holds
// 106 characters.
constexpr double kFrameScale = 0.75;
constexpr std::size_t kFrameColumns = 106;

class PageFrame {
 public:
  struct Lines {
    std::string headLeft, headRight, footLeft, footRight;  // CP437
  };
  // The report and its period at the left of the head, the company at its right; the time of printing
  // at the left of the foot, the page number at its right. What does not fit gives way at the end.
  PageFrame(const PrintRunInfo& run, int pages) : pages_(pages), chainHead_(Trimmed(run.chainHead)) {
    for (const std::string* part : {&run.title, &run.period}) {
      const std::string text = Trimmed(*part);
      if (text.empty()) continue;
      if (!report_.empty()) report_ += "   ";
      report_ += text;
    }
    report_.resize(std::min(report_.size(), kFrameColumns));
    company_ = Trimmed(run.company);
    company_.resize(std::min(company_.size(), kFrameColumns - std::min(kFrameColumns, report_.size() + 3)));
    if (run.printedAt != 0) {
      std::tm local{};
      localtime_r(&run.printedAt, &local);
      char text[48];
      std::strftime(text, sizeof text, "Gedruckt am %d.%m.%Y um %H:%M", &local);
      printed_ = text;
    }
  }
  Lines Of(int page) const {
    Lines lines{report_, company_, printed_, "Seite " + std::to_string(page) + " von " + std::to_string(pages_)};
    if (page == pages_ && !chainHead_.empty()) lines.footLeft += (lines.footLeft.empty() ? "" : "   ") + chainHead_;
    lines.footLeft.resize(std::min(lines.footLeft.size(), kFrameColumns - lines.footRight.size() - 3));
    return lines;
  }

 private:
  static std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \0"sv);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \0"sv);
    return std::string(text.substr(first, last - first + 1));
  }

  int pages_;
  std::string chainHead_;
  std::string report_;
  std::string company_;
  std::string printed_;
};

}  // namespace

PdfRendering RenderPrintStreamAsPdf(std::string_view stream, std::string_view title) {
  PrintRunInfo run;
  run.reportName = std::string(title);
  run.title = std::string(title);
  return RenderPrintStreamAsPdf(stream, run);
}

PdfRendering RenderPrintStreamAsPdf(std::string_view stream, const PrintRunInfo& run) {
  PdfRendering out;
  FontFace face = OpenFontFace();
  if (!face) {
    out.error = "Schrift DejaVu Sans Mono fehlt (Paket fonts-dejavu-core)";
    return out;
  }
  FontOptions options = UnhintedOptions();

  // The font size at which one line of the font (ascent to descent, the reach of the box lines) is
  // exactly one line pitch, so that vertical lines join from line to line.
  ScaledFont unit = MakeScaledFont(face.get(), 1.0, 1.0, options.get());
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(unit.get(), &extents);
  cairo_text_extents_t cell;
  cairo_scaled_font_text_extents(unit.get(), "0", &cell);
  if (cairo_scaled_font_status(unit.get()) != CAIRO_STATUS_SUCCESS || extents.ascent + extents.descent <= 0 ||
      cell.x_advance <= 0) {
    out.error = "Schrift DejaVu Sans Mono nicht lesbar";
    return out;
  }
  const double size = kLinePitch / (extents.ascent + extents.descent);
  const double textWidth = kPdfNormalColumns * cell.x_advance * size;
  const double condensedScale = static_cast<double>(kPdfNormalColumns) / kPdfCondensedColumns;
  ScaledFont normalFont = MakeScaledFont(face.get(), size, size, options.get());
  ScaledFont condensedFont = MakeScaledFont(face.get(), size * condensedScale, size, options.get());
  const std::array<unsigned long, 256> glyph = GlyphIndices(normalFont.get());

  const double left = (kPageWidth - textWidth) / 2.0;
  const double top = (kPageHeight - kPdfLinesPerPage * kLinePitch) / 2.0;
  const double normalCell = textWidth / kPdfNormalColumns;
  const double condensedCell = textWidth / kPdfCondensedColumns;

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &out.pdf, kPageWidth, kPageHeight));
  const std::string date = CreationDate();
  const std::string utf8Title = Utf8FromCp437(run.reportName);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, utf8Title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "talkas");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);

  // The pages are counted first, for the "von m" of every foot.
  int pages = 1;
  LayOut(stream, textWidth, normalCell, condensedCell,
         [&](int pageOfLine, int, double, bool, unsigned char) { pages = std::max(pages, pageOfLine + 1); });

  const PageFrame frame(run, pages);
  ScaledFont frameFont = MakeScaledFont(face.get(), size * kFrameScale, size * kFrameScale, options.get());
  const double frameCell = normalCell * kFrameScale;
  auto drawFrameLine = [&](std::string_view text, double baseline, bool right) {
    std::vector<cairo_glyph_t> glyphs;
    const double x0 = right ? left + textWidth - static_cast<double>(text.size()) * frameCell : left;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      glyphs.push_back({glyph[static_cast<unsigned char>(text[i])], x0 + static_cast<double>(i) * frameCell, baseline});
    }
    if (glyphs.empty()) return;
    cairo_set_scaled_font(cr.get(), frameFont.get());
    cairo_show_glyphs(cr.get(), glyphs.data(), static_cast<int>(glyphs.size()));
  };
  // The head just above the first line, the foot just below the last, both within the margins.
  const double headBaseline = top - kLinePitch / 2;
  const double footBaseline = top + kPdfLinesPerPage * kLinePitch + kLinePitch;

  PageGlyphs page;
  int pageOnSurface = 0;  // the page the surface is drawing now
  auto showPage = [&] {
    page.Draw(cr.get(), normalFont.get(), condensedFont.get());
    const PageFrame::Lines lines = frame.Of(pageOnSurface + 1);
    drawFrameLine(lines.headLeft, headBaseline, false);
    drawFrameLine(lines.headRight, headBaseline, true);
    drawFrameLine(lines.footLeft, footBaseline, false);
    drawFrameLine(lines.footRight, footBaseline, true);
    cairo_show_page(cr.get());
    ++pageOnSurface;
  };
  LayOut(stream, textWidth, normalCell, condensedCell,
         [&](int pageOfLine, int lineOfPage, double x, bool condensed, unsigned char byte) {
           while (pageOnSurface < pageOfLine) showPage();
           const double baseline = top + lineOfPage * kLinePitch + extents.ascent * size;
           page.Add(condensed, glyph[byte], left + x, baseline);
         });
  while (pageOnSurface < pages) showPage();
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    out.error = std::string("PDF nicht erzeugt: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    out.pdf.clear();
  }
  return out;
}

}  // namespace talkas

// Print runs on pages: the printer stream drawn as A4 pages of a PDF, read back with the poppler tools
// (pdfinfo, pdffonts, pdftotext), and the destinations "pdf" and "lp" with a fake lp on PATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/change_log.h"
#include "main/reports/account_overview.h"
#include "main/reports/monthly_journal.h"
#include "main/reports/print_run.h"
#include "main/reports/vat_return.h"
#include "main/statistics/year_chart.h"
#include "platform/cp437.h"
#include "platform/cups_print_destination.h"
#include "platform/pdf_print_destination.h"
#include "platform/pdf_renderer.h"
#include "platform/print_run_files.h"
#include "platform/printer.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// ---------------------------------------------------------------------------------------------------
// Streams as the reports print them, and what each page must show.

// A text line of the paper as it must come out: its line on the page, its column and pitch.
struct PaperLine {
  int page;
  int line;
  std::string text;  // CP437
  bool condensed = false;
};

struct TestRun {
  std::string stream;
  std::vector<PaperLine> paper;
};

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Right(const std::string& s, int width) { return Blanks(width - static_cast<int>(s.size())) + s; }

// The monthly journal of a small month: the page header at normal pitch, the table at condensed pitch
// between bytes 15 and 18, the movement line of 99 characters that the paper breaks after 80.
TestRun JournalRun() {
  MemoryPrintDestination sink;
  Printer p(sink);
  TestRun run;
  int line = 0;
  auto paper = [&](std::string text, bool condensed = false) { run.paper.push_back({1, line++, text, condensed}); };

  const std::string rule(80, '=');
  const std::string title = "=" + Blanks(20) + "BUCHUNGEN IM MONAT" + " MAERZ              " + " 92" + Blanks(17) + "=";
  const std::string company1 = Cp("BÄCKEREI MÜLLER     INH. JÖRG MÜLLER    BROT UND BRÖTCHEN   ");
  const std::string company2 = Cp("HAUPTSTRASSE 12     8000 MÜNCHEN 2      ");
  p.PrintText(rule);
  paper(rule);
  p.PrintText("=" + Blanks(78) + "=");
  paper("=" + Blanks(78) + "=");
  p.PrintText(title);
  paper(title);
  p.PrintText(rule);
  paper(rule);
  p.PrintText(company1, true);
  paper(company1);
  p.PrintText(company2, true);
  paper(company2);
  p.PrintText(rule, true);
  paper(rule);
  p.PrintText("", true);
  ++line;

  const std::string ruler1 =
      "I        I          I                      I          I      I                  I               I      "
      "         I                      I";
  const std::string ruler2 =
      "I BELEG- I BELEG-   I        KONTO         I BUCHUNGS-I MWST I   GESAMTBETRAG   I MEHRWERT-     I NETTOB"
      "ETRAG   I     KOMMENTAR        I";
  const std::string ruler3 =
      "I NUMMER I DATUM    I                      I NUMMER   I SATZ I                  I STEUERBETRAG  I      "
      "         I                      I";
  p.SetPrinterLineWidth(160);
  p.PrintText("\x0f", true);
  ++line;
  for (const std::string* r : {&ruler1, &ruler2, &ruler3, &ruler1}) {
    p.PrintText(*r, true);
    paper(*r, true);
  }
  struct Row {
    int receipt;
    const char* date;
    const char* account;
    int booking;
    int rate;
    bool income;
    const char* gross;
    const char* vat;
    const char* net;
    const char* comment;
  };
  const Row rows[] = {
      {1, "01.03.92", "WARENVERKAUF", 1, 15, true, "1,150.00", "150.00", "1,000.00", "BARVERKAUF"},
      {17, "02.03.92", "BÜROBEDARF", 2, 15, false, "23.00", "3.00", "20.00", "PAPIER FÜR DRUCKER"},
      {123456, "31.03.92", "ZEITSCHRIFTEN", 3, 7, false, "10.70", ".70", "10.00", "FACHBLATT MÄRZ"},
  };
  for (const Row& r : rows) {
    std::string account = Cp(r.account);
    account.resize(20, ' ');
    std::string comment = Cp(r.comment);
    comment.resize(20, ' ');
    const std::string row = "I " + Right(std::to_string(r.receipt), 6) + " I " + r.date + " I " + account + " I  " +
                            Right(std::to_string(r.booking), 6) + "  I " + Right(std::to_string(r.rate), 2) +
                            " % I" + (r.income ? " + " : " - ") + " " + Right(r.gross, 10) + " DM I " +
                            Right(r.vat, 10) + " DM I " + Right(r.net, 10) + " DM I " + comment + " I";
    EXPECT_EQ(row.size(), 136u) << row;
    p.PrintText(row, true);
    paper(row, true);
  }
  p.PrintText("\x12", true);
  ++line;
  const std::string movement = "I KONTENBEWEGUNG IM MONAT (BRUTTO):   1,117.30 DM  KONTENBEWEGUNG IM MONAT (NETTO):   1,020.00 DM  ";
  EXPECT_EQ(movement.size(), 99u);
  p.PrintText(movement, true);
  paper(movement.substr(0, 80));
  paper(movement.substr(80));
  p.SetPrinterLineWidth(80);
  run.stream = p.Pending();
  return run;
}

// The printed bar chart: arrows (bytes 24 and 26), the axis and the light-shade bars (176) of 60.
TestRun BarChartRun() {
  MemoryPrintDestination sink;
  Printer p(sink);
  TestRun run;
  int line = 0;
  auto print = [&](const std::string& text) {
    p.PrintText(text, true);
    if (text.find_first_not_of(' ') != std::string::npos) run.paper.push_back({1, line, text});
    ++line;
  };
  for (int i = 0; i < 5; ++i) print("");
  print(Blanks(24) + "EINNAHMEN 1992");
  print("");
  print(Blanks(7) + "Monat");
  print("");
  print(Blanks(9) + "\x18");
  const char* labels[] = {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
  const int values[] = {1000, 500, 2000, 0, 1500, 250, 2000, 100, 1999, 750, 1234, 40};
  for (int i = 0; i < 12; ++i) {
    print(Blanks(9) + "\xb3");
    const int bar = values[i] * 60 / 2000;
    print(Blanks(4) + Cp(labels[i]) + "  \xb3" + std::string(static_cast<std::size_t>(bar), '\xb0') + "  " +
          std::to_string(values[i]) + " DM");
  }
  print(Blanks(9) + "\xb3");
  print(Blanks(9) + "\xc0" + std::string(60, '\xc4') + "\x1a Betrag");
  run.stream = p.Pending();
  return run;
}

// n numbered lines with CR LF.
TestRun NumberedLines(int n) {
  TestRun run;
  for (int i = 1; i <= n; ++i) {
    const std::string text = "ZEILE " + std::to_string(i);
    run.stream += text + "\r\n";
    run.paper.push_back({(i - 1) / 65 + 1, (i - 1) % 65, text});
  }
  return run;
}

// ---------------------------------------------------------------------------------------------------
// Reading the PDF back.

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talkas-pdf-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path Path(std::string_view name) const { return dir_ / std::string(name); }
  std::filesystem::path Write(std::string_view name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
    return Path(name);
  }

 private:
  std::filesystem::path dir_;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class PopplerTools : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v pdfinfo pdffonts pdftotext >/dev/null"), 0)
        << "the poppler tools are missing (poppler-utils, see scripts/install-deps.sh)";
  }

  std::filesystem::path Render(const std::string& stream, std::string_view name = "run") {
    PdfRendering pages = RenderPrintStreamAsPdf(stream, "MONATSJOURNAL");
    EXPECT_EQ(pages.error, "");
    return scratch.Write(std::string(name) + ".pdf", pages.pdf);
  }

  Scratch scratch;
};

std::string InfoField(const std::string& pdfinfo, const std::string& key) {
  std::smatch m;
  if (std::regex_search(pdfinfo, m, std::regex(key + ":\\s+([^\\n]*)"))) return m[1];
  return "";
}

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};

std::string Unescape(std::string s) {
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  }
  return s;
}

std::vector<Word> WordsOfPage(const std::filesystem::path& pdf, int page) {
  const std::string html = Output("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                               pdf.string() + "' -");
  std::vector<Word> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                     Unescape((*it)[5])});
  return words;
}

// The 65 lines of the stream fill the page's height but for the margins, which hold its head and foot.
bool InPageMargin(const Word& w) {
  const double top = (841.89 - 65 * 12.0) / 2;
  return w.yMax <= top + 0.01 || w.yMin >= top + 65 * 12.0 - 0.01;
}

// Every word of the expected lines of one page stands in its line and column, at its pitch: 80
// columns at normal pitch, 136 at condensed pitch over the same width, the text centred on A4.
void ExpectPage(const std::filesystem::path& pdf, int page, const std::vector<PaperLine>& paper) {
  struct Expected {
    int line, column;
    bool condensed;
    std::string text;  // UTF-8, as pdftotext gives it
    int length;        // in columns
  };
  std::vector<Expected> expected;
  for (const PaperLine& l : paper) {
    if (l.page != page) continue;
    for (std::size_t at = 0; (at = l.text.find_first_not_of(' ', at)) != std::string::npos;) {
      const std::size_t end = std::min(l.text.find(' ', at), l.text.size());
      expected.push_back({l.line, static_cast<int>(at), l.condensed, Utf8FromCp437(l.text.substr(at, end - at)),
                          static_cast<int>(end - at)});
      at = end;
    }
  }
  ASSERT_FALSE(expected.empty());
  const std::vector<Word> words = WordsOfPage(pdf, page);
  ASSERT_FALSE(words.empty()) << "page " << page << " holds no text";

  // The geometry from the first expected word: the text block is centred, so one word gives the cell.
  const Expected& first = expected.front();
  const Word* reference = nullptr;
  for (const Word& w : words)
    if (w.text == first.text && !InPageMargin(w) && (!reference || w.yMin < reference->yMin)) reference = &w;
  ASSERT_NE(reference, nullptr) << first.text;
  const double pageCentre = 210.0 / 25.4 * 72.0 / 2;
  const double firstCell = (reference->xMax - reference->xMin) / first.length;
  const double normalCell = first.condensed ? firstCell * 136 / 80 : firstCell;
  const double left = pageCentre - 40 * normalCell;
  const double topOfFirst = reference->yMin;

  // pdftotext joins narrow glyphs one blank apart into one word ("7 % I -" can come back as "7%I-"), so
  // a word of the page may stand for several expected words of its line that follow each other.
  std::vector<bool> covered(expected.size(), false);
  for (const Word& w : words) {
    if (InPageMargin(w)) continue;  // the page's head and foot, outside the stream's lines
    // A glyph cell is exactly one line high, so that box lines meet the lines above and below.
    EXPECT_NEAR(w.yMax - w.yMin, 12.0, 0.05) << "\"" << w.text << "\"";
    const int line = first.line + static_cast<int>(std::lround((w.yMin - topOfFirst) / 12.0));
    bool placed = false;
    for (std::size_t i = 0; i < expected.size() && !placed; ++i) {
      const Expected& e = expected[i];
      const double cell = e.condensed ? normalCell * 80 / 136 : normalCell;
      if (covered[i] || e.line != line || std::lround((w.xMin - left) / cell) != e.column) continue;
      std::string joined;
      for (std::size_t k = i; k < expected.size() && expected[k].line == line && joined.size() < w.text.size(); ++k) {
        joined += expected[k].text;
        if (joined == w.text) {
          // The glyphs are as wide as their columns: narrowed at condensed pitch, not only placed closer.
          const Expected& last = expected[k];
          const double lastCell = last.condensed ? normalCell * 80 / 136 : normalCell;
          const double end = left + (last.column + last.length) * lastCell;
          EXPECT_NEAR(w.xMax, end, lastCell / 4) << "page " << page << ", line " << line + 1 << ": \"" << w.text << "\"";
          for (std::size_t j = i; j <= k; ++j) covered[j] = true;
          placed = true;
          break;
        }
      }
    }
    EXPECT_TRUE(placed) << "page " << page << ", line " << line + 1 << ": \"" << w.text
                        << "\" does not stand where the stream puts it";
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_TRUE(covered[i]) << "page " << page << ", line " << e.line + 1 << ", column " << e.column + 1
                            << (e.condensed ? " (condensed)" : "") << ": \"" << e.text << "\" is not there";
  }
}

// ---------------------------------------------------------------------------------------------------

TEST_F(PopplerTools, PagesAreA4WithSixtyFiveLinesEach) {
  const struct {
    int lines;
    int pages;
  } cases[] = {{1, 1}, {65, 1}, {66, 2}, {195, 3}, {200, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    TestRun run = NumberedLines(c.lines);
    const auto pdf = Render(run.stream, "lines" + std::to_string(c.lines));
    const std::string info = Output("pdfinfo '" + pdf.string() + "'");
    EXPECT_EQ(InfoField(info, "Page size"), "595.276 x 841.89 pts (A4)");
    EXPECT_EQ(InfoField(info, "Pages"), std::to_string(c.pages));
    if (c.lines == 200)
      for (int page = 1; page <= 4; ++page) ExpectPage(pdf, page, run.paper);
  }
}

TEST_F(PopplerTools, JournalPageShowsHeaderAndCondensedTableInTheirColumns) {
  TestRun run = JournalRun();
  const auto pdf = Render(run.stream);
  ExpectPage(pdf, 1, run.paper);
  EXPECT_EQ(InfoField(Output("pdfinfo '" + pdf.string() + "'"), "Pages"), "1");
}

TEST_F(PopplerTools, BarChartShowsArrowsAxisAndShadeBars) {
  TestRun run = BarChartRun();
  const auto pdf = Render(run.stream);
  ExpectPage(pdf, 1, run.paper);
  const std::string text = Output("pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_NE(text.find("\u2191"), std::string::npos);  // byte 24
  EXPECT_NE(text.find("\u2514" + std::string() + "\u2500"), std::string::npos);
  EXPECT_NE(text.find("\u2192 Betrag"), std::string::npos);  // byte 26
  std::string fullBar;
  for (int i = 0; i < 60; ++i) fullBar += "\u2591";  // byte 176
  EXPECT_NE(text.find("\u2502" + fullBar), std::string::npos);
}

TEST_F(PopplerTools, TheFontIsDejaVuSansMonoEmbedded) {
  const auto pdf = Render(JournalRun().stream + BarChartRun().stream);
  const std::string fonts = Output("pdffonts '" + pdf.string() + "'");
  std::istringstream lines(fonts);
  int fontLines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("name") || line.starts_with("----")) continue;
    ++fontLines;
    EXPECT_NE(line.find("DejaVuSansMono "), std::string::npos) << line;
    std::istringstream columns(line.substr(line.find("  ")));
    std::vector<std::string> c;
    for (std::string w; columns >> w;) c.push_back(w);
    ASSERT_GE(c.size(), 5u) << line;
    EXPECT_EQ(c[c.size() - 5], "yes") << "not embedded: " << line;
  }
  EXPECT_GT(fontLines, 0) << fonts;
}

TEST_F(PopplerTools, TheSameStreamGivesTheSameBytes) {
  const std::string stream = JournalRun().stream;
  ::unsetenv("SOURCE_DATE_EPOCH");
  const PdfRendering once = RenderPrintStreamAsPdf(stream, "MONATSJOURNAL");
  ::sleep(1);  // a clock in the file would show now
  const PdfRendering again = RenderPrintStreamAsPdf(stream, "MONATSJOURNAL");
  ASSERT_EQ(once.error, "");
  EXPECT_TRUE(once.pdf == again.pdf) << "two renderings of one stream differ";

  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const auto pdf = scratch.Write("dated.pdf", RenderPrintStreamAsPdf(stream, "MONATSJOURNAL").pdf);
  ::unsetenv("SOURCE_DATE_EPOCH");
  const std::string info = Output("pdfinfo -isodates '" + pdf.string() + "'");
  EXPECT_EQ(InfoField(info, "CreationDate"), "2023-11-14T22:13:20Z");
  EXPECT_EQ(InfoField(info, "Title"), "MONATSJOURNAL");
}

// What the head of the printer does with the control bytes of a stream.
TEST_F(PopplerTools, LineEndsPitchAndFormFeedAsThePrinterTakesThem) {
  const std::string rule(80, '=');
  const std::string x136(136, 'X');
  const struct {
    const char* name;
    std::string stream;
    std::vector<PaperLine> paper;
  } cases[] = {
      {"CR LF", rule + "\r\nAB\r\nCD\r\n", {{1, 0, rule}, {1, 1, "AB"}, {1, 2, "CD"}}},
      {"LF alone also returns the carriage", rule + "\nAB\nCD", {{1, 0, rule}, {1, 1, "AB"}, {1, 2, "CD"}}},
      {"CR alone prints over the same line", rule + "\r\nAB\r   CD", {{1, 0, rule}, {1, 1, "AB CD"}}},
      {"a full line and its line end give no empty line", rule + rule + "\r\nZ", {{1, 0, rule}, {1, 1, rule}, {1, 2, "Z"}}},
      {"136 condensed columns in the width of 80", rule + "\r\n\x0f" + x136 + "\x12\r\nN",
       {{1, 0, rule}, {1, 1, x136, true}, {1, 2, "N"}}},
      {"the 137th condensed column goes on in the next line", rule + "\r\n\x0f" + x136 + "YZ\r\n\x12N",
       {{1, 0, rule}, {1, 1, x136, true}, {1, 2, "YZ", true}, {1, 3, "N"}}},
      // Ten normal columns are as wide as seventeen condensed ones.
      {"pitch changes within a line", rule + "\r\nABCDEFGHI \x0f" + "CD" + Blanks(15) + "\x12" + "EF",
       {{1, 0, rule}, {1, 1, "ABCDEFGHI"}, {1, 1, Blanks(17) + "CD", true}, {1, 1, Blanks(20) + "EF"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPage(Render(c.stream, "case"), 1, c.paper);
  }
  // The stream holds no form feeds, but a raw file from elsewhere may: a new page, as on paper.
  const auto pdf = Render(rule + "\r\nA\x0c" + rule + "\r\nB\r\n", "formfeed");
  EXPECT_EQ(InfoField(Output("pdfinfo '" + pdf.string() + "'"), "Pages"), "2");
  ExpectPage(pdf, 2, {{2, 0, rule}, {2, 1, "B"}});
}

// A form feed anywhere on a page goes on at the top of the next one: its first line stands where the
// first line of every page stands, however far down the page the feed came. A kept print file is put
// on pages the same way.
TEST_F(PopplerTools, AFormFeedInMidPageGoesOnAtTheTopOfTheNextPage) {
  const std::string rule(80, '=');
  for (int linesBefore : {1, 30, 64}) {
    SCOPED_TRACE(std::to_string(linesBefore) + " lines before the form feed");
    std::string stream = rule + "\r\n";
    for (int i = 1; i < linesBefore; ++i) stream += "Z\r\n";
    stream += "\x0c" + rule + "\r\nB\r\n";
    const auto raw = scratch.Write("kept" + std::to_string(linesBefore) + ".txt", stream);
    std::filesystem::path pdf;
    ASSERT_FALSE(WritePdfOfPrintFile(raw, pdf));
    EXPECT_EQ(InfoField(Output("pdfinfo '" + pdf.string() + "'"), "Pages"), "2");
    auto topOf = [&](int page) {
      for (const Word& w : WordsOfPage(pdf, page))
        if (w.text == Utf8FromCp437(rule)) return w.yMin;
      ADD_FAILURE() << "no rule on page " << page;
      return -1.0;
    };
    EXPECT_NEAR(topOf(2), topOf(1), 0.05);
    ExpectPage(pdf, 2, {{2, 0, rule}, {2, 1, "B"}});
  }
}

// A run without a single glyph still gives a page to look at: a PDF without one is no document that
// every reader opens.
TEST_F(PopplerTools, ARunWithoutGlyphsGivesOneEmptyPage) {
  const struct {
    const char* name;
    std::string stream;
  } cases[] = {{"nothing", ""}, {"line ends only", "\r\n\r\n"}, {"blanks and a form feed", "   \r\n\x0c  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InfoField(Output("pdfinfo '" + Render(c.stream, "empty").string() + "'"), "Pages"), "1");
    const auto raw = scratch.Write("empty.txt", c.stream);
    std::filesystem::path pdf;
    ASSERT_FALSE(WritePdfOfPrintFile(raw, pdf));
    EXPECT_EQ(InfoField(Output("pdfinfo '" + pdf.string() + "'"), "Pages"), "1");
  }
}

TEST_F(PopplerTools, PrintFileOfEarlierRunBecomesItsPdf) {
  const TestRun run = JournalRun();
  const auto raw = scratch.Write("2026-03-01_101500_MONATSJOURNAL.txt", run.stream);
  std::filesystem::path pdf;
  ASSERT_FALSE(WritePdfOfPrintFile(raw, pdf));
  EXPECT_EQ(pdf, scratch.Path("2026-03-01_101500_MONATSJOURNAL.pdf"));
  ExpectPage(pdf, 1, run.paper);
  EXPECT_EQ(ReadAll(raw), run.stream);
  // An older PDF of the same name is replaced; no part file stays behind.
  ASSERT_FALSE(WritePdfOfPrintFile(raw, pdf));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("2026-03-01_101500_MONATSJOURNAL.pdf.part")));

  std::filesystem::path other;
  const auto noExtension = scratch.Write("ALTDRUCK", "X\r\n");
  ASSERT_FALSE(WritePdfOfPrintFile(noExtension, other));
  EXPECT_EQ(other, scratch.Path("ALTDRUCK.pdf"));

  FileError missing = WritePdfOfPrintFile(scratch.Path("FEHLT.txt"), other);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing.message.find("FEHLT.txt"), std::string::npos) << missing.message;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("FEHLT.pdf")));
  EXPECT_TRUE(WritePdfOfPrintFile(scratch.Path(""), other)) << "a folder is no print file";
}

// ---------------------------------------------------------------------------------------------------
// The real reports on pages.

// The paper of a stream whose lines all fit their pitch: one line per CR LF, 65 to a page, condensed
// from the line holding byte 15 to the line holding byte 18.
std::vector<PaperLine> PaperOf(const std::string& stream) {
  std::vector<PaperLine> paper;
  bool condensed = false;
  int index = 0;
  for (std::size_t at = 0; at < stream.size(); ++index) {
    std::size_t end = stream.find("\r\n", at);
    if (end == std::string::npos) end = stream.size();
    std::string text;
    for (char ch : stream.substr(at, end - at)) {
      if (ch == '\x0f') condensed = true;
      else if (ch == '\x12') condensed = false;
      else text += ch;
    }
    EXPECT_LE(text.size(), condensed ? 136u : 80u) << "a line the paper breaks: " << text;
    if (text.find_first_not_of(' ') != std::string::npos)
      paper.push_back({index / kPdfLinesPerPage + 1, index % kPdfLinesPerPage, text, condensed});
    at = end + 2;
  }
  return paper;
}

struct ReportPages {
  int pages;
  std::filesystem::path pdf;
};

class RealReports : public PopplerTools {
 protected:
  // Renders the one run the report printed and checks every page against the stream.
  void ExpectPagesOf(const std::string& stream, int pages) {
    const auto pdf = Render(stream, "report");
    const std::string info = Output("pdfinfo '" + pdf.string() + "'");
    EXPECT_EQ(InfoField(info, "Page size"), "595.276 x 841.89 pts (A4)");
    ASSERT_EQ(InfoField(info, "Pages"), std::to_string(pages));
    const std::vector<PaperLine> paper = PaperOf(stream);
    for (int page = 1; page <= pages; ++page) ExpectPage(pdf, page, paper);
    EXPECT_NE(Output("pdffonts '" + pdf.string() + "'").find("DejaVuSansMono "), std::string::npos);
  }
  TestMachine t;
};

std::string CompanyFile() {
  std::string out;
  for (const char* f : {"BÄCKEREI MÜLLER", "INH. JÖRG MÜLLER", "BROT UND BRÖTCHEN", "HAUPTSTRASSE 12", "8000 MÜNCHEN 2",
                        "089 123456", "143/555/12345", "MÜNCHEN-SÜD", "DEROYSTRASSE 20", "8000 MÜNCHEN 2"})
    out += Field(Cp(f), 20);
  return out;
}

// January with 60 bookings: the header, the condensed table over the end of the first page, the
// balance line on the second.
TEST_F(RealReports, TheJournalOfAMonthOnTwoPages) {
  BookingFixture f;
  f.accounts = {{"WARENVERKAUF", "EINNAHME", " 15", " 0", " 2"}, {Cp("BÜROBEDARF"), "AUSGABE", " 7", " 0", " 3"}};
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyFile());
  t.WriteFile("BESTAND.DAT", Field(" 2000", 16));
  std::string bookings = BookingHeaderBytes(" 60");
  for (int i = 1; i <= 60; ++i) {
    FixtureBooking b;
    b.receiptNumber = " " + std::to_string(100 + i);
    b.receiptDate = (i < 10 ? "0" : "") + std::to_string(i % 28 + 1) + "0192";
    const bool income = i % 3 != 0;
    b.accountName = income ? "WARENVERKAUF" : Cp("BÜROBEDARF");
    b.accountType = income ? "EINNAHME" : "AUSGABE";
    b.rateText = income ? " 15" : " 7";
    b.gross = income ? " 115" : " 10.7";
    b.vat = income ? " 15" : " .7";
    b.net = income ? " 100" : " 10";
    b.comment = income ? "TAGESKASSE" : Cp("PAPIER FÜR KASSE");
    b.bookingNumber = " " + std::to_string(i);
    b.rateCode = income ? " 2" : " 3";
    bookings += BookingBytes(b);
  }
  t.WriteFile("BUCHJAN.DAT", bookings);
  t.console.Press({keys::Return, "j"});  // January, then the confirmation box
  EXPECT_EQ(MonthlyJournal(t, JournalMode::WholeMonth), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  ExpectPagesOf(t.printed.runs[0].bytes, 2);
}

TEST_F(RealReports, TheBarChartOnOnePage) {
  BookingFixture().WriteTo(t);
  std::string series;
  for (const char* v : {" 100", " 2400", " 300", " 0", " 1200", " 600", " 700", " 800", " 900", " 1000", " 1100", " 50"})
    series += Field(v, 13);
  t.WriteFile("JEIN92.DAT", series);
  t.console.Press("j");
  EXPECT_EQ(YearChartPrint(t, SeriesKind::Income), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  ExpectPagesOf(t.printed.runs[0].bytes, 1);
}

TEST_F(RealReports, TheVatReturnOnOnePage) {
  BookingFixture f;
  f.closedFlags[0] = " 1";
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyFile());
  std::string fin;
  for (const char* v : {" 30.5", " 300", " 150", " 5", " 48", " 10.5", " 1", " 9.25"}) fin += Field(v, 13);
  t.WriteFile("FIN.DAT", fin);
  t.console.Press({keys::Return, keys::Return, "j"});  // ANMELDUNG MONAT, January, the box
  EXPECT_EQ(VatReturn(t), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  ExpectPagesOf(t.printed.runs[0].bytes, 1);
}

// ---------------------------------------------------------------------------------------------------
// The destinations.

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The words of a page's head or foot, in the order pdftotext reads them.
std::string MarginText(const std::filesystem::path& pdf, int page, bool head) {
  const double top = (841.89 - 65 * 12.0) / 2;
  std::string text;
  for (const Word& w : WordsOfPage(pdf, page)) {
    if (!InPageMargin(w) || (w.yMax <= top + 0.01) != head) continue;
    text += (text.empty() ? "" : " ") + w.text;
  }
  return text;
}

// The journal of a month of 150 bookings through the destination "pdf" as the report prints it: the raw
// file is the stream byte for byte, and each of the three pages names the company, the journal's mode,
// the month, the time of printing and its number; the last page's foot holds the change log's head.
// The head: the report and its period at the left, the company at the right; the foot: the time of
// printing (and the change log's head) at the left, the page at the right.
TEST_F(RealReports, TheJournalsPagesSayWhatTheyAre) {
  BookingFixture f;
  f.accounts = {{"WARENVERKAUF", "EINNAHME", " 15", " 0", " 2"}};
  f.WriteTo(t);
  t.WriteFile("FIRMA.DAT", CompanyFile());
  std::string bookings = BookingHeaderBytes(" 150");
  for (int i = 1; i <= 150; ++i) {
    FixtureBooking b;
    b.receiptNumber = " " + std::to_string(i);
    b.receiptDate = "150192";
    b.accountName = "WARENVERKAUF";
    b.accountType = "EINNAHME";
    b.rateText = " 15";
    b.gross = " 115";
    b.vat = " 15";
    b.net = " 100";
    b.bookingNumber = " " + std::to_string(i);
    b.rateCode = " 2";
    bookings += BookingBytes(b);
  }
  t.WriteFile("BUCHJAN.DAT", bookings);
  t.console.Press({keys::Return, "j"});
  ASSERT_EQ(MonthlyJournal(t, JournalMode::WholeMonth), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 1u);
  const std::string stream = t.printed.runs[0].bytes;

  PdfPrintDestination pdfFiles(t.data.PathOf("DRUCK"));
  Printer onPages(pdfFiles);
  Machine m{t.console, onPages, t.data, t.system, t.settings};
  t.console.Press({keys::Return, "j", "x"});  // January, the box, the key after "Druck in ..."
  ASSERT_EQ(MonthlyJournal(m, JournalMode::WholeMonth), Next::MainMenu);
  const auto files = FilesIn(t.data.PathOf("DRUCK"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadAll(files[1]), stream) << "the raw stream is the same with pages as without";
  ASSERT_EQ(InfoField(Output("pdfinfo '" + files[0].string() + "'"), "Pages"), "3");

  // The file's name carries the time of the run, and the head the same time.
  const std::string name = files[1].filename().string();
  const std::string printed = "Gedruckt am " + name.substr(8, 2) + "." + name.substr(5, 2) + "." + name.substr(0, 4) +
                              " um " + name.substr(11, 2) + ":" + name.substr(13, 2);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string head = MarginText(files[0], page, true);
    EXPECT_NE(head.find("BÄCKEREI MÜLLER INH. JÖRG MÜLLER"), std::string::npos) << head;
    EXPECT_NE(head.find("MONATSJOURNAL MONAT KOMPLETT"), std::string::npos) << head;
    EXPECT_NE(head.find("JANUAR 1992"), std::string::npos) << head;
    const std::string foot = MarginText(files[0], page, false);
    EXPECT_NE(foot.find(printed), std::string::npos) << foot;
    EXPECT_NE(foot.find("Seite " + std::to_string(page) + " von 3"), std::string::npos) << foot;
    const std::string chainHead = Utf8FromCp437(ChangeLogHeadText(ReadChangeLogHead(t.data)));
    EXPECT_EQ(foot.find("PROTOKOLL"), page == 3 ? foot.find(chainHead) : std::string::npos) << foot;
    if (page == 3) {
      EXPECT_NE(foot.find(chainHead), std::string::npos) << foot;
    }
  }
}

// The quarter of a VAT return and the year of the account overview reach the head of their pages.
TEST_F(RealReports, TheVatReturnAndTheAccountOverviewNameTheirPeriod) {
  BookingFixture f;
  f.closedFlags[0] = f.closedFlags[1] = f.closedFlags[2] = " 1";
  f.accounts = {{"WARENVERKAUF", "EINNAHME", " 15", " 0", " 2"}};
  f.WriteTo(t);
  t.console.Press({keys::Down, keys::Return, keys::Return, "j"});  // ANMELDUNG 1/4 JAHR, January, the box
  EXPECT_EQ(VatReturn(t), Next::MainMenu);
  t.console.Press("j");
  EXPECT_EQ(AccountOverview(t), Next::MainMenu);
  ASSERT_EQ(t.printed.runs.size(), 2u);
  EXPECT_EQ(t.printed.runs[0].info.title, "VORSTEUERANMELDUNG 1/4 JAHR");
  EXPECT_EQ(t.printed.runs[0].info.period, "JANUAR BIS MAERZ 1992");
  EXPECT_EQ(t.printed.runs[1].info.title, Cp("KONTENÜBERSICHT"));
  EXPECT_EQ(t.printed.runs[1].info.period, "1992");
  for (const auto& run : t.printed.runs) {
    SCOPED_TRACE(run.reportName);
    const auto pdf = scratch.Write(run.reportName + ".pdf", RenderPrintStreamAsPdf(run.bytes, run.info).pdf);
    const std::string head = MarginText(pdf, 1, true);
    EXPECT_NE(head.find(Utf8FromCp437(run.info.title) + " " + Utf8FromCp437(run.info.period)), std::string::npos)
        << head;
    EXPECT_NE(MarginText(pdf, 1, false).find("Seite 1 von 1"), std::string::npos);
  }
}

TEST(PagePrintSetting, NamesTheDestination) {
  TestMachine t;
  enum Kind { Files, Pipe, Pdf, Lp };
  const struct {
    const char* setting;
    Kind kind;
    const char* printer;
  } cases[] = {
      {"", Files, ""},           {"pdf", Pdf, ""},           {"  PDF ", Pdf, ""},        {"pdfx", Files, ""},
      {"pdf a4", Files, ""},     {"lp", Lp, ""},             {"LP", Lp, ""},             {"lp -d buero", Lp, "buero"},
      {"lp  -d  buero ", Lp, "buero"}, {"lp -dbuero", Lp, "buero"}, {"| lp -o raw", Pipe, ""}, {"lpr", Files, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("drucker = ") + c.setting);
    Settings settings;
    settings.Set("drucker", c.setting);
    auto destination = MakePrintDestination(settings, t.data);
    switch (c.kind) {
      case Files: EXPECT_NE(dynamic_cast<FilePrintDestination*>(destination.get()), nullptr); break;
      case Pipe: EXPECT_NE(dynamic_cast<CommandPrintDestination*>(destination.get()), nullptr); break;
      case Pdf: EXPECT_NE(dynamic_cast<PdfPrintDestination*>(destination.get()), nullptr); break;
      case Lp: {
        auto* cups = dynamic_cast<CupsPrintDestination*>(destination.get());
        ASSERT_NE(cups, nullptr);
        EXPECT_EQ(cups->PrinterName(), c.printer);
        break;
      }
    }
  }
}

TEST_F(PopplerTools, PdfSettingKeepsTheRawFileAndAddsItsPdf) {
  TestMachine t;
  Settings settings;
  settings.Set("drucker", "pdf");
  auto destination = MakePrintDestination(settings, t.data);
  const TestRun run = JournalRun();
  ASSERT_FALSE(destination->Deliver("MONATSJOURNAL", run.stream));
  const auto files = FilesIn(t.data.PathOf("DRUCK"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].extension(), ".pdf");
  EXPECT_EQ(files[1].extension(), ".txt");
  EXPECT_EQ(files[0].stem(), files[1].stem());
  EXPECT_TRUE(files[1].filename().string().ends_with("_MONATSJOURNAL.txt")) << files[1];
  EXPECT_EQ(ReadAll(files[1]), run.stream) << "the raw stream is kept byte for byte";
  ExpectPage(files[0], 1, run.paper);

  // A second run in the same second gets a name of its own for both files.
  Printer printer(*destination);
  printer.PrintText("X", true);
  ASSERT_FALSE(printer.EndRun("MONATSJOURNAL"));
  printer.PrintText("Y", true);
  ASSERT_FALSE(printer.EndRun("MONATSJOURNAL"));
  EXPECT_EQ(FilesIn(t.data.PathOf("DRUCK")).size(), 6u);
}

// A PDF under DRUCK/ whose raw file is gone (moved away, or put on pages from elsewhere) keeps its
// name: a new run of that second and report takes a name of its own, so neither its raw file nor its
// PDF is made beside or over the old PDF.
TEST(PrintRunNames, APdfOfTheSameNameIsLeftAlone) {
  for (const char* setting : {"pdf", ""}) {
    SCOPED_TRACE(std::string("drucker = ") + setting);
    TestMachine t;
    const auto folder = t.data.PathOf("DRUCK");
    std::filesystem::create_directory(folder);
    // The names of this second and the next few: the run takes one of them.
    std::vector<std::string> taken;
    for (std::time_t at = std::time(nullptr), end = at + 5; at < end; ++at) {
      std::tm local{};
      localtime_r(&at, &local);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
      taken.push_back(std::string(stamp) + "_MONATSJOURNAL");
      t.WriteFile("DRUCK/" + taken.back() + ".pdf", "%PDF- an older run");
    }
    Settings settings;
    settings.Set("drucker", setting);
    auto destination = MakePrintDestination(settings, t.data);
    ASSERT_FALSE(destination->Deliver("MONATSJOURNAL", "AB\r\n"));
    for (const std::string& name : taken) {
      EXPECT_EQ(t.ReadFile("DRUCK/" + name + ".pdf"), "%PDF- an older run") << name;
      EXPECT_FALSE(t.Exists("DRUCK/" + name + ".txt")) << name << ": a raw file beside another run's PDF";
    }
    EXPECT_EQ(FilesIn(folder).size(), taken.size() + (std::string(setting) == "pdf" ? 2 : 1));
  }
}

TEST(PdfPrintDestination, AFolderThatCannotBeMadeIsNamed) {
  TestMachine t;
  t.WriteFile("DRUCK", "a file where the folder should be");
  PdfPrintDestination destination(t.data.PathOf("DRUCK"));
  FileError error = destination.Deliver("GRAFIK", "X\r\n");
  ASSERT_TRUE(error);
  EXPECT_TRUE(error.message.starts_with("Druckordner: ")) << error.message;
}

// A stand-in for lp on PATH that keeps what it was given.
class FakeLp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(bin_);
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

  // exitStatus: what the fake lp ends with; a negative one is the signal that ends it.
  void InstallLp(int exitStatus) {
    const auto lp = bin_ / "lp";
    std::ofstream script(lp);
    script << "#!/bin/sh\n"
              "log=" << log_.string() << "\n"
              "printf '%s\\n' \"$@\" > \"$log.args\"\n"
              "for last; do :; done\n"
              "/bin/cp \"$last\" \"$log.pdf\"\n"
              "/bin/ls /proc/$$/fd > \"$log.fds\"\n"
              "out=$(/usr/bin/readlink /proc/$$/fd/1); printf '%s\\n' \"$out\" > \"$log.stdout\"\n"
              "echo 'request id is buero-1 (1 file(s))'\n"
              "echo 'lp: some complaint' >&2\n"
           << (exitStatus < 0 ? "kill -" + std::to_string(-exitStatus) + " $$\n" : "exit " + std::to_string(exitStatus) + "\n");
    script.close();
    ::chmod(lp.c_str(), 0755);
    ::setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void NoLp() { ::setenv("PATH", bin_.string().c_str(), 1); }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> args;
    std::istringstream in(ReadAll(log_.string() + ".args"));
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  FileError Print(const std::string& setting, const std::string& stream = "AB\r\n") {
    Settings settings;
    settings.Set("drucker", setting);
    auto destination = MakePrintDestination(settings, t.data);
    Printer printer(*destination);
    printer.PrintText(stream);
    return printer.EndRun("MONATSJOURNAL");
  }

  // Both files of the run are under DRUCK/, whatever lp did.
  std::filesystem::path PdfOfTheRun() {
    const auto files = FilesIn(t.data.PathOf("DRUCK"));
    EXPECT_EQ(files.size(), 2u);
    if (files.size() != 2) return {};
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(files[1].extension(), ".txt");
    EXPECT_EQ(ReadAll(files[1]), "AB\r\n");
    EXPECT_TRUE(ReadAll(files[0]).starts_with("%PDF-"));
    return files[0];
  }

  TestMachine t;
  Scratch scratch;
  std::filesystem::path bin_ = scratch.Path("bin");
  std::filesystem::path log_ = scratch.Path("lp");
  std::string savedPath_;
};

TEST_F(FakeLp, ReceivesThePdfWithPrinterMediaAndTitle) {
  InstallLp(0);
  // A descriptor the program holds open (as the lock of the data directory) is no business of lp's.
  const int opened = ::open("/dev/null", O_RDONLY);
  const int held = ::fcntl(opened, F_DUPFD, 20);
  ::close(opened);
  ASSERT_GE(held, 20);
  ASSERT_FALSE(Print("lp -d buero"));
  const auto pdf = PdfOfTheRun();
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-d", "buero", "-t", "MONATSJOURNAL", "-o", "media=A4", pdf.string()}));
  EXPECT_EQ(ReadAll(log_.string() + ".pdf"), ReadAll(pdf));
  EXPECT_EQ(ReadAll(log_.string() + ".stdout"), "/dev/null\n") << "lp's output would land on the screen";
  std::istringstream fds(ReadAll(log_.string() + ".fds"));
  for (std::string fd; fds >> fd;) EXPECT_NE(fd, std::to_string(held)) << "lp inherited a descriptor";
  ::close(held);
}

TEST_F(FakeLp, DefaultPrinterAndAPrinterNameThatIsNoShellText) {
  InstallLp(0);
  ASSERT_FALSE(Print("lp"));
  EXPECT_EQ(Arguments().front(), "-t");
  std::filesystem::remove_all(t.data.PathOf("DRUCK"));

  const std::string sneaky = "x;touch${IFS}" + (t.Dir() / "OWNED").string();
  ASSERT_FALSE(Print("lp -d " + sneaky));
  EXPECT_EQ(Arguments()[1], sneaky);
  EXPECT_FALSE(t.Exists("OWNED"));
}

TEST_F(FakeLp, AfterEachRunOneLineSaysWhereItWentAndWaitsForAKey) {
  InstallLp(0);
  const struct {
    const char* setting;
    const char* line;  // "FILE" stands for the file of the run the destination names
    const char* extension;
  } cases[] = {
      {"", "Druck in FILE", ".txt"},
      {"pdf", "Druck in FILE", ".pdf"},
      {"lp -d buero", "an Drucker buero gesendet", ""},
      {"lp", "an den Standarddrucker gesendet", ""},
      {"| cat > /dev/null", "an Druckbefehl cat > /dev/null gegeben", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("drucker = ") + c.setting);
    std::filesystem::remove_all(t.data.PathOf("DRUCK"));
    Settings settings;
    settings.Set("drucker", c.setting);
    auto destination = MakePrintDestination(settings, t.data);
    Printer printer(*destination);
    Machine m{t.console, printer, t.data, t.system, settings};
    printer.PrintText("AB", true);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EndPrintRun(m, "MONATSJOURNAL"); }));
    std::string line = c.line;
    if (const auto at = line.find("FILE"); at != std::string::npos) {
      std::string file;
      for (const auto& f : FilesIn(t.data.PathOf("DRUCK")))
        if (f.extension() == c.extension) file = "DRUCK/" + f.filename().string();
      ASSERT_FALSE(file.empty());
      line.replace(at, 4, file);
    }
    EXPECT_EQ(t.console.Line(11, 12, static_cast<int>(line.size()) + 1), line + " ");
    EXPECT_EQ(t.console.Line(12, 12, 23), "Bitte Taste drücken ...");
    t.console.Press("x");
    EXPECT_EQ(EndPrintRun(m, "MONATSJOURNAL"), Next::MainMenu);  // an empty run: nothing to say
    EXPECT_EQ(t.console.PendingKeys(), 1u);
    WaitForKey(t.console);
  }
}

TEST_F(FakeLp, FailuresSayWhatHappenedAndWhereThePrintIs) {
  constexpr int kNoLp = -1000;
  const struct {
    const char* name;
    int lpExit;  // kNoLp: no lp on PATH; below 0 the signal that ends it
    const char* setting;
    const char* firstRow;
  } cases[] = {
      {"lp missing", kNoLp, "lp -d buero", "Drucker nicht erreichbar: lp fehlt (Paket cups-client)"},
      {"no default printer", 1, "lp", "Kein Standarddrucker? drucker = lp -d NAME setzen"},
      {"lp fails for a named printer", 3, "lp -d buero", "Drucker buero nicht erreichbar (lp-Fehler 3)"},
      {"lp ended by a signal", -SIGKILL, "lp -d buero", "Drucker nicht erreichbar: lp abgebrochen"},
      {"options lp is not meant to get here", 0, "lp -o raw", "talkas.conf: drucker = lp oder lp -d DRUCKER setzen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(t.data.PathOf("DRUCK"));
    std::filesystem::remove(log_.string() + ".args");
    if (c.lpExit == kNoLp) NoLp();
    else InstallLp(c.lpExit);
    FileError error = Print(c.setting);
    ASSERT_TRUE(error);
    const auto pdf = PdfOfTheRun();
    std::string firstRow = c.firstRow;
    firstRow.resize(kPrintMessageRow, ' ');
    EXPECT_EQ(error.message.substr(0, kPrintMessageRow), firstRow);
    EXPECT_EQ(error.message.substr(kPrintMessageRow), "Druck in DRUCK/" + pdf.filename().string());
    if (std::string(c.setting) == "lp -o raw") {
      EXPECT_FALSE(std::filesystem::exists(log_.string() + ".args")) << "lp was run with a setting it refuses";
    }
  }
}

}  // namespace
}  // namespace talkas::test

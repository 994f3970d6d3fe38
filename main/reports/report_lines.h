// The pieces every printed report is made of: rules, texts placed from a column, record fields as the
// printer gets them, and a printer front that ends each line with CR LF. The reports are short code
// over these, so the column arithmetic lives here once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "datafiles/text_files.h"
#include "screen/number_template.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/text.h"

namespace talkas::report {

// The printer line at normal pitch.
inline constexpr int kLineWidth = 80;

using talkas::Repeat;
inline std::string Blanks(int count) { return Repeat(' ', count); }
// The "=" rule that fills the printer line.
inline std::string Rule() { return Repeat('=', kLineWidth); }
// The text placed from column n (counted from 1): n - 1 blanks in front.
std::string FromColumn(int column, std::string_view text);
// A text field of a record as the printer gets it, cut or blank-filled to width: a record never written
// holds zero bytes, which would reach the printer as control codes, so they print as blanks.
std::string Printed(std::string_view field, int width);
// The same appended to `out`, for lines built in a string kept from line to line.
void AppendPrinted(std::string& out, std::string_view field, int width);
// A template line (number templates of the screen kit) placed from a column.
std::string TemplateFrom(int column, std::string_view templ, std::initializer_list<TemplateValue> values);

// Company fields joined without a separator, each 20 characters as stored.
std::string CompanyFields(const CompanyRecord& company, std::initializer_list<CompanyRecord::Field> fields);

// Writes whole lines: every line, the full 80-character rules included, ends with CR LF. In a file or a
// pipe no printer wraps at column 80, and a printer that does wrap by itself is not the one in use.
class Lines {
 public:
  explicit Lines(Printer& printer) : printer_(printer) {}
  void Line(std::string_view text = {}) { printer_.PrintText(text, true); }
  void Empty(int count = 1) {
    for (int i = 0; i < count; ++i) Line();
  }
  Printer& printer() { return printer_; }

 private:
  Printer& printer_;
};

}  // namespace talkas::report

/*
 * Builds the pieces of report lines as strings, texts behind leading blanks and record fields at a
 * fixed width, and leaves the printing to the callers.
 */
#include "main/reports/report_lines.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "screen/number_template.h"

namespace talkas::report {

std::string FromColumn(int column, std::string_view text) {
  std::string line = Blanks(column - 1);
  line += text;
  return line;
}

std::string Printed(std::string_view field, int width) { return FitText(field, width); }

void AppendPrinted(std::string& out, std::string_view field, int width) {
  // A negative width counts as 0 and appends nothing; the cast alone would turn it into a huge
  // number.
  const std::size_t room = static_cast<std::size_t>(width > 0 ? width : 0);
  const std::size_t shown = std::min(field.size(), room);
  const std::size_t at = out.size();
  out.append(field.substr(0, shown));
  // Starts at the appended part, so what out held before stays as it was.
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\0', ' ');
  out.append(room - shown, ' ');
}

std::string TemplateFrom(int column, std::string_view templ, std::initializer_list<TemplateValue> values) {
  return FromColumn(column, FormatTemplate(templ, values));
}

std::string CompanyFields(const CompanyRecord& company, std::initializer_list<CompanyRecord::Field> fields) {
  std::string out;
  for (CompanyRecord::Field f : fields) out += Printed(company[f], 20);
  return out;
}

}  // namespace talkas::report

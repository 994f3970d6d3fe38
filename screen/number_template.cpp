#include "screen/number_template.h"

#include <cstdio>

namespace kasse {

// Provisional: replaced by the full template formatter.
std::string FormatTemplate(std::string_view templ, std::initializer_list<float> values) {
  std::string out(templ);
  for (float v : values) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    out += buf;
  }
  return out;
}

}  // namespace kasse

#include "datafiles/number_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kasse {

// Provisional: replaced by the exact number text.
std::string FormatNumberText(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string s = buf;
  if (value >= 0) s = " " + s;
  return s;
}

float ParseNumberText(std::string_view text) {
  std::string s(text);
  return std::strtof(s.c_str(), nullptr);
}

}  // namespace kasse

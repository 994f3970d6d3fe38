// Number text in the files: whatever a file holds parses without harm, every value parsed comes back
// through FormatNumberText as exactly itself, and a text the program writes reads back unchanged (a
// value beyond what a text reads as, far beyond every field, reads back as the largest of its sign).
#include <cstdint>
#include <cstring>
#include <string>

#include "datafiles/number_text.h"
#include "fuzz_check.h"

namespace {

using talkas::FormatNumberText;
using talkas::Money;
using talkas::ParseNumberText;
using talkas::fuzz::Check;

void RoundTrip(Money value, const std::string& source) {
  const std::string text = FormatNumberText(value);
  Check(!text.empty() && (text[0] == ' ' || text[0] == '-'), "no sign place in \"" + text + "\" from " + source);
  Check(text.find_first_of("eE") == std::string::npos, "an exponent in \"" + text + "\" from " + source);
  const Money largest = ParseNumberText("1E+99");
  const Money expected = value > largest ? largest : value < -largest ? -largest : value;
  Check(ParseNumberText(text) == expected, "\"" + text + "\" does not read back as the value it came from, " + source);
  if (expected == value)
    Check(FormatNumberText(ParseNumberText(text)) == text, "\"" + text + "\" formats anew when read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  RoundTrip(ParseNumberText(text), "the text \"" + text + "\"");
  if (size >= 8) {
    std::int64_t pfennig;
    std::memcpy(&pfennig, data, sizeof pfennig);
    if (pfennig == INT64_MIN) pfennig = -INT64_MAX;  // beyond the money type's range
    RoundTrip(Money::Pfennig(pfennig), "the value of " + std::to_string(pfennig) + " Pfennig");
  }
  return 0;
}

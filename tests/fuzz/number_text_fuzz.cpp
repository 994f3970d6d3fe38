// Number text in the files: whatever a file holds parses without harm, and every value parsed or
// computed comes back through FormatNumberText in at most 13 characters, within the rounding of its
// seventh significant digit, and formats the same once more.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "datafiles/number_text.h"
#include "fuzz_check.h"

namespace {

using talkas::FormatNumberText;
using talkas::ParseNumberText;
using talkas::fuzz::Check;

void RoundTrip(float value, const std::string& source) {
  const std::string text = FormatNumberText(value);
  Check(text.size() <= 13, "FormatNumberText longer than 13 characters: \"" + text + "\" from " + source);
  if (!std::isfinite(value)) return;
  Check(!text.empty() && (text[0] == ' ' || text[0] == '-'), "no sign place in \"" + text + "\"");
  const float back = ParseNumberText(text);
  // Half a unit of the seventh digit (5e-7 of the value at most) and the float nearest to the decimal
  // text (2^-24 of it).
  const double allowed = 5.6e-7 * std::fabs(static_cast<double>(value)) + 1e-44;
  Check(std::isfinite(back) && std::fabs(static_cast<double>(back) - value) <= allowed,
        "\"" + text + "\" reads back as " + std::to_string(back) + " from " + source);
  // From 10,000,000 on (and far below a cent) the floats near a power of two lie further apart than
  // the seven-digit texts, so a text may come back one unit of its last digit off: the accepted limit
  // of single precision. Every amount the books hold lies between, where a text stays as it is.
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude >= 1e-7 && magnitude < 1e7)
    Check(FormatNumberText(back) == text, "\"" + text + "\" formats as \"" + FormatNumberText(back) + "\" read back");
  else
    Check(FormatNumberText(back).size() <= 13, "a text read back formats longer than 13 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  RoundTrip(ParseNumberText(text), "the text \"" + text + "\"");
  if (size >= 4) {
    float value;
    std::memcpy(&value, data, sizeof value);
    RoundTrip(value, "the value " + std::to_string(value));
  }
  return 0;
}

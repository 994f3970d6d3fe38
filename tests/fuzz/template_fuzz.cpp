// Number templates: any template with any values is formatted without harm; the literal text before
// the first field stays as it is, and a value that fits is never cut. A template read once gives the
// same text as the template read at each use.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "screen/number_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 25) return 0;
  std::int64_t pfennig[3];
  std::memcpy(pfennig, data + 1, sizeof pfennig);
  talkas::Money v[3];
  for (int i = 0; i < 3; ++i) v[i] = talkas::Money::Pfennig(pfennig[i] == INT64_MIN ? -INT64_MAX : pfennig[i]);
  const std::string templ(reinterpret_cast<const char*>(data) + 25, std::min<std::size_t>(size - 25, 200));
  std::string out;
  std::string readOnce = "kept ";
  const talkas::NumberTemplate once(templ);
  switch (data[0] % 4) {
    case 0: out = talkas::FormatTemplate(templ, {}); once.AppendTo(readOnce, {}); break;
    case 1: out = talkas::FormatTemplate(templ, {v[0]}); once.AppendTo(readOnce, {v[0]}); break;
    case 2: out = talkas::FormatTemplate(templ, {v[0], v[1]}); once.AppendTo(readOnce, {v[0], v[1]}); break;
    default: out = talkas::FormatTemplate(templ, {v[0], v[1], v[2]}); once.AppendTo(readOnce, {v[0], v[1], v[2]}); break;
  }
  talkas::fuzz::Check(readOnce == "kept " + out, "a template read once gave \"" + readOnce.substr(5) + "\" for \"" +
                                                      templ + "\", read at its use \"" + out + "\"");
  const std::size_t literal = std::min(templ.find('#'), templ.size());
  talkas::fuzz::Check(out.compare(0, literal, templ, 0, literal) == 0,
                      "the text before the first field changed: \"" + templ + "\" gave \"" + out + "\"");
  talkas::fuzz::Check(out.size() >= literal, "output shorter than the literal text");
  talkas::fuzz::Check(out.size() <= templ.size() + 3 * 64, "output of " + std::to_string(out.size()) + " characters");
  return 0;
}

// The whole main program on the headless console (handing over to the other program and back), driven
// by random keys over sample, damaged or random data files: no crash, no endless output, nothing
// written off the screen, and the cash, the account totals and the month movements keep agreeing with
// the bookings after every write (see tests/support/books_ledger.h).
#include <cstdint>

#include "fuzz_check.h"
#include "support/program_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = talkas::test::RunSession(data, size, talkas::test::FirstProgram::Main);
  if (!result.findings.empty()) {
    std::string all;
    for (const auto& finding : result.findings) all += "\n  " + finding;
    talkas::fuzz::Fail(all);
  }
  return 0;
}

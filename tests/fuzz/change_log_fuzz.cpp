// The change log's check over arbitrary bytes (entries cut, lengths that lie, blocks that end early,
// the text form and the compact one mixed): it never fails, and a log it reads as whole, its entries
// encoded again one after the other, reads back whole with the same writes.
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/change_log.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talkas;
  const ChangeLogCheck check = CheckChangeLogBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::Check(check.count == check.entries.size(), "the count is not the number of entries");
  fuzz::Check(check.whole == check.marks.empty(), "a whole log with a marked entry, or a broken one without");
  if (!check.whole) return 0;
  // A large baseline file's bytes are not in the log: what its later writes left unchanged reads back
  // as zero bytes, and a second encoding leaves out what the first kept, so it is not compared.
  for (const ChangeLogEntry& entry : check.entries)
    for (const ChangeLogWrite& w : entry.writes)
      if (!w.sha256.empty()) return 0;
  std::string again, previous(kChainStart);
  for (ChangeLogEntry entry : check.entries) {
    entry.previous = previous;
    again += EncodeChangeLogEntry(entry);
    previous = entry.seal;
  }
  const ChangeLogCheck reread = CheckChangeLogBytes(again);
  fuzz::Check(reread.whole, "the entries encoded again do not read back whole: " + reread.reason);
  fuzz::Check(reread.entries.size() == check.entries.size(), "the entries encoded again are not as many");
  for (std::size_t i = 0; i < check.entries.size() && i < reread.entries.size(); ++i)
    fuzz::Check(reread.entries[i].writes == check.entries[i].writes, "entry " + std::to_string(i + 1) + " reads back other writes");
  return 0;
}

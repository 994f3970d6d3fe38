// The change log PROTOKOLL.LOG in the data directory: one entry per applied write batch, appended as
// one of that batch's own operations, so that an entry exists exactly when its action was applied (a
// batch that is put back takes its entry with it, one that the next start completes writes it once,
// at the offset the intent file names).
//
// An entry is text (lines ending in LF, bytes in code page 437 like the data files) that any tool can
// read: its number, the local date and time, the action, the seal of the entry before it, one line per
// operation of the batch with the file, the offset and the bytes before and after in hexadecimal, and
// its own seal, the SHA-256 of everything of the entry above that line. A removed, changed or
// reordered entry breaks the chain of seals; an entry cut off the end leaves the log behind the data
// files, whose bytes the log's last writes must still be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/journal.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kChangeLogFileName = "PROTOKOLL.LOG";

// What one operation of a batch did to its file.
//   Write:  the bytes at offset before (shorter where the write runs past the end of the file: empty
//           for an append) and after.
//   Cut:    offset is the length left; before holds the bytes cut off.
//   Remove: before holds every byte the file had.
struct ChangeLogWrite {
  OperationKind kind = OperationKind::Write;
  std::string file;
  std::int64_t offset = 0;
  std::string before;
  std::string after;
  bool operator==(const ChangeLogWrite&) const = default;
};

struct ChangeLogEntry {
  int number = 0;
  std::string date;    // YYYY-MM-DD, local
  std::string time;    // HH:MM:SS, local
  std::string action;  // the action's name, as the report prints it
  std::string previous;  // seal of the entry before (kChainStart for the first)
  std::vector<ChangeLogWrite> writes;
  std::string seal;  // SHA-256 of the entry up to its seal line, hexadecimal
};

// The seal the first entry of a log refers to.
inline constexpr std::string_view kChainStart = "0000000000000000000000000000000000000000000000000000000000000000";

// The operations of an intent file, each with what its file held just before it.
std::vector<ChangeLogWrite> ChangeLogWritesOf(const Journal& journal);

// The bytes of the entry; its seal is set.
std::string EncodeChangeLogEntry(ChangeLogEntry& entry);

// What the next entry continues from, read from the last bytes of the log (kChangeLogTailBytes of them
// or the whole of a shorter log). A log whose end is no seal line (damaged) gives number 0 and an
// empty seal: the next entry then cannot fit the chain, so the damage stays visible.
struct ChangeLogTail {
  int lastNumber = 0;
  std::string lastSeal;
};
inline constexpr std::size_t kChangeLogTailBytes = 81;
ChangeLogTail ReadChangeLogTail(std::string_view lastBytes, bool empty);

// The whole log read and checked.
struct ChangeLogCheck {
  std::vector<ChangeLogEntry> entries;  // the whole entries before the first break
  bool whole = true;
  int firstBroken = 0;  // number of the first broken entry
  std::string reason;   // why, in CP437
};
ChangeLogCheck CheckChangeLogBytes(std::string_view bytes);
// The log of the data directory, and the data files against its last writes: a data file whose bytes
// are not what the log's last write there left means a missing entry or a change outside the program.
ChangeLogCheck CheckChangeLog(const DataDirectory& dir);

}  // namespace talkas

// The change log PROTOKOLL.LOG in the data directory: one entry per applied write batch, appended as
// one of that batch's own operations, so that an entry exists exactly when its action was applied (a
// batch that is put back takes its entry with it, one that the next start completes writes it once,
// at the offset the intent file names).
//
// An entry is text (lines ending in LF, bytes in code page 437 like the data files) around a compact
// part: its number, the local date and time, the action and the seal of the entry before it as lines
// any tool can read, then the operations of the batch in blocks "DATEN <length>" followed by that many
// bytes in binary and an LF, and its own seal, the SHA-256 of everything of the entry above that line.
// A write keeps only the byte ranges that changed, before and after (an append holds its new bytes,
// a cut the bytes it cut off); the bytes that stayed are the ones the entries before it left, so the
// replay of the log from its start gives every write whole again. A baseline keeps a small file's
// bytes and a large one's length and SHA-256, which the check proves against the file itself. Entries
// written with one text line per operation (bytes in hexadecimal) are read as well. A removed,
// changed or reordered entry breaks the chain of seals; an entry cut off the end leaves the log behind
// the data files, whose bytes the log's last writes must still be.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/intent_file.h"
#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kChangeLogFileName = "PROTOKOLL.LOG";

// What one operation of a batch did to its file.
//   Write:  the bytes at offset before (shorter where the write runs past the end of the file: empty
//           for an append) and after.
//   Cut:    offset is the length left; before holds the bytes cut off.
//   Remove: before holds every byte the file had; or, for a file whose bytes are kept elsewhere (the
//           year archive), beforeHash is their SHA-256 (hexadecimal), offset their length, and keptIn
//           the archive folder ("" for none).
// A baseline's large file is a write at offset 0 with no bytes: its length and SHA-256 (hexadecimal)
// stand for them. Where an earlier entry's bytes are not in the log (a large file of a baseline), a
// write read back holds zero bytes in the places it left unchanged.
struct ChangeLogWrite {
  OperationKind kind = OperationKind::Write;
  std::string file;
  std::int64_t offset = 0;
  std::string before;
  std::string after;
  std::int64_t length = 0;
  std::string sha256 = {};
  std::string beforeHash{};
  std::string keptIn{};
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
  // Set by the check, not stored: why the entry is broken or cannot be proven (CP437); empty when sound.
  std::string problem;
};

// The seal the first entry of a log refers to.
inline constexpr std::string_view kChainStart = "0000000000000000000000000000000000000000000000000000000000000000";

// The operations of an intent file, each with what its file held just before it.
std::vector<ChangeLogWrite> ChangeLogWritesOf(const IntentFile& intent);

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

// The action of a log's first entry when it begins over books that were already there (books from
// elsewhere, or a log that was deleted): the entry holds every data file as its after-image, the
// files above kBaselineBytesUpTo by their length and SHA-256.
inline constexpr std::string_view kBaselineAction = "AUSGANGSSTAND";
inline constexpr std::size_t kBaselineBytesUpTo = 64 * 1024;

// The data files of a data directory: the regular files named *.DAT, sorted by name.
std::vector<std::string> DataFileNames(const DataDirectory& dir);
// Record length of a data file by its name; 0 for a file of no known layout.
int RecordLengthOfDataFile(std::string_view file);

// The whole log read and checked: the chain of seals, and the replay of every entry's after-images from
// an empty directory on, whose result must be every data file's bytes. The log is read as a stream:
// memory holds one entry and what the replay knows of the data files, however long the log is.
struct ChangeLogCheck {
  // Every entry in the order of the log, each with its problem, where the check keeps them (not in a
  // streamed check); bytes that are no readable entry stand as an entry without action.
  std::vector<ChangeLogEntry> entries;
  std::size_t count = 0;  // entries read, sound or not
  // The position (from 1) and problem of every marked entry.
  std::vector<std::pair<std::size_t, std::string>> marks;
  bool whole = true;
  int firstBroken = 0;  // position (from 1) of the first broken entry; one past the last for a gap after it
  std::string reason;   // why, in CP437
  // The data files and records that differ from the log's last state, each named, in CP437.
  std::vector<std::string> differences;
  // The chain begins with a baseline: its date and time (YYYY-MM-DD, HH:MM:SS).
  bool baseline = false;
  std::string baselineDate, baselineTime;
  std::size_t SoundEntries() const;
};
// "Die Kette beginnt mit einem Ausgangsstand vom 22.12.2026 09:15:00." for a log that begins with one.
std::string BaselineText(const ChangeLogCheck& check);
// A log's bytes alone: the chain, and the replay of the entries against each other (no data files).
ChangeLogCheck CheckChangeLogBytes(std::string_view bytes);
// The log of the data directory checked against the data files. A missing log beside data files is a
// failure; a missing log in a directory without data files is an empty, whole one. The first form
// keeps the entries; the second hands each one, its writes whole and its problem set, to visit (which
// may be empty) as it is read, and keeps none.
ChangeLogCheck CheckChangeLog(const DataDirectory& dir);
using ChangeLogVisitor = std::function<void(const ChangeLogEntry&)>;
ChangeLogCheck CheckChangeLog(const DataDirectory& dir, const ChangeLogVisitor& visit);

// The chain's head, the last entry's number and seal as the log ends; number 0 for no log or a log whose
// end is no seal line.
struct ChangeLogHead {
  int number = 0;
  std::string seal;
  bool damaged = false;  // the log ends in no seal line
};
ChangeLogHead ReadChangeLogHead(const DataDirectory& dir);
// "PROTOKOLL: 12 EINTRÄGE, KOPF 3fa9c2d1e0b4a7f6" in CP437 (the first 16 digits of the seal);
// "PROTOKOLL: KEIN EINTRAG" without a log, "PROTOKOLL: ENDE BESCHÄDIGT" for a log without a seal at its end.
std::string ChangeLogHeadText(const ChangeLogHead& head);

}  // namespace talkas

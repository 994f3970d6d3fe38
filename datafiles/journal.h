// The intent file of a write batch (talkas.journal in the data directory): every operation of the
// batch, and what the files held where the batch changes them, sealed by a length and a checksum.
// It is on the disk before the first data file is touched and goes when the last one is, so a start
// that finds a whole one can finish the batch, and one that finds a torn one knows that no data file
// was touched yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkas {

inline constexpr std::string_view kJournalFileName = "talkas.journal";

enum class OperationKind : std::uint8_t { Write = 1, Cut = 2, Remove = 3 };

struct BatchOperation {
  OperationKind kind = OperationKind::Write;
  std::string file;
  std::int64_t offset = 0;  // where a write starts, or the length a cut leaves
  std::string bytes;        // what a write writes
  bool operator==(const BatchOperation&) const = default;
};

// What one file held before the batch, wherever one of its operations can change it: the batch can
// be undone from this alone, without a copy of the whole file.
struct FileBefore {
  std::string file;
  bool existed = false;
  std::int64_t size = 0;
  struct Region {
    std::int64_t offset = 0;
    std::string bytes;
    bool operator==(const Region&) const = default;
  };
  std::vector<Region> regions;
  bool operator==(const FileBefore&) const = default;
};

struct Journal {
  // In the order the files are worked on; the operations grouped by file in that order, each file's
  // in the order the batch was given them.
  std::vector<FileBefore> files;
  std::vector<BatchOperation> operations;
  bool operator==(const Journal&) const = default;
};

std::string EncodeJournal(const Journal& journal);
// nullopt for anything but a whole journal as EncodeJournal wrote it: a torn or foreign file, or one
// that names a file outside the data directory.
std::optional<Journal> DecodeJournal(std::string_view bytes);

// The parts of [0, size) that the operations on this file can change, merged and in order.
std::vector<std::pair<std::int64_t, std::int64_t>> RegionsChanged(const std::vector<BatchOperation>& operations,
                                                                  std::string_view file, std::int64_t size);

}  // namespace talkas

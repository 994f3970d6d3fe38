// The intent file of a write batch (talkas.journal in the data directory): the books it belongs to,
// the action, every operation of the batch, and what the files held where the batch changes them with
// the hashes of those bytes before and after, sealed by a length and a checksum. It is on the disk
// before the first data file is touched and goes when the last one is, so a start that finds a whole
// one can finish the batch, and one that finds a torn one knows that no data file was touched yet.
//
// A file that the batch removes as its first operation on it is not copied into the intent file: it is
// moved into the holding folder (kHoldingFolderName) and deleted once the batch is through; the intent
// file names it with its length and hash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkas {

inline constexpr std::string_view kIntentFileName = "talkas.journal";
// Inside the data directory: the files a batch removes wait here until it is through.
inline constexpr std::string_view kHoldingFolderName = "talkas.entfernt";
// The identity of the books, beside the data files (not *.DAT, so no data file).
inline constexpr std::string_view kBooksIdentityFileName = "talkas.kennung";

// The largest intent file a batch can write: the first batch over books without a change log carries
// every data file in hexadecimal (12 booking files of 99,999 bookings are 155 MB, 310 MB as text),
// beside the batch's own regions. A file that states more is refused unread.
inline constexpr std::uint64_t kLargestIntentFile = 512ull << 20;
// The head of an intent file: its marker and the length of its body.
inline constexpr std::size_t kIntentFileHeadBytes = 24;
// The whole size the head states (head, body and checksum); nullopt for no head of an intent file.
std::optional<std::uint64_t> IntentFileSizeStated(std::string_view head);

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
    // SHA-256 (raw) of the region's bytes before the batch and after it (shorter where the batch
    // leaves the file shorter): a start proves with them that the files are those of this batch.
    std::string oldHash{}, newHash{};
    bool operator==(const Region&) const = default;
  };
  std::vector<Region> regions;
  // The file's first operation removes it: it is moved aside into the holding folder, not copied.
  // hash is the SHA-256 (raw) of its size bytes; keptIn the archive folder that holds a copy ("" for none).
  bool heldAside = false;
  std::string hash{};
  std::string keptIn{};
  bool operator==(const FileBefore&) const = default;
};

// The books an intent file belongs to: the identity kept in kBooksIdentityFileName, and the data
// directory's device and inode (a copy of the folder elsewhere is other books).
struct BooksIdentity {
  std::string id;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const BooksIdentity&) const = default;
};

struct IntentFile {
  BooksIdentity books;
  std::string action;  // the action's name (CP437), as the change log has it
  int subject = 0;     // the booking number of a booking or a change; 0 for none

  // In the order the files are worked on; the operations grouped by file in that order, each file's
  // in the order the batch was given them.
  std::vector<FileBefore> files;
  std::vector<BatchOperation> operations;
  bool operator==(const IntentFile&) const = default;
};

std::string EncodeIntentFile(const IntentFile& intent);
// nullopt for anything but a whole intent file as EncodeIntentFile wrote it: a torn or foreign file, one
// that names a file outside the data directory, or one with an operation on a file it holds no
// before-image of. sealed tells a torn file (false: it was never written whole) from a whole one
// that is not of this program's form (true).
std::optional<IntentFile> DecodeIntentFile(std::string_view bytes, bool* sealed = nullptr);

// The bytes the batch leaves in a region of a file of size bytes before it ([offset, offset + bytes
// of the region), shorter where the file will end earlier).
std::string RegionAfter(const std::vector<BatchOperation>& operations, std::string_view file, std::int64_t size,
                        const FileBefore::Region& region);

// The parts of [0, size) that the operations on this file can change, merged and in order.
std::vector<std::pair<std::int64_t, std::int64_t>> RegionsChanged(const std::vector<BatchOperation>& operations,
                                                                  std::string_view file, std::int64_t size);

}  // namespace talkas

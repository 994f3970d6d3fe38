// SHA-256 of bytes and of whole files, read in pieces: what the intent file and the change log record
// of a file whose bytes they do not keep, and what proves a region or a file unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace talkas {

inline constexpr std::size_t kHashBytes = 32;

// A hash fed piece by piece; Finish gives the 32 raw bytes.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Add(std::string_view bytes);
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The 32 raw bytes of the hash.
std::string Sha256Of(std::string_view bytes);
// Lower-case hexadecimal, 64 digits.
std::string HashHex(std::string_view raw);

// Length and hash of a whole file of the directory, read a megabyte at a time. A missing file is an
// error here: only files that are there are hashed.
struct FileHash {
  std::int64_t size = 0;
  std::string hash;  // raw, kHashBytes
  bool operator==(const FileHash&) const = default;
};
FileError HashFile(const DataDirectory& dir, std::string_view file, FileHash& result);

}  // namespace talkas

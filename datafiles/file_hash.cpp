/*
 * Computes SHA-256 with Nettle, for bytes in memory and for whole files. Bytes go in through Add
 * in as many pieces as the caller likes and Finish takes the digest out; HashFile runs a file
 * through one such object, so only one piece of it is held at a time.
 */
#include "datafiles/file_hash.h"

#include <nettle/sha2.h>

#include <optional>

namespace talkas {

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }
Sha256::~Sha256() = default;

void Sha256::Add(std::string_view bytes) {
  sha256_update(&state_->context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::Finish() {
  std::string digest(kHashBytes, '\0');
  // Nettle resets the context here, so an Add after Finish starts a new hash.
  sha256_digest(&state_->context, kHashBytes, reinterpret_cast<std::uint8_t*>(digest.data()));
  return digest;
}

std::string Sha256Of(std::string_view bytes) {
  Sha256 hash;
  hash.Add(bytes);
  return hash.Finish();
}

std::string HashHex(std::string_view raw) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(raw.size() * 2);
  // Unsigned, so the shift gives an index from 0 to 15 for bytes above 127 too.
  for (unsigned char ch : raw) {
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  return hex;
}

FileError HashFile(const DataDirectory& dir, std::string_view file, FileHash& result) {
  std::optional<RecordFile> handle;
  if (FileError error = RecordFile::OpenExisting(dir, file, handle)) return error;
  if (!handle) return {std::string(file) + ": fehlt"};
  constexpr std::int64_t kPiece = 1 << 20;
  Sha256 hash;
  std::string piece;
  // The size is taken once and the last piece is cut to it: 2,500,000 bytes are read as 1,048,576
  // twice and then 402,848.
  const std::int64_t size = handle->Size();
  for (std::int64_t at = 0; at < size; at += kPiece) {
    if (FileError error = handle->ReadExactly(at, static_cast<std::size_t>(std::min(kPiece, size - at)), piece))
      return {error.message + " (" + std::string(file) + ")"};
    hash.Add(piece);
  }
  result = {size, hash.Finish()};
  return {};
}

}  // namespace talkas

/*
 * Turns an IntentFile into one sealed string of bytes and back, and works out what a batch does to
 * the bytes of a file. EncodeIntentFile and DecodeIntentFile go through the same fields in the
 * same order, with PutNumber and PutText on one side and Reader on the other; the body is parsed
 * only once its length and checksum agree. RegionsChanged finds the old bytes the operations can
 * touch, and RegionAfter replays the operations over one region to get what they leave there. All
 * of it works in memory, without reading or writing a file.
 */
#include "datafiles/intent_file.h"

#include <algorithm>
#include <array>
#include <limits>

namespace talkas {

namespace {

// Its 16 bytes and the 8 of the body length make up kIntentFileHeadBytes; a marker of another
// length would shift both.
constexpr std::string_view kMagic = "TALKAS-JOURNAL-2";
// Every form of the marker: an intent file of an earlier form is whole, but not carried out.
constexpr std::string_view kMagicStem = "TALKAS-JOURNAL-";

std::uint32_t Crc32(std::string_view bytes) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : bytes) crc = kTable[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first, whatever the machine's own order: 258 in 4 bytes is 02 01 00 00.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size(), 8);
  out += text;
}

// The first failed read makes every later one fail and AtEnd false. pos_ never passes the end of
// bytes_, so the subtraction that gives the remaining bytes cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Number(std::uint64_t& value, int bytes) {
    if (!ok_ || bytes_.size() - pos_ < static_cast<std::size_t>(bytes)) return ok_ = false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  bool Signed(std::int64_t& value) {
    std::uint64_t v = 0;
    // Refusing values with the top bit set keeps every decoded offset and size at zero or above.
    if (!Number(v, 8) || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return ok_ = false;
    value = static_cast<std::int64_t>(v);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    if (!Number(size, 8) || bytes_.size() - pos_ < size) return ok_ = false;
    text.assign(bytes_.substr(pos_, size));
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Only a plain name inside the data directory: an intent file must never lead a write elsewhere.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::uint64_t> IntentFileSizeStated(std::string_view head) {
  if (head.size() < kIntentFileHeadBytes || head.substr(0, kMagicStem.size()) != kMagicStem) return std::nullopt;
  std::uint64_t length = 0;
  Reader sizeReader(head.substr(kMagic.size(), 8));
  sizeReader.Number(length, 8);
  // Checked before the sum below, so that a huge stated length cannot wrap into a small size; the
  // result is just a value above the limit.
  if (length > kLargestIntentFile) return kLargestIntentFile + 1;
  return kIntentFileHeadBytes + length + 4;
}

std::string EncodeIntentFile(const IntentFile& intent) {
  std::string body;
  PutText(body, intent.books.id);
  PutNumber(body, intent.books.device, 8);
  PutNumber(body, intent.books.inode, 8);
  PutText(body, intent.action);
  PutNumber(body, static_cast<std::uint64_t>(intent.subject), 8);
  PutNumber(body, intent.files.size(), 8);
  for (const auto& f : intent.files) {
    PutText(body, f.file);
    PutNumber(body, f.existed ? 1 : 0, 1);
    PutNumber(body, static_cast<std::uint64_t>(f.size), 8);
    PutNumber(body, f.heldAside ? 1 : 0, 1);
    PutText(body, f.hash);
    PutText(body, f.keptIn);
    PutNumber(body, f.regions.size(), 8);
    for (const auto& r : f.regions) {
      PutNumber(body, static_cast<std::uint64_t>(r.offset), 8);
      PutText(body, r.bytes);
      PutText(body, r.oldHash);
      PutText(body, r.newHash);
    }
  }
  PutNumber(body, intent.operations.size(), 8);
  for (const auto& op : intent.operations) {
    PutNumber(body, static_cast<std::uint8_t>(op.kind), 1);
    PutText(body, op.file);
    PutNumber(body, static_cast<std::uint64_t>(op.offset), 8);
    PutText(body, op.bytes);
  }
  // The checksum covers the body alone. A body of 100 bytes gives 128 in all: 24 of head, the body
  // and 4 of checksum.
  std::string out(kMagic);
  PutNumber(out, body.size(), 8);
  out += body;
  PutNumber(out, Crc32(body), 4);
  return out;
}

std::optional<IntentFile> DecodeIntentFile(std::string_view bytes, bool* sealed) {
  if (sealed) *sealed = false;
  const std::size_t head = kIntentFileHeadBytes;
  if (bytes.size() < head + 4 || bytes.substr(0, kMagicStem.size()) != kMagicStem) return std::nullopt;
  std::uint64_t length = 0;
  Reader sizeReader(bytes.substr(kMagic.size(), 8));
  sizeReader.Number(length, 8);
  // The stated length must account for every byte, so a file cut short or with bytes added fails
  // here. The size check above keeps the subtraction from wrapping.
  if (length != bytes.size() - head - 4) return std::nullopt;
  const std::string_view body = bytes.substr(head, length);
  std::uint64_t crc = 0;
  Reader crcReader(bytes.substr(head + length));
  crcReader.Number(crc, 4);
  if (crc != Crc32(body)) return std::nullopt;
  // Set before the full marker is compared, so that a whole file of another form is told from a
  // torn one; it stays true if a field is refused further down.
  if (sealed) *sealed = true;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;

  Reader in(body);
  IntentFile intent;
  std::uint64_t count = 0, subject = 0;
  // The limit on subject keeps the cast to int in range; a negative subject, encoded as a huge
  // unsigned number, is refused by it as well.
  if (!in.Text(intent.books.id) || !in.Number(intent.books.device, 8) || !in.Number(intent.books.inode, 8) ||
      !in.Text(intent.action) || !in.Number(subject, 8) || subject > 99999999)
    return std::nullopt;
  intent.subject = static_cast<int>(subject);
  // Each entry takes at least one byte, so a count above the body's size cannot be met.
  if (!in.Number(count, 8) || count > body.size()) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    FileBefore f;
    std::uint64_t existed = 0, regions = 0, held = 0;
    if (!in.Text(f.file) || !PlainName(f.file) || !in.Number(existed, 1) || !in.Signed(f.size) ||
        !in.Number(held, 1) || !in.Text(f.hash) || !in.Text(f.keptIn) || (!f.keptIn.empty() && !PlainName(f.keptIn)) ||
        !in.Number(regions, 8) || regions > body.size())
      return std::nullopt;
    f.existed = existed != 0;
    f.heldAside = held != 0;
    if (f.heldAside && (!f.existed || f.hash.size() != 32)) return std::nullopt;
    for (std::uint64_t r = 0; r < regions; ++r) {
      FileBefore::Region region;
      if (!in.Signed(region.offset) || !in.Text(region.bytes) || !in.Text(region.oldHash) || !in.Text(region.newHash) ||
          region.oldHash.size() != 32 || region.newHash.size() != 32)
        return std::nullopt;
      f.regions.push_back(std::move(region));
    }
    intent.files.push_back(std::move(f));
  }
  if (!in.Number(count, 8) || count > body.size()) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    BatchOperation op;
    std::uint64_t kind = 0;
    if (!in.Number(kind, 1) || kind < 1 || kind > 3 || !in.Text(op.file) || !PlainName(op.file) ||
        !in.Signed(op.offset) || !in.Text(op.bytes))
      return std::nullopt;
    // The enumerator's number is what stands in the file, so renumbering OperationKind would
    // change the meaning of files already written.
    op.kind = static_cast<OperationKind>(kind);
    const bool known = std::any_of(intent.files.begin(), intent.files.end(),
                                   [&](const FileBefore& f) { return f.file == op.file; });
    if (!known) return std::nullopt;
    intent.operations.push_back(std::move(op));
  }
  if (!in.AtEnd()) return std::nullopt;
  return intent;
}

// Replays the file's operations in order on a copy of the region, with size following the file's
// length. Example: a region of 10 bytes at 100 in a file of 110. A cut to 104 zeroes the last six
// and leaves four bytes as the result; a write of 4 bytes at 106 after it brings the size back to
// 110, and the result is four old bytes, two zeros and four new ones.
std::string RegionAfter(const std::vector<BatchOperation>& operations, std::string_view file, std::int64_t size,
                        const FileBefore::Region& region) {
  const std::int64_t from = region.offset;
  const std::int64_t to = from + static_cast<std::int64_t>(region.bytes.size());
  std::string window = region.bytes;
  // Bytes of the window beyond the file's end are zero, as an extension of the file would make them.
  auto cut = [&](std::int64_t length) {
    for (std::int64_t pos = std::max(length, from); pos < to; ++pos) window[static_cast<std::size_t>(pos - from)] = '\0';
    size = length;
  };
  for (const auto& op : operations) {
    if (op.file != file) continue;
    switch (op.kind) {
      case OperationKind::Write: {
        const std::int64_t end = op.offset + static_cast<std::int64_t>(op.bytes.size());
        for (std::int64_t pos = std::max(from, op.offset); pos < std::min(to, end); ++pos)
          window[static_cast<std::size_t>(pos - from)] = op.bytes[static_cast<std::size_t>(pos - op.offset)];
        size = std::max(size, end);
        break;
      }
      case OperationKind::Cut: cut(op.offset); break;
      case OperationKind::Remove: cut(0); break;
    }
  }
  // A file that now ends before the region gives an empty result; one that ends behind it gives
  // the region's full length, never more.
  window.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(size - from, 0, to - from)));
  return window;
}

// For a file of 1,000 bytes, writes of 50 bytes at 100 and at 150 and a cut to 900 give [100, 200)
// and [900, 1000).
std::vector<std::pair<std::int64_t, std::int64_t>> RegionsChanged(const std::vector<BatchOperation>& operations,
                                                                  std::string_view file, std::int64_t size) {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // [from, to)
  for (const auto& op : operations) {
    if (op.file != file) continue;
    std::int64_t from = 0, to = size;
    switch (op.kind) {
      case OperationKind::Write:
        from = op.offset;
        to = op.offset + static_cast<std::int64_t>(op.bytes.size());
        break;
      case OperationKind::Cut: from = op.offset; break;
      case OperationKind::Remove: break;
    }
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size);
    // A write wholly behind the old end leaves no span, since no old bytes are there to keep.
    if (from < to) spans.emplace_back(from, to);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (const auto& s : spans) {
    // With the spans sorted by start, comparing with the last merged one is enough. Spans that
    // only touch are joined too, and the maximum keeps a span lying inside the last one from
    // shortening it.
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  return merged;
}

}  // namespace talkas

#include "datafiles/change_log.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "datafiles/account_files.h"
#include "datafiles/admin_files.h"
#include "datafiles/booking_file.h"
#include "datafiles/closing_files.h"
#include "datafiles/file_hash.h"
#include "datafiles/text_files.h"
#include "platform/cp437.h"
#include "platform/data_file_listing.h"

namespace talkas {

namespace {

// What a file holds during a batch, known only where the intent file recorded it (every byte an
// operation touches) and where the batch itself wrote.
class KnownFile {
 public:
  KnownFile(const FileBefore& before) : size_(before.size) {
    for (const auto& region : before.regions) parts_.push_back({region.offset, region.bytes});
  }
  // The bytes in [offset, offset + count) that the file has; fewer where it ends.
  std::string Read(std::int64_t offset, std::int64_t count) const {
    const std::int64_t end = std::min(size_, offset + count);
    if (end <= offset) return {};
    std::string out(static_cast<std::size_t>(end - offset), '\0');
    for (const auto& [from, bytes] : parts_) {
      const std::int64_t a = std::max(from, offset);
      const std::int64_t b = std::min(from + static_cast<std::int64_t>(bytes.size()), end);
      for (std::int64_t pos = a; pos < b; ++pos)
        out[static_cast<std::size_t>(pos - offset)] = bytes[static_cast<std::size_t>(pos - from)];
    }
    return out;
  }
  void Write(std::int64_t offset, const std::string& bytes) {
    parts_.push_back({offset, bytes});
    size_ = std::max(size_, offset + static_cast<std::int64_t>(bytes.size()));
  }
  void Cut(std::int64_t length) {
    std::vector<std::pair<std::int64_t, std::string>> kept;
    for (auto& [from, bytes] : parts_) {
      if (from >= length) continue;
      if (from + static_cast<std::int64_t>(bytes.size()) > length) bytes.resize(static_cast<std::size_t>(length - from));
      kept.push_back({from, std::move(bytes)});
    }
    parts_ = std::move(kept);
    size_ = length;
  }
  std::int64_t Size() const { return size_; }

 private:
  std::int64_t size_;
  std::vector<std::pair<std::int64_t, std::string>> parts_;  // a later part lies over an earlier one
};

std::string Hex(std::string_view bytes) { return bytes.empty() ? "-" : HashHex(bytes); }

std::string Sha256Raw(std::string_view bytes) { return Sha256Of(bytes); }

// SHA-256 in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes) { return Hex(Sha256Raw(bytes)); }

// The bytes' SHA-256 is the seal (64 hexadecimal digits).
bool SealOf(std::string_view bytes, std::string_view seal) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  if (seal.size() != 2 * SHA256_DIGEST_SIZE) return false;
  for (std::size_t i = 0; i < SHA256_DIGEST_SIZE; ++i)
    if (seal[2 * i] != kDigits[digest[i] >> 4] || seal[2 * i + 1] != kDigits[digest[i] & 15]) return false;
  return true;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool FromHex(std::string_view hex, std::string& bytes) {
  bytes.clear();
  if (hex == "-") return true;
  if (hex.empty() || hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// A file name or an action as one word of a line: blanks, control bytes and % as %XX.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char ch : text) {
    if (ch <= ' ' || ch == '%' || ch == 127) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02x", ch);
      out += code;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out.empty() ? "%00" : out;
}

bool Unescaped(std::string_view word, std::string& text) {
  text.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      text += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return false;
    const int high = HexDigit(word[i + 1]), low = HexDigit(word[i + 2]);
    if (high < 0 || low < 0) return false;
    const char ch = static_cast<char>(high * 16 + low);
    if (ch != '\0') text += ch;
    i += 2;
  }
  return true;
}

std::string Number8(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", number);
  return text;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos <= line.size()) {
    const std::size_t blank = line.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
    words.push_back(line.substr(pos, end - pos));
    if (blank == std::string_view::npos) break;
    pos = blank + 1;
  }
  return words;
}

bool ParseNumber(std::string_view digits, std::int64_t& value) {
  if (digits.empty() || digits.size() > 18) return false;
  value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return true;
}

bool IsSeal(std::string_view hex) {
  if (hex.size() != 64) return false;
  for (char ch : hex)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

// The word after a line's keyword and its blank, where the line is keyword, blank and one word.
bool AfterKeyword(std::string_view line, std::string_view keyword, std::string_view& word) {
  if (line.size() <= keyword.size() + 1 || !line.starts_with(keyword) || line[keyword.size()] != ' ') return false;
  word = line.substr(keyword.size() + 1);
  return word.find(' ') == std::string_view::npos;
}

std::string SealLine(int number, std::string_view seal) { return "SIEGEL " + Number8(number) + " " + std::string(seal) + "\n"; }

// --- The compact part of an entry ---

void PutNumber(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

bool TakeNumber(std::string_view& in, std::int64_t& value) {
  std::uint64_t result = 0;
  for (int shift = 0; shift < 63; shift += 7) {
    if (in.empty()) return false;
    const auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    result |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) {
      if (result > static_cast<std::uint64_t>(INT64_MAX / 2)) return false;
      value = static_cast<std::int64_t>(result);
      return true;
    }
  }
  return false;
}

// Where a write's bytes before and after differ; ranges a byte or two apart are one, which is shorter
// than the head of another range.
struct Range {
  std::int64_t at = 0;  // from the write's offset
  std::string before, after;
};

std::vector<Range> ChangedRanges(std::string_view before, std::string_view after) {
  std::vector<Range> ranges;
  const std::size_t n = std::min(before.size(), after.size());
  std::size_t i = 0;
  while (i < n) {
    if (before[i] == after[i]) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    for (std::size_t same = 0; end < n; ++end) {
      if (before[end] == after[end]) {
        if (++same > 2) {
          end -= same - 1;
          break;
        }
      } else {
        same = 0;
      }
    }
    if (end >= n) {
      end = n;
      while (end > i && before[end - 1] == after[end - 1]) --end;
    }
    ranges.push_back({static_cast<std::int64_t>(i), std::string(before.substr(i, end - i)), std::string(after.substr(i, end - i))});
    i = end;
  }
  return ranges;
}

// Bytes of an entry as read, in one store per entry; a piece says where.
struct Piece {
  std::size_t from = 0, size = 0;
};

struct ChangedPiece {
  std::int64_t at = 0;  // from the write's offset
  Piece before, after;
};

// One operation as the log holds it. A write: beforeLength bytes of the file were there, ranges of them
// changed, tail is what the write put past them. A write of the text form is one range over all the
// bytes before.
struct Operation {
  OperationKind kind = OperationKind::Write;
  std::string file;
  std::int64_t offset = 0;
  std::int64_t beforeLength = 0, afterLength = 0;
  std::size_t firstRange = 0, ranges = 0;
  Piece tail;
  Piece before;  // a cut's bytes cut off; a removal's every byte
  std::int64_t hashedLength = 0;
  Piece sha256;  // a baseline's large file by its length and hash (raw bytes)
  bool hashed = false;
  // A removal by length (offset) and hash, its bytes kept in the archive folder keptIn ("" for none).
  std::string heldHash;  // hexadecimal; empty for a removal with its bytes
  std::string keptIn;
};

// One entry as read; kept from one entry to the next, so that its room is used again.
struct ParsedEntry {
  ChangeLogEntry entry;
  std::vector<Operation> operations;
  std::vector<ChangedPiece> ranges;
  std::string store;
  std::string_view Bytes(Piece piece) const { return std::string_view(store).substr(piece.from, piece.size); }
  Piece Keep(std::string_view bytes) {
    const Piece piece{store.size(), bytes.size()};
    store += bytes;
    return piece;
  }
  void Clear() {
    entry.number = 0;
    entry.date.clear();
    entry.time.clear();
    entry.action.clear();
    entry.previous.clear();
    entry.writes.clear();
    entry.seal.clear();
    entry.problem.clear();
    operations.clear();
    ranges.clear();
    store.clear();
  }
};

void EncodeWrite(std::string& out, const ChangeLogWrite& w, bool baseline) {
  if (!w.sha256.empty() || (baseline && w.offset == 0 && w.before.empty() && w.after.size() > kBaselineBytesUpTo)) {
    std::string digest;
    if (!w.sha256.empty()) FromHex(w.sha256, digest);
    else digest = Sha256Raw(w.after);
    out += 'H';
    PutNumber(out, static_cast<std::uint64_t>(w.sha256.empty() ? static_cast<std::int64_t>(w.after.size()) : w.length));
    out += digest;
    return;
  }
  if (w.kind == OperationKind::Cut) {
    out += 'K';
    PutNumber(out, static_cast<std::uint64_t>(w.offset));
    PutNumber(out, w.before.size());
    out += w.before;
    return;
  }
  const std::vector<Range> ranges = ChangedRanges(w.before, w.after);
  out += 'W';
  PutNumber(out, static_cast<std::uint64_t>(w.offset));
  PutNumber(out, w.after.size());
  PutNumber(out, w.before.size());
  PutNumber(out, ranges.size());
  std::int64_t from = 0;
  for (const Range& r : ranges) {
    PutNumber(out, static_cast<std::uint64_t>(r.at - from));
    PutNumber(out, r.before.size());
    out += r.before;
    out += r.after;
    from = r.at + static_cast<std::int64_t>(r.before.size());
  }
  if (w.after.size() > w.before.size()) out.append(w.after, w.before.size());
}

bool TakePiece(std::string_view& in, std::int64_t count, std::size_t base, std::string_view block, Piece& piece) {
  if (count < 0 || static_cast<std::uint64_t>(count) > in.size()) return false;
  piece = {base + static_cast<std::size_t>(in.data() - block.data()), static_cast<std::size_t>(count)};
  in.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

bool DecodeBlock(std::string_view block, ParsedEntry& parsed) {
  const std::size_t base = parsed.store.size();
  parsed.store += block;
  std::string_view in = block;
  std::string_view file;
  while (!in.empty()) {
    const char tag = in.front();
    in.remove_prefix(1);
    if (tag == 'F') {
      std::int64_t length = 0;
      if (!TakeNumber(in, length) || length == 0 || static_cast<std::uint64_t>(length) > in.size()) return false;
      file = in.substr(0, static_cast<std::size_t>(length));
      in.remove_prefix(static_cast<std::size_t>(length));
      continue;
    }
    if (file.empty()) return false;
    Operation& op = parsed.operations.emplace_back();
    op.file = file;
    if (tag == 'H') {
      op.kind = OperationKind::Write;
      op.hashed = true;
      if (!TakeNumber(in, op.hashedLength) || !TakePiece(in, SHA256_DIGEST_SIZE, base, block, op.sha256)) return false;
      op.afterLength = op.hashedLength;
    } else if (tag == 'K') {
      op.kind = OperationKind::Cut;
      std::int64_t length = 0;
      if (!TakeNumber(in, op.offset) || !TakeNumber(in, length) || !TakePiece(in, length, base, block, op.before)) return false;
    } else if (tag == 'W') {
      op.kind = OperationKind::Write;
      std::int64_t count = 0;
      if (!TakeNumber(in, op.offset) || !TakeNumber(in, op.afterLength) || !TakeNumber(in, op.beforeLength) ||
          op.beforeLength > op.afterLength || !TakeNumber(in, count) || count > static_cast<std::int64_t>(in.size()))
        return false;
      op.firstRange = parsed.ranges.size();
      op.ranges = static_cast<std::size_t>(count);
      std::int64_t from = 0;
      for (std::int64_t i = 0; i < count; ++i) {
        ChangedPiece& r = parsed.ranges.emplace_back();
        std::int64_t gap = 0, length = 0;
        if (!TakeNumber(in, gap) || !TakeNumber(in, length) || length == 0) return false;
        r.at = from + gap;
        from = r.at + length;
        if (from > op.beforeLength || !TakePiece(in, length, base, block, r.before) ||
            !TakePiece(in, length, base, block, r.after))
          return false;
      }
      if (!TakePiece(in, op.afterLength - op.beforeLength, base, block, op.tail)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A write of the text form as one range over the bytes that were there.
void WholeWrite(ParsedEntry& parsed, std::string_view file, std::int64_t offset, std::string_view before,
                std::string_view after) {
  Operation& op = parsed.operations.emplace_back();
  op.kind = OperationKind::Write;
  op.file = file;
  op.offset = offset;
  op.beforeLength = static_cast<std::int64_t>(before.size());
  op.afterLength = static_cast<std::int64_t>(after.size());
  op.tail = parsed.Keep(after.substr(before.size()));
  op.firstRange = parsed.ranges.size();
  if (before.empty()) return;
  op.ranges = 1;
  ChangedPiece& r = parsed.ranges.emplace_back();
  r.before = parsed.Keep(before);
  r.after = parsed.Keep(after.substr(0, before.size()));
}

// The log as it is read: its bytes from the start of the entry at hand on, filled up as far as the
// parse needs; positions count from that start. A read that fails ends the stream with its error.
class LogStream {
 public:
  using Fill = std::function<FileError(std::string& into, std::size_t count, bool& end)>;
  explicit LogStream(Fill fill) : fill_(std::move(fill)) {}

  // The bytes before the position are done with: an entry begins there.
  void Drop() { begin_ = pos_; }
  bool AtEnd() { return !Have(1); }
  // The next line without its LF; false when the log ends before one.
  bool Line(std::string_view& line) {
    std::size_t searched = pos_ - begin_;
    for (;;) {
      const std::size_t end = buffer_.find('\n', begin_ + searched);
      if (end != std::string::npos) {
        line = std::string_view(buffer_).substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
      }
      searched = buffer_.size() - begin_;
      if (!More()) return false;
    }
  }
  bool Bytes(std::int64_t count, std::string_view& bytes) {
    if (count < 0 || !Have(static_cast<std::size_t>(count))) return false;
    bytes = std::string_view(buffer_).substr(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return true;
  }
  std::size_t Pos() const { return pos_ - begin_; }
  std::string_view Since(std::size_t from, std::size_t to) const {
    return std::string_view(buffer_).substr(begin_ + from, to - from);
  }
  // On from the entry's start to the next line that begins an entry, or to the end.
  void SkipPast() {
    std::size_t searched = 0;
    for (;;) {
      const std::size_t next = buffer_.find("\nEINTRAG ", begin_ + searched);
      if (next != std::string::npos) {
        pos_ = next + 1;
        return;
      }
      // What is searched is done with, but for a line end that may begin the next entry.
      begin_ = std::max(begin_ + 1, buffer_.size() > 9 ? buffer_.size() - 9 : 0);
      begin_ = std::min(begin_, buffer_.size());
      pos_ = begin_;
      searched = 0;
      if (!More()) {
        pos_ = begin_ = buffer_.size();
        return;
      }
    }
  }
  const FileError& Error() const { return error_; }

 private:
  bool Have(std::size_t count) {
    while (buffer_.size() - pos_ < count)
      if (!More()) return false;
    return true;
  }
  bool More() {
    if (end_) return false;
    buffer_.erase(0, begin_);
    pos_ -= begin_;
    begin_ = 0;
    const std::size_t before = buffer_.size();
    if (FileError error = fill_(buffer_, kChunk, end_)) {
      error_ = error;
      end_ = true;
    }
    return buffer_.size() > before || !end_;
  }
  static constexpr std::size_t kChunk = 1 << 20;
  Fill fill_;
  std::string buffer_;
  std::size_t begin_ = 0, pos_ = 0;
  bool end_ = false;
  FileError error_;
};

// A removal, in the text form of one line with every byte the file had, in hexadecimal.
std::string EncodeRemove(const ChangeLogWrite& w) { return "ENTFERNEN " + Escaped(w.file) + " " + Hex(w.before) + "\n"; }

// The removal of a file whose bytes are kept elsewhere: "ENTFERNT file length sha256 folder", the
// folder "-" where no archive holds them.
constexpr std::string_view kHeldRemovalWord = "ENTFERNT";

std::string HeldRemovalLine(const ChangeLogWrite& w) {
  return std::string(kHeldRemovalWord) + " " + Escaped(w.file) + " " + std::to_string(w.offset) + " " + w.beforeHash +
         " " + (w.keptIn.empty() ? std::string("-") : Escaped(w.keptIn)) + "\n";
}

bool ParseHeldRemoval(const std::vector<std::string_view>& words, ParsedEntry& parsed) {
  std::string file, keptIn;
  std::int64_t length = 0;
  if (words.size() != 5 || !Unescaped(words[1], file) || !ParseNumber(words[2], length) || !IsSeal(words[3]) ||
      (words[4] != "-" && !Unescaped(words[4], keptIn)))
    return false;
  Operation& op = parsed.operations.emplace_back();
  op.kind = OperationKind::Remove;
  op.file = std::move(file);
  op.offset = length;
  op.heldHash = words[3];
  op.keptIn = std::move(keptIn);
  return true;
}

bool ParseRemove(const std::vector<std::string_view>& words, ParsedEntry& parsed) {
  std::string file, before;
  if (words.size() != 3 || !Unescaped(words[1], file) || !FromHex(words[2], before)) return false;
  Operation& op = parsed.operations.emplace_back();
  op.kind = OperationKind::Remove;
  op.file = std::move(file);
  op.before = parsed.Keep(before);
  return true;
}

// One operation line of the text form: a removal, or a write or cut as entries were once written.
bool ParseTextOperation(const std::vector<std::string_view>& words, ParsedEntry& parsed) {
  if (words[0] == "ENTFERNEN") return ParseRemove(words, parsed);
  if (words[0] == kHeldRemovalWord) return ParseHeldRemoval(words, parsed);
  std::string file, before, after;
  std::int64_t offset = 0;
  if (words[0] == "SCHREIBEN" && words.size() == 5) {
    if (!Unescaped(words[1], file) || !ParseNumber(words[2], offset) || !FromHex(words[3], before) ||
        !FromHex(words[4], after) || before.size() > after.size())
      return false;
    WholeWrite(parsed, file, offset, before, after);
    return true;
  }
  if (words[0] == "KUERZEN" && words.size() == 4) {
    if (!Unescaped(words[1], file) || !ParseNumber(words[2], offset) || !FromHex(words[3], before)) return false;
    Operation& op = parsed.operations.emplace_back();
    op.kind = OperationKind::Cut;
    op.file = std::move(file);
    op.offset = offset;
    op.before = parsed.Keep(before);
    return true;
  }
  return false;
}

// One entry from the stream's position on; false when the bytes there are no whole entry. The seal is
// read, not checked: body is what it seals.
bool ParseEntry(LogStream& in, ParsedEntry& parsed, std::string_view& body) {
  ChangeLogEntry& entry = parsed.entry;
  const std::size_t start = in.Pos();
  std::string_view line, word;
  std::int64_t number = 0;
  if (!in.Line(line) || !AfterKeyword(line, "EINTRAG", word) || !ParseNumber(word, number) || number > 99999999)
    return false;
  entry.number = static_cast<int>(number);
  if (!in.Line(line) || line.size() != 24 || !line.starts_with("ZEIT ") || line[15] != ' ' ||
      line.substr(5).find(' ') != 10 || line.substr(16).find(' ') != std::string_view::npos)
    return false;
  entry.date = line.substr(5, 10);
  entry.time = line.substr(16);
  if (!in.Line(line) || !AfterKeyword(line, "AKTION", word) || !Unescaped(word, entry.action)) return false;
  if (!in.Line(line) || !AfterKeyword(line, "VORHER", word)) return false;
  entry.previous = word;
  for (;;) {
    const std::size_t lineStart = in.Pos();
    if (!in.Line(line)) return false;
    if (AfterKeyword(line, "DATEN", word)) {
      std::int64_t length = 0;
      std::string_view block, end;
      if (!ParseNumber(word, length) || !in.Bytes(length, block) || !DecodeBlock(block, parsed) || !in.Bytes(1, end) ||
          end != "\n")
        return false;
      continue;
    }
    const auto words = Words(line);
    if (words[0] == "SIEGEL") {
      std::int64_t sealNumber = 0;
      if (words.size() != 3 || !ParseNumber(words[1], sealNumber) || sealNumber != number || !IsSeal(words[2]))
        return false;
      entry.seal = words[2];
      body = in.Since(start, lineStart);
      return true;
    }
    if (!ParseTextOperation(words, parsed)) return false;
  }
}

// A removal that moves the file aside (the first operation on a file held aside) into an archive's
// keeping is logged by length and hash: its bytes are in the archive, and a copy in the log would cost
// as much again. Without an archive (a new start) the log keeps the bytes, which the caller reads.
bool HeldRemoval(const IntentFile& intent, const BatchOperation& op, ChangeLogWrite& write) {
  const auto before = std::find_if(intent.files.begin(), intent.files.end(), [&](const FileBefore& f) { return f.file == op.file; });
  const auto first = std::find_if(intent.operations.begin(), intent.operations.end(),
                                  [&](const BatchOperation& o) { return o.file == op.file; });
  if (before == intent.files.end() || !before->heldAside || before->keptIn.empty() || &*first != &op) return false;
  write.offset = before->size;
  write.beforeHash = HashHex(before->hash);
  write.keptIn = before->keptIn;
  return true;
}

}  // namespace

std::vector<ChangeLogWrite> ChangeLogWritesOf(const IntentFile& intent) {
  std::map<std::string, KnownFile> files;
  for (const auto& before : intent.files) files.emplace(before.file, KnownFile(before));
  std::vector<ChangeLogWrite> writes;
  for (const auto& op : intent.operations) {
    auto it = files.find(op.file);
    if (it == files.end()) continue;
    KnownFile& known = it->second;
    ChangeLogWrite& write = writes.emplace_back();
    write.kind = op.kind;
    write.file = op.file;
    switch (op.kind) {
      case OperationKind::Write:
        write.offset = op.offset;
        write.before = known.Read(op.offset, static_cast<std::int64_t>(op.bytes.size()));
        write.after = op.bytes;
        known.Write(op.offset, op.bytes);
        break;
      case OperationKind::Cut:
        write.offset = op.offset;
        write.before = known.Read(op.offset, known.Size() - op.offset);
        known.Cut(op.offset);
        break;
      case OperationKind::Remove:
        if (HeldRemoval(intent, op, write)) {
          known.Cut(0);
          break;
        }
        write.before = known.Read(0, known.Size());
        known.Cut(0);
        break;
    }
  }
  return writes;
}

std::string EncodeChangeLogEntry(ChangeLogEntry& entry) {
  std::string out = "EINTRAG " + Number8(entry.number) + "\n";
  out += "ZEIT " + entry.date + " " + entry.time + "\n";
  out += "AKTION " + Escaped(entry.action) + "\n";
  out += "VORHER " + (entry.previous.empty() ? std::string("-") : entry.previous) + "\n";
  // The writes and cuts between two removals are one block, each file named once where it begins.
  const bool baseline = entry.action == kBaselineAction;
  std::string block;
  const std::string* named = nullptr;
  auto endBlock = [&] {
    if (block.empty()) return;
    out += "DATEN " + std::to_string(block.size()) + "\n";
    out += block;
    out += '\n';
    block.clear();
    named = nullptr;
  };
  for (const auto& w : entry.writes) {
    if (w.kind == OperationKind::Remove) {
      endBlock();
      out += w.beforeHash.empty() ? EncodeRemove(w) : HeldRemovalLine(w);
      continue;
    }
    if (!named || *named != w.file) {
      block += 'F';
      PutNumber(block, w.file.size());
      block += w.file;
      named = &w.file;
    }
    EncodeWrite(block, w, baseline);
  }
  endBlock();
  entry.seal = Sha256Hex(out);
  return out + SealLine(entry.number, entry.seal);
}

ChangeLogTail ReadChangeLogTail(std::string_view lastBytes, bool empty) {
  if (empty) return {0, std::string(kChainStart)};
  if (lastBytes.size() < kChangeLogTailBytes) return {};
  const std::string_view line = lastBytes.substr(lastBytes.size() - kChangeLogTailBytes);
  const auto words = Words(line.substr(0, line.size() - 1));
  std::int64_t number = 0;
  if (line.back() != '\n' || words.size() != 3 || words[0] != "SIEGEL" || !ParseNumber(words[1], number) ||
      !IsSeal(words[2]))
    return {};
  return {static_cast<int>(number), std::string(words[2])};
}

std::vector<std::string> DataFileNames(const DataDirectory& dir) {
  std::vector<std::string> names;
  if (ListDataFiles(dir, names)) return {};
  // A link is the file of no one's books here: the data files are the regular ones.
  std::erase_if(names, [&](const std::string& name) {
    std::error_code error;
    return !std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.PathOf(name), error));
  });
  return names;
}

int RecordLengthOfDataFile(std::string_view file) {
  const RecordTable* table = TableOfFile(file);
  return table ? table->Length() : 0;
}

std::size_t ChangeLogCheck::SoundEntries() const { return count - marks.size(); }

namespace {

// What the log's entries left in one file, replayed from an empty directory on. Every byte is known
// but those of a baseline's file recorded by its hash that no entry has touched since: their values
// are the baseline's, which the check proves by the hash against the file where the log ends.
struct LoggedFile {
  bool exists = false;
  std::int64_t size = 0;
  std::string bytes;  // the file's bytes; for a hashed file only once an entry touched it
  int lastEntry = 0;  // the entry that last touched the file
  // A baseline by hash: its length and digest, and what the entries' before-images said of its bytes.
  bool hashed = false;
  std::int64_t baseLength = 0;
  std::string baseDigest;
  std::string baseBytes;
  std::vector<bool> seen;  // baseBytes[i] was read from a before-image
  bool touched = false;    // an entry wrote, cut or read a before-image of the hashed file
  bool sized = false;      // bytes has room for what the data file holds

  bool Known(std::int64_t at) const {
    return !hashed || at >= baseLength || (touched && seen[static_cast<std::size_t>(at)]);
  }
  // The first write into a hashed file: its bytes from here on. Those no entry wrote are taken from
  // the data file (where there is one) so that the writes read back whole; what they are worth, the
  // hash says at the end.
  void Touch(const DataDirectory* dir, const std::string& name) {
    if (!hashed || touched) return;
    touched = true;
    seen.assign(static_cast<std::size_t>(baseLength), false);
    baseBytes.assign(static_cast<std::size_t>(baseLength), '\0');
    if (!dir || ReadWholeFile(*dir, name, bytes)) bytes.clear();
    bytes.resize(static_cast<std::size_t>(size), '\0');
  }
  // A before-image's byte at a place: true when it is what the log left there; a byte of the baseline
  // not known before is taken as the baseline's, for the hash to prove.
  bool Before(std::int64_t at, char byte) {
    const auto i = static_cast<std::size_t>(at);
    if (Known(at)) return bytes[i] == byte;
    seen[i] = true;
    baseBytes[i] = byte;
    bytes[i] = byte;
    return true;
  }
  // Nothing of the file but the entry that last touched it: removed, or (existing) new and empty.
  void Reset(bool there) {
    const int entry = lastEntry;
    *this = LoggedFile();
    exists = there;
    lastEntry = entry;
  }
};
using LoggedFiles = std::map<std::string, LoggedFile>;

// No data file of the books comes near this; an entry that would make one larger is not replayed, so
// that a damaged or forged length cannot make the check take the memory for it.
constexpr std::int64_t kLargestFile = std::int64_t{1} << 31;

bool ReplayWrite(LoggedFile& f, const ParsedEntry& parsed, const Operation& op, ChangeLogWrite* whole,
                 const DataDirectory* dir) {
  if ((op.hashed ? op.hashedLength : op.offset + op.afterLength) > kLargestFile) return false;
  if (op.hashed) {
    // A baseline's file by its hash: nothing of it is known but its length.
    f.Reset(true);
    f.size = f.baseLength = op.hashedLength;
    f.hashed = true;
    f.baseDigest = parsed.Bytes(op.sha256);
    if (whole) {
      whole->length = op.hashedLength;
      whole->sha256 = Hex(f.baseDigest);
    }
    return true;
  }
  if (!f.exists) f.Reset(true);
  f.Touch(dir, op.file);
  const std::int64_t there = std::clamp<std::int64_t>(f.size - op.offset, 0, op.afterLength);
  bool proven = there == op.beforeLength;
  const std::int64_t end = op.offset + op.afterLength;
  if (f.size < end && !f.sized && dir) {
    // A file that grows record by record would, doubled at each step, hold up to twice its bytes and
    // three times while they move: it gets room for what the data file has now, once.
    f.sized = true;
    std::error_code error;
    const std::uintmax_t now = std::filesystem::file_size(dir->PathOf(op.file), error);
    if (!error) f.bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(now, std::uintmax_t{1} << 32)));
  }
  if (f.size < end) {
    f.bytes.resize(static_cast<std::size_t>(end), '\0');
    f.size = end;
  }
  const auto offset = static_cast<std::size_t>(op.offset);
  if (whole) {
    // The bytes the write left unchanged are the file's, before as after.
    whole->before.assign(f.bytes, offset, static_cast<std::size_t>(op.beforeLength));
    whole->after = whole->before;
  }
  for (std::size_t k = op.firstRange; k < op.firstRange + op.ranges; ++k) {
    const ChangedPiece& piece = parsed.ranges[k];
    const std::string_view before = parsed.Bytes(piece.before), after = parsed.Bytes(piece.after);
    const std::int64_t at = op.offset + piece.at;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (!f.Before(at + static_cast<std::int64_t>(i), before[i])) proven = false;
    std::copy(after.begin(), after.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    if (whole) {
      whole->before.replace(static_cast<std::size_t>(piece.at), before.size(), before);
      whole->after.replace(static_cast<std::size_t>(piece.at), after.size(), after);
    }
  }
  const std::string_view tail = parsed.Bytes(op.tail);
  std::copy(tail.begin(), tail.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(op.beforeLength)));
  if (whole) whole->after += tail;
  return proven;
}

bool ReplayCut(LoggedFile& f, std::string_view cutOff, const Operation& op, const DataDirectory* dir) {
  if (op.offset > kLargestFile) return false;
  if (!f.exists) f.Reset(true);
  f.Touch(dir, op.file);
  bool proven = static_cast<std::int64_t>(cutOff.size()) == std::max<std::int64_t>(0, f.size - op.offset);
  for (std::size_t i = 0; proven && i < cutOff.size(); ++i)
    if (!f.Before(op.offset + static_cast<std::int64_t>(i), cutOff[i])) proven = false;
  f.bytes.resize(static_cast<std::size_t>(op.offset), '\0');
  f.size = op.offset;
  return proven;
}

// Proves a hashed file's baseline from the bytes it has now: the baseline's bytes are those the
// before-images told, and elsewhere the file's own. The bytes come in order, in pieces.
class BaselineProof {
 public:
  explicit BaselineProof(const LoggedFile& f) : f_(f) { sha256_init(&context_); }
  void Add(std::int64_t at, std::string_view piece) {
    if (!f_.hashed || at >= f_.baseLength) return;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(f_.baseLength - at, static_cast<std::int64_t>(piece.size())));
    std::string mixed;
    if (f_.touched) {
      mixed.assign(piece.substr(0, n));
      for (std::size_t i = 0; i < n; ++i)
        if (f_.seen[static_cast<std::size_t>(at) + i]) mixed[i] = f_.baseBytes[static_cast<std::size_t>(at) + i];
      piece = mixed;
    }
    sha256_update(&context_, n, reinterpret_cast<const std::uint8_t*>(piece.data()));
    hashed_ += static_cast<std::int64_t>(n);
  }
  bool Holds() {
    if (!f_.hashed) return true;
    if (hashed_ != f_.baseLength) return false;
    char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context_, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest));
    return std::string_view(digest, SHA256_DIGEST_SIZE) == f_.baseDigest;
  }

 private:
  const LoggedFile& f_;
  sha256_ctx context_;
  std::int64_t hashed_ = 0;
};

// How a file's bytes, given in order and in pieces, differ from what the log left in it.
class FileComparison {
 public:
  explicit FileComparison(const LoggedFile& f) : f_(f), proof_(f) {}
  void Add(std::string_view piece) {
    proof_.Add(at_, piece);
    if (!f_.hashed && firstDifferent_ < 0 && at_ < f_.size) {
      // Every byte is known: compared as a block.
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(f_.size - at_, static_cast<std::int64_t>(piece.size())));
      const auto was = std::string_view(f_.bytes).substr(static_cast<std::size_t>(at_), n);
      if (was != piece.substr(0, n))
        firstDifferent_ = at_ + std::mismatch(was.begin(), was.end(), piece.begin()).first - was.begin();
    }
    // A hashed file that no entry touched has no byte known but by its hash.
    for (std::size_t i = 0; f_.hashed && f_.touched && i < piece.size() && firstDifferent_ < 0; ++i) {
      const std::int64_t at = at_ + static_cast<std::int64_t>(i);
      if (at >= f_.size) break;
      if (f_.Known(at) && f_.bytes[static_cast<std::size_t>(at)] != piece[i]) firstDifferent_ = at;
    }
    at_ += static_cast<std::int64_t>(piece.size());
  }
  std::int64_t Length() const { return at_; }
  std::int64_t FirstDifferent() const { return firstDifferent_; }
  bool BaselineHolds() { return proof_.Holds(); }

 private:
  const LoggedFile& f_;
  BaselineProof proof_;
  std::int64_t at_ = 0;
  std::int64_t firstDifferent_ = -1;
};

// A hashed file that no entry touched since its baseline is what the baseline said: its digest.
bool HasDigest(const LoggedFile& f, std::int64_t length, std::string_view digest) {
  return f.hashed && !f.touched && f.size == length && f.baseDigest == digest;
}

// A removal says what the file held: every byte of it, which the log's state must be.
bool ReplayRemove(LoggedFile& f, std::string_view before) {
  bool proven = f.exists ? f.size == static_cast<std::int64_t>(before.size()) : before.empty();
  if (proven && f.hashed && !f.touched) {
    proven = HasDigest(f, static_cast<std::int64_t>(before.size()), Sha256Raw(before));
  } else if (proven && f.exists) {
    FileComparison comparison(f);
    comparison.Add(before);
    proven = comparison.FirstDifferent() < 0 && comparison.BaselineHolds();
  }
  f.Reset(false);
  return proven;
}

// A removal by length and hash: what the log left of the file must be of that length and hash. A
// baseline's file that no entry touched is proven by its own digest, a file the log knows whole by its
// bytes; a baseline's file that entries wrote into is proven by the archive's copy, where there is one,
// streamed through the comparison with what the log knows of it.
bool ArchiveCopyHolds(const LoggedFile& f, const Operation& op, std::string_view digest, const DataDirectory* dir) {
  if (!dir || op.keptIn.empty()) return false;
  const DataDirectory archive(dir->PathOf(op.keptIn));
  std::optional<RecordFile> copy;
  if (RecordFile::OpenExisting(archive, op.file, copy) || !copy) return false;
  FileComparison comparison(f);
  Sha256 hash;
  std::string piece(std::size_t{1} << 20, '\0');
  for (std::int64_t at = 0;;) {
    std::size_t got = 0;
    if (copy->ReadInto(at, piece.data(), piece.size(), got, op.file)) return false;
    if (got == 0) break;
    comparison.Add(std::string_view(piece).substr(0, got));
    hash.Add(std::string_view(piece).substr(0, got));
    at += static_cast<std::int64_t>(got);
  }
  return comparison.FirstDifferent() < 0 && comparison.Length() == f.size && comparison.BaselineHolds() &&
         hash.Finish() == digest;
}

bool ReplayHeldRemoval(LoggedFile& f, const Operation& op, const DataDirectory* dir) {
  std::string digest;
  bool proven = FromHex(op.heldHash, digest) && (f.exists ? f.size == op.offset : op.offset == 0);
  if (proven && f.exists) {
    if (f.hashed && !f.touched)
      proven = HasDigest(f, op.offset, digest);
    else if (!f.hashed)
      proven = Sha256Raw(std::string_view(f.bytes).substr(0, static_cast<std::size_t>(f.size))) == digest;
    else
      proven = ArchiveCopyHolds(f, op, digest, dir);
  }
  f.Reset(false);
  return proven;
}

// Lays the entry's after-images over the files, and the entry's writes whole into it where asked;
// false when a before-image is not what the entries before it left (an entry missing in between, or a
// change made outside the program).
bool Replay(LoggedFiles& files, const ParsedEntry& parsed, ChangeLogEntry* whole, const DataDirectory* dir,
            std::string& unproven) {
  bool proven = true;
  for (const Operation& op : parsed.operations) {
    LoggedFile& f = files[op.file];
    ChangeLogWrite* write = nullptr;
    if (whole) {
      write = &whole->writes.emplace_back();
      write->kind = op.kind;
      write->file = op.file;
      write->offset = op.offset;
    }
    bool before = false;
    switch (op.kind) {
      case OperationKind::Write: before = ReplayWrite(f, parsed, op, write, dir); break;
      case OperationKind::Cut:
        before = ReplayCut(f, parsed.Bytes(op.before), op, dir);
        if (write) write->before = parsed.Bytes(op.before);
        break;
      case OperationKind::Remove:
        if (!op.heldHash.empty()) {
          before = ReplayHeldRemoval(f, op, dir);
          if (write) {
            write->beforeHash = op.heldHash;
            write->keptIn = op.keptIn;
          }
          break;
        }
        before = ReplayRemove(f, parsed.Bytes(op.before));
        if (write) write->before = parsed.Bytes(op.before);
        break;
    }
    f.lastEntry = parsed.entry.number;
    if (!before && proven) {
      proven = false;
      unproven = op.file;
    }
  }
  return proven;
}

std::string Place(std::string_view file, std::size_t offset) {
  const int length = RecordLengthOfDataFile(file);
  return length ? " Satz " + std::to_string(offset / static_cast<std::size_t>(length) + 1)
                : " ab Byte " + std::to_string(offset);
}

// How a data file differs from what the log left in it; empty when it does not. The file is read in
// pieces, never whole.
std::string Difference(const DataDirectory& dir, const std::string& name, const LoggedFile* logged, bool there) {
  const bool inLog = logged && logged->exists;
  const std::string after = logged ? " nach Eintrag " + std::to_string(logged->lastEntry) : std::string();
  if (!there) return inLog ? name + " fehlt, vorhanden" + after : std::string();
  if (!inLog) return logged ? name + " wieder vorhanden, entfernt" + after : name + " steht nicht im Protokoll";
  std::optional<RecordFile> file;
  FileError error = RecordFile::OpenExisting(dir, name, file);
  FileComparison comparison(*logged);
  std::string piece(std::size_t{1} << 18, '\0');
  for (std::int64_t at = 0; !error && file;) {
    std::size_t got = 0;
    if ((error = file->ReadInto(at, piece.data(), piece.size(), got, name)) || got == 0) break;
    comparison.Add(std::string_view(piece).substr(0, got));
    at += static_cast<std::int64_t>(got);
  }
  if (error) return name + " nicht lesbar: " + error.message;
  const std::int64_t now = comparison.Length(), was = logged->size;
  std::int64_t i = comparison.FirstDifferent();
  if (i < 0) i = std::min(now, was);
  if (i == was && i == now) return comparison.BaselineHolds() ? std::string() : name + " nicht wie" + after;
  const auto at = static_cast<std::size_t>(i);
  if (i >= now) return name + std::string(" kürzer als"_cp) + after + ":" + Place(name, at) + " fehlt";
  if (i >= was) return name + Place(name, at) + " steht nicht im Protokoll";
  return name + Place(name, at) + " nicht wie" + after;
}

// The check as the log is read: the chain, the replay, each entry handed on.
class Checker {
 public:
  Checker(ChangeLogCheck& check, bool keep, const ChangeLogVisitor* visit, const DataDirectory* dir)
      : check_(check), keep_(keep), visit_(visit), dir_(dir) {}

  void Read(LogStream& in) {
    while (!in.AtEnd()) {
      in.Drop();
      ParsedEntry& parsed = parsed_;
      parsed.Clear();
      std::string_view body;
      if (!ParseEntry(in, parsed, body)) {
        // The stretch up to the next line that begins an entry; the entries after it are read on.
        in.SkipPast();
        parsed.Clear();
        parsed.entry.number = expected_++;
        parsed.entry.problem = std::string("unvollständig oder unlesbar"_cp);
        previous_.clear();
        Take(parsed);
        continue;
      }
      ChangeLogEntry& entry = parsed.entry;
      if (entry.number != expected_)
        entry.problem = "steht als Eintrag " + std::to_string(entry.number) + " an dieser Stelle";
      else if (previous_.empty())
        entry.problem = std::string("Vorgänger unlesbar: nicht beweisbar"_cp);
      else if (entry.previous != previous_)
        entry.problem = std::string("Kette unterbrochen: Vorgänger passt nicht"_cp);
      else if (!SealOf(body, entry.seal))
        entry.problem = std::string("Inhalt verändert: Siegel passt nicht"_cp);
      expected_ = entry.number + 1;
      previous_ = entry.seal;
      Take(parsed);
    }
    if (in.Error()) Broken(check_.count + 1, in.Error().message);
  }
  LoggedFiles& Files() { return files_; }
  // The removals whose bytes an archive keeps, by the entry's position: proven against that copy once
  // the log is read.
  struct KeptRemoval {
    std::size_t position;
    std::string file, keptIn, hash;
    std::int64_t length;
  };
  const std::vector<KeptRemoval>& KeptRemovals() const { return kept_; }

 private:
  void Take(ParsedEntry& parsed) {
    ChangeLogEntry& entry = parsed.entry;
    const std::size_t position = ++check_.count;
    if (position == 1 && entry.problem.empty() && entry.action == kBaselineAction) {
      check_.baseline = true;
      check_.baselineDate = entry.date;
      check_.baselineTime = entry.time;
    }
    for (const Operation& op : parsed.operations)
      if (op.kind == OperationKind::Remove && !op.heldHash.empty() && !op.keptIn.empty())
        kept_.push_back({position, op.file, op.keptIn, op.heldHash, op.offset});
    std::string file;
    const bool whole = keep_ || (visit_ && *visit_);
    if (!Replay(files_, parsed, whole ? &entry : nullptr, dir_, file) && entry.problem.empty())
      entry.problem = file + std::string(" stand davor anders: ein Eintrag davor fehlt, oder die Datei wurde "
                                         "außerhalb des Kassenbuchs geändert"_cp);
    if (!entry.problem.empty()) {
      check_.marks.emplace_back(position, entry.problem);
      Broken(position, entry.problem);
    }
    if (visit_ && *visit_) (*visit_)(entry);
    if (keep_) check_.entries.push_back(std::move(entry));
  }
  void Broken(std::size_t position, const std::string& reason) {
    if (!check_.whole) return;
    check_.whole = false;
    check_.firstBroken = static_cast<int>(position);
    check_.reason = reason;
  }

  ChangeLogCheck& check_;
  bool keep_;
  const ChangeLogVisitor* visit_;
  const DataDirectory* dir_;
  LoggedFiles files_;
  ParsedEntry parsed_;
  std::string previous_{kChainStart};
  int expected_ = 1;
  std::vector<KeptRemoval> kept_;
};

// Where the archive named by a removal still holds the file, its copy is the file that was removed.
// Empty when it is, or when there is no copy to compare with.
std::string RemovalAgainstArchive(const DataDirectory& dir, const Checker::KeptRemoval& removal) {
  const DataDirectory archive(dir.PathOf(removal.keptIn));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(archive.PathOf(removal.file), ec))) return {};
  FileHash copy;
  if (FileError error = HashFile(archive, removal.file, copy)) return removal.keptIn + ": " + error.message;
  if (copy.size != removal.length || HashHex(copy.hash) != removal.hash)
    return removal.file + " in " + removal.keptIn + " ist nicht die entfernte Datei";
  return {};
}

// Runs work(i) for i in [0, count) on up to eight threads at once, this one among them.
void OnSeveralThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  auto takeNext = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
  };
  std::vector<std::jthread> helpers;
  const auto threads = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, count});
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(takeNext);
  } catch (const std::system_error&) {
    // No more threads to be had: those started and this one do the work.
  }
  takeNext();
}

LogStream MemoryStream(std::string_view bytes) {
  return LogStream([bytes, at = std::size_t{0}](std::string& into, std::size_t count, bool& end) mutable {
    const std::string_view piece = bytes.substr(at, count);
    into += piece;
    at += piece.size();
    end = at >= bytes.size();
    return FileError{};
  });
}

ChangeLogCheck CheckDirectory(const DataDirectory& dir, bool keep, const ChangeLogVisitor* visit) {
  const std::vector<std::string> names = DataFileNames(dir);
  ChangeLogCheck check;
  const bool logThere = std::filesystem::exists(dir.PathOf(kChangeLogFileName));
  if (!logThere && names.empty()) return check;
  Checker checker(check, keep, visit, &dir);
  if (!logThere) {
    check.whole = false;
    check.firstBroken = 1;
    check.reason = std::string(kChangeLogFileName) + " fehlt, die Datendateien sind aber da";
  } else {
    std::optional<RecordFile> log;
    if (FileError error = RecordFile::OpenExisting(dir, kChangeLogFileName, log); error || !log) {
      check.whole = false;
      check.firstBroken = 1;
      check.reason = error ? error.message : std::string(kChangeLogFileName) + " fehlt";
      return check;
    }
    LogStream in([&log, at = std::int64_t{0}](std::string& into, std::size_t count, bool& end) mutable {
      const std::size_t had = into.size();
      into.resize(had + count);
      std::size_t got = 0;
      FileError error = log->ReadInto(at, into.data() + had, count, got, kChangeLogFileName);
      into.resize(had + got);
      at += static_cast<std::int64_t>(got);
      end = error || got == 0;
      return error;
    });
    checker.Read(in);
  }

  // What the replay left, against every data file's bytes.
  const LoggedFiles& files = checker.Files();
  std::vector<std::string> all = names;
  for (const auto& [name, logged] : files)
    if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
  std::sort(all.begin(), all.end());
  // Each file is compared on its own, several at once: a year's booking files, proven by their hashes,
  // are most of what the check reads. The differences are named in the order of the names.
  std::vector<std::string> found(all.size());
  OnSeveralThreads(all.size(), [&](std::size_t i) {
    const std::string& name = all[i];
    const bool there = std::find(names.begin(), names.end(), name) != names.end() || std::filesystem::exists(dir.PathOf(name));
    const auto logged = files.find(name);
    found[i] = Difference(dir, name, logged == files.end() ? nullptr : &logged->second, there);
  });
  // The archive's copies of the removed files, each against the length and hash the log gave it.
  const auto& kept = checker.KeptRemovals();
  std::vector<std::string> keptProblems(kept.size());
  OnSeveralThreads(kept.size(), [&](std::size_t i) { keptProblems[i] = RemovalAgainstArchive(dir, kept[i]); });
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (keptProblems[i].empty()) continue;
    check.marks.emplace_back(kept[i].position, keptProblems[i]);
    if (check.whole || static_cast<int>(kept[i].position) < check.firstBroken) {
      check.whole = false;
      check.firstBroken = static_cast<int>(kept[i].position);
      check.reason = keptProblems[i];
    }
    if (keep) {
      ChangeLogEntry& entry = check.entries[kept[i].position - 1];
      if (entry.problem.empty()) entry.problem = keptProblems[i];
    }
  }
  std::stable_sort(check.marks.begin(), check.marks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::string& difference : found)
    if (!difference.empty()) check.differences.push_back(std::move(difference));
  if (!check.differences.empty() && check.whole) {
    check.whole = false;
    check.firstBroken = static_cast<int>(check.count) + 1;
    check.reason = check.differences.front() +
                   std::string(": ein Eintrag fehlt, oder die Datei wurde außerhalb des Kassenbuchs geändert"_cp);
  }
  return check;
}

}  // namespace

ChangeLogCheck CheckChangeLogBytes(std::string_view bytes) {
  ChangeLogCheck check;
  Checker checker(check, true, nullptr, nullptr);
  LogStream in = MemoryStream(bytes);
  checker.Read(in);
  return check;
}

ChangeLogCheck CheckChangeLog(const DataDirectory& dir) { return CheckDirectory(dir, true, nullptr); }

ChangeLogCheck CheckChangeLog(const DataDirectory& dir, const ChangeLogVisitor& visit) {
  return CheckDirectory(dir, false, &visit);
}

std::string BaselineText(const ChangeLogCheck& check) {
  const std::string& d = check.baselineDate;
  const std::string date = d.size() == 10 ? d.substr(8, 2) + "." + d.substr(5, 2) + "." + d.substr(0, 4) : d;
  return "Die Kette beginnt mit einem Ausgangsstand vom " + date + " " + check.baselineTime + ".";
}

ChangeLogHead ReadChangeLogHead(const DataDirectory& dir) {
  std::optional<RecordFile> log;
  if (RecordFile::OpenExisting(dir, kChangeLogFileName, log) || !log || log->Size() == 0) return {};
  const std::int64_t size = log->Size();
  const std::int64_t from = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(kChangeLogTailBytes));
  std::string tail;
  if (log->ReadExactly(from, static_cast<std::size_t>(size - from), tail)) return {0, {}, true};
  const ChangeLogTail last = ReadChangeLogTail(tail, false);
  return {last.lastNumber, last.lastSeal, last.lastNumber == 0};
}

std::string ChangeLogHeadText(const ChangeLogHead& head) {
  if (head.damaged) return std::string("PROTOKOLL: ENDE BESCHÄDIGT"_cp);
  if (head.number == 0) return std::string("PROTOKOLL: KEIN EINTRAG"_cp);
  return "PROTOKOLL: " + std::to_string(head.number) +
         (head.number == 1 ? std::string(" EINTRAG") : std::string(" EINTRÄGE"_cp)) + ", KOPF " + head.seal.substr(0, 16);
}

}  // namespace talkas

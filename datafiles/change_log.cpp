#include "datafiles/change_log.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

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

std::string Hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char ch : bytes) {
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  return hex;
}

// SHA-256 in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  char digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest));
  return Hex(std::string_view(digest, SHA256_DIGEST_SIZE));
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
  return hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](char ch) { return HexDigit(ch) >= 0; });
}

std::string SealLine(int number, std::string_view seal) { return "SIEGEL " + Number8(number) + " " + std::string(seal) + "\n"; }

// The removal of a file whose bytes are kept elsewhere: "ENTFERNT file length sha256 folder", the
// folder "-" where no archive holds them.
constexpr std::string_view kHeldRemovalWord = "ENTFERNT";

std::string HeldRemovalLine(const ChangeLogWrite& w) {
  return std::string(kHeldRemovalWord) + " " + Escaped(w.file) + " " + std::to_string(w.offset) + " " + w.beforeHash + " " +
         (w.keptIn.empty() ? std::string("-") : Escaped(w.keptIn)) + "\n";
}

bool ParseHeldRemoval(const std::vector<std::string_view>& words, ChangeLogWrite& write) {
  write.kind = OperationKind::Remove;
  if (words.size() != 5 || !Unescaped(words[1], write.file) || !ParseNumber(words[2], write.offset) || !IsSeal(words[3]))
    return false;
  write.beforeHash = words[3];
  if (words[4] != "-" && !Unescaped(words[4], write.keptIn)) return false;
  return true;
}

// One entry from pos on; false when the bytes there are no whole entry. The seal is read, not checked.
bool ParseEntry(std::string_view bytes, std::size_t& pos, ChangeLogEntry& entry, std::string& body) {
  const std::size_t start = pos;
  auto nextLine = [&](std::string_view& line) {
    const std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) return false;
    line = bytes.substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  std::string_view line;
  std::int64_t number = 0;
  if (!nextLine(line)) return false;
  auto words = Words(line);
  if (words.size() != 2 || words[0] != "EINTRAG" || !ParseNumber(words[1], number) || number > 99999999) return false;
  entry.number = static_cast<int>(number);
  if (!nextLine(line)) return false;
  words = Words(line);
  if (words.size() != 3 || words[0] != "ZEIT" || words[1].size() != 10 || words[2].size() != 8) return false;
  entry.date = words[1];
  entry.time = words[2];
  if (!nextLine(line)) return false;
  words = Words(line);
  if (words.size() != 2 || words[0] != "AKTION" || !Unescaped(words[1], entry.action)) return false;
  if (!nextLine(line)) return false;
  words = Words(line);
  if (words.size() != 2 || words[0] != "VORHER") return false;
  entry.previous = words[1];
  for (;;) {
    const std::size_t lineStart = pos;
    if (!nextLine(line)) return false;
    words = Words(line);
    if (words.empty()) return false;
    if (words[0] == "SIEGEL") {
      std::int64_t sealNumber = 0;
      if (words.size() != 3 || !ParseNumber(words[1], sealNumber) || sealNumber != number || !IsSeal(words[2]))
        return false;
      entry.seal = words[2];
      body.assign(bytes.substr(start, lineStart - start));
      return true;
    }
    ChangeLogWrite write;
    if (words[0] == "SCHREIBEN" && words.size() == 5) {
      write.kind = OperationKind::Write;
      if (!Unescaped(words[1], write.file) || !ParseNumber(words[2], write.offset) || !FromHex(words[3], write.before) ||
          !FromHex(words[4], write.after))
        return false;
    } else if (words[0] == "KUERZEN" && words.size() == 4) {
      write.kind = OperationKind::Cut;
      if (!Unescaped(words[1], write.file) || !ParseNumber(words[2], write.offset) || !FromHex(words[3], write.before))
        return false;
    } else if (words[0] == "ENTFERNEN" && words.size() == 3) {
      write.kind = OperationKind::Remove;
      if (!Unescaped(words[1], write.file) || !FromHex(words[2], write.before)) return false;
    } else if (words[0] == kHeldRemovalWord) {
      if (!ParseHeldRemoval(words, write)) return false;
    } else {
      return false;
    }
    entry.writes.push_back(std::move(write));
  }
}

}  // namespace

namespace {

// A removal that moves the file aside (the first operation on a file held aside) into an archive's
// keeping is logged by length and hash: its bytes are in the archive, and a copy in the log would cost
// as much again. Without an archive (a new start) the log keeps the bytes, which the caller reads.
bool HeldRemoval(const Journal& journal, const BatchOperation& op, ChangeLogWrite& write) {
  const auto before = std::find_if(journal.files.begin(), journal.files.end(), [&](const FileBefore& f) { return f.file == op.file; });
  const auto first = std::find_if(journal.operations.begin(), journal.operations.end(),
                                  [&](const BatchOperation& o) { return o.file == op.file; });
  if (before == journal.files.end() || !before->heldAside || before->keptIn.empty() || &*first != &op) return false;
  write.offset = before->size;
  write.beforeHash = HashHex(before->hash);
  write.keptIn = before->keptIn;
  return true;
}

}  // namespace

std::vector<ChangeLogWrite> ChangeLogWritesOf(const Journal& journal) {
  std::map<std::string, KnownFile> files;
  for (const auto& before : journal.files) files.emplace(before.file, KnownFile(before));
  std::vector<ChangeLogWrite> writes;
  for (const auto& op : journal.operations) {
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
        if (HeldRemoval(journal, op, write)) {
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
  for (const auto& w : entry.writes) {
    switch (w.kind) {
      case OperationKind::Write:
        out += "SCHREIBEN " + Escaped(w.file) + " " + std::to_string(w.offset) + " " + Hex(w.before) + " " + Hex(w.after) + "\n";
        break;
      case OperationKind::Cut:
        out += "KUERZEN " + Escaped(w.file) + " " + std::to_string(w.offset) + " " + Hex(w.before) + "\n";
        break;
      case OperationKind::Remove:
        out += w.beforeHash.empty() ? "ENTFERNEN " + Escaped(w.file) + " " + Hex(w.before) + "\n" : HeldRemovalLine(w);
        break;
    }
  }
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
  if (file == kAdminFileName) return kAdminRecordLength;
  if (file == kMonthStatusFileName) return kMonthStatusRecordLength;
  if (file == kAccountFileName) return kAccountRecordLength;
  if (file == kVatRateFileName) return kVatRateRecordLength;
  if (file == kTextFileName) return kTextRecordLength;
  if (file == kCompanyFileName) return kCompanyRecordLength;
  if (file == kVatReturnFileName) return kVatReturnRecordLength;
  if (file == kOpeningBalanceFileName) return kOpeningBalanceRecordLength;
  if (file.size() == 11 && file.substr(7) == ".DAT") {
    if (file.substr(0, 4) == "BUCH") return kBookingRecordLength;
    if (file.substr(0, 4) == "JEIN" || file.substr(0, 4) == "JAUS" || file.substr(0, 4) == "JKAS")
      return kYearSeriesRecordLength;
  }
  return 0;
}

std::size_t ChangeLogCheck::SoundEntries() const {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const ChangeLogEntry& e) { return e.problem.empty(); }));
}

namespace {

// What the log's entries left in one file, replayed from an empty directory on.
struct LoggedFile {
  bool exists = false;
  std::string bytes;
  int lastEntry = 0;  // the entry that last touched the file
};
using LoggedFiles = std::map<std::string, LoggedFile>;

// The bytes in [offset, offset + count) the file holds; fewer where it ends.
std::string Part(const LoggedFile& f, std::int64_t offset, std::size_t count) {
  const auto from = static_cast<std::size_t>(offset);
  return f.exists && from < f.bytes.size() ? f.bytes.substr(from, count) : std::string();
}

// A file removed by length and hash was, as the entries before left it, of that length and hash.
bool RemovedAsLogged(const LoggedFile& f, const ChangeLogWrite& w) {
  const std::string& bytes = f.exists ? f.bytes : std::string();
  return static_cast<std::int64_t>(bytes.size()) == w.offset && Sha256Hex(bytes) == w.beforeHash;
}

// Where the archive named by a removal still holds the file, its copy is the file that was removed.
// Empty when it is, or when there is no copy to compare with.
std::string RemovalAgainstArchive(const DataDirectory& dir, const ChangeLogWrite& w) {
  if (w.kind != OperationKind::Remove || w.beforeHash.empty() || w.keptIn.empty()) return {};
  const DataDirectory archive(dir.PathOf(w.keptIn));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(archive.PathOf(w.file), ec))) return {};
  FileHash copy;
  if (FileError error = HashFile(archive, w.file, copy)) return w.keptIn + ": " + error.message;
  if (copy.size != w.offset || HashHex(copy.hash) != w.beforeHash)
    return w.file + " in " + w.keptIn + " ist nicht die entfernte Datei";
  return {};
}

// Lays the entry's after-images over the files; false when a before-image is not what the entries
// before it left (an entry missing in between, or a change made outside the program).
bool Replay(LoggedFiles& files, const ChangeLogEntry& entry, std::string& unproven) {
  bool proven = true;
  for (const auto& w : entry.writes) {
    LoggedFile& f = files[w.file];
    bool before = false;
    switch (w.kind) {
      case OperationKind::Write: {
        before = Part(f, w.offset, w.after.size()) == w.before;
        const auto end = static_cast<std::size_t>(w.offset) + w.after.size();
        if (!f.exists) f.bytes.clear();
        if (f.bytes.size() < end) f.bytes.resize(end, '\0');
        std::copy(w.after.begin(), w.after.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(w.offset));
        f.exists = true;
        break;
      }
      case OperationKind::Cut:
        before = Part(f, w.offset, std::string::npos) == w.before;
        if (!f.exists) f.bytes.clear();
        f.bytes.resize(static_cast<std::size_t>(w.offset), '\0');
        f.exists = true;
        break;
      case OperationKind::Remove:
        before = w.beforeHash.empty() ? (f.exists ? f.bytes : std::string()) == w.before : RemovedAsLogged(f, w);
        f.bytes.clear();
        f.exists = false;
        break;
    }
    f.lastEntry = entry.number;
    if (!before && proven) {
      proven = false;
      unproven = w.file;
    }
  }
  return proven;
}

std::string Place(std::string_view file, std::size_t offset) {
  const int length = RecordLengthOfDataFile(file);
  return length ? " Satz " + std::to_string(offset / static_cast<std::size_t>(length) + 1)
                : " ab Byte " + std::to_string(offset);
}

// How a data file differs from what the log left in it; empty when it does not.
std::string Difference(const std::string& name, const LoggedFile* logged, const std::string* now) {
  const bool inLog = logged && logged->exists;
  const std::string after = logged ? " nach Eintrag " + std::to_string(logged->lastEntry) : std::string();
  if (!now) return inLog ? name + " fehlt, vorhanden" + after : std::string();
  if (!inLog) return logged ? name + " wieder vorhanden, entfernt" + after : name + " steht nicht im Protokoll";
  const std::string& was = logged->bytes;
  std::size_t i = 0;
  while (i < was.size() && i < now->size() && was[i] == (*now)[i]) ++i;
  if (i == was.size() && i == now->size()) return {};
  if (i >= now->size()) return name + std::string(" kürzer als"_cp) + after + ":" + Place(name, i) + " fehlt";
  if (i >= was.size()) return name + Place(name, i) + " steht nicht im Protokoll";
  return name + Place(name, i) + " nicht wie" + after;
}

}  // namespace

ChangeLogCheck CheckChangeLogBytes(std::string_view bytes) {
  ChangeLogCheck check;
  std::string previous(kChainStart);
  int expected = 1;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    ChangeLogEntry entry;
    std::string body;
    const std::size_t start = pos;
    if (!ParseEntry(bytes, pos, entry, body)) {
      // The stretch up to the next line that begins an entry; the entries after it are read on.
      const std::size_t next = bytes.find("\nEINTRAG ", start);
      pos = next == std::string_view::npos ? bytes.size() : next + 1;
      entry = ChangeLogEntry{};
      entry.number = expected++;
      entry.problem = std::string("unvollständig oder unlesbar"_cp);
      previous.clear();
      check.entries.push_back(std::move(entry));
      continue;
    }
    if (entry.number != expected)
      entry.problem = "steht als Eintrag " + std::to_string(entry.number) + " an dieser Stelle";
    else if (previous.empty())
      entry.problem = std::string("Vorgänger unlesbar: nicht beweisbar"_cp);
    else if (entry.previous != previous)
      entry.problem = std::string("Kette unterbrochen: Vorgänger passt nicht"_cp);
    else if (Sha256Hex(body) != entry.seal)
      entry.problem = std::string("Inhalt verändert: Siegel passt nicht"_cp);
    expected = entry.number + 1;
    previous = entry.seal;
    check.entries.push_back(std::move(entry));
  }
  if (!check.entries.empty() && check.entries[0].problem.empty() && check.entries[0].action == kBaselineAction) {
    check.baseline = true;
    check.baselineDate = check.entries[0].date;
    check.baselineTime = check.entries[0].time;
  }
  for (std::size_t i = 0; i < check.entries.size(); ++i) {
    if (check.entries[i].problem.empty()) continue;
    check.whole = false;
    check.firstBroken = static_cast<int>(i) + 1;
    check.reason = check.entries[i].problem;
    break;
  }
  return check;
}

ChangeLogCheck CheckChangeLog(const DataDirectory& dir) {
  const std::vector<std::string> names = DataFileNames(dir);
  std::string bytes;
  ChangeLogCheck check;
  const bool logThere = std::filesystem::exists(dir.PathOf(kChangeLogFileName));
  if (!logThere && names.empty()) return check;
  if (!logThere) {
    check.whole = false;
    check.firstBroken = 1;
    check.reason = std::string(kChangeLogFileName) + " fehlt, die Datendateien sind aber da";
  } else if (FileError error = ReadWholeFile(dir, kChangeLogFileName, bytes)) {
    check.whole = false;
    check.firstBroken = 1;
    check.reason = error.message;
    return check;
  } else {
    check = CheckChangeLogBytes(bytes);
  }

  // Every entry's after-images from an empty directory on: the baseline's, then each action's.
  LoggedFiles files;
  for (ChangeLogEntry& entry : check.entries) {
    std::string file;
    for (const ChangeLogWrite& w : entry.writes) {
      std::string archived = RemovalAgainstArchive(dir, w);
      if (!archived.empty() && entry.problem.empty()) entry.problem = std::move(archived);
      if (!entry.problem.empty() && check.whole) {
        check.whole = false;
        check.firstBroken = static_cast<int>(&entry - check.entries.data()) + 1;
        check.reason = entry.problem;
      }
    }
    if (!Replay(files, entry, file) && entry.problem.empty()) {
      entry.problem = file + std::string(" stand davor anders: ein Eintrag davor fehlt, oder die Datei wurde "
                                         "außerhalb des Kassenbuchs geändert"_cp);
      if (check.whole) {
        check.whole = false;
        check.firstBroken = static_cast<int>(&entry - check.entries.data()) + 1;
        check.reason = entry.problem;
      }
    }
  }
  std::vector<std::string> all = names;
  for (const auto& [name, logged] : files)
    if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
  std::sort(all.begin(), all.end());
  for (const std::string& name : all) {
    std::string now;
    const bool there = std::find(names.begin(), names.end(), name) != names.end() || std::filesystem::exists(dir.PathOf(name));
    if (there) {
      if (FileError error = ReadWholeFile(dir, name, now)) {
        check.differences.push_back(name + " nicht lesbar: " + error.message);
        continue;
      }
    }
    const auto logged = files.find(name);
    std::string difference = Difference(name, logged == files.end() ? nullptr : &logged->second, there ? &now : nullptr);
    if (!difference.empty()) check.differences.push_back(std::move(difference));
  }
  if (!check.differences.empty() && check.whole) {
    check.whole = false;
    check.firstBroken = static_cast<int>(check.entries.size()) + 1;
    check.reason = check.differences.front() +
                   std::string(": ein Eintrag fehlt, oder die Datei wurde außerhalb des Kassenbuchs geändert"_cp);
  }
  return check;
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

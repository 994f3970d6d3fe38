// The floor of the monthly journal: the month's booking file read, every booking's row formatted in
// fixed point and written to a file, with nothing of the program around it (no templates, no printer,
// no records decoded beyond the fields of the row). By account the rows are sorted to the accounts of
// KONTO.DAT in one counting pass, the month held in memory. The file is synced at the end, as the
// journal's print file is.
//
//   talkas_journal_floor DATA_DIR month|konten OUT_FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kRecord = 129;
constexpr std::size_t kAccountRecord = 49;

std::string ReadFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

// A number text (" 11.5", "-3", " .7") in hundredths.
std::int64_t Hundredths(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  int places = 0;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && places < 2; ++i, ++places)
      value = value * 10 + (text[i] - '0');
  for (; places < 2; ++places) value *= 10;
  return negative ? -value : value;
}

class Out {
 public:
  explicit Out(int fd) : fd_(fd) { buffer_.reserve(1 << 16); }
  ~Out() { Flush(); }
  void Text(std::string_view text) { buffer_.append(text); }
  void Char(char c) { buffer_ += c; }
  void Field(std::string_view field) {
    for (char c : field) buffer_ += c == '\0' ? ' ' : c;
  }
  // Right-aligned in `width` places; with `cents` as ###,###.## (grouped, two decimals).
  void Number(std::int64_t value, int width, bool cents) {
    char digits[32];
    int n = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int placed = 0;
    do {
      if (cents && placed == 2) digits[n++] = '.';
      else if (cents && placed > 2 && (placed - 2) % 3 == 0) digits[n++] = ',';
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
      ++placed;
    } while (magnitude != 0 || (cents && placed < 3));
    if (value < 0) digits[n++] = '-';
    for (int pad = width - n; pad > 0; --pad) buffer_ += ' ';
    while (n > 0) buffer_ += digits[--n];
  }
  void EndLine() {
    buffer_ += "\r\n";
    if (buffer_.size() >= (1 << 16)) Flush();
  }
  void Flush() {
    for (std::size_t done = 0; done < buffer_.size();) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::string buffer_;
};

void Row(Out& out, std::string_view r) {
  out.Text("I ");
  out.Number(Hundredths(r.substr(10, 6)) / 100, 6, false);
  out.Text(" I ");
  out.Field(r.substr(16, 8));
  out.Text(" I ");
  out.Field(r.substr(24, 20));
  out.Text(" I  ");
  out.Number(Hundredths(r.substr(120, 6)) / 100, 6, false);
  out.Text("  I ");
  out.Number(Hundredths(r.substr(56, 5)) / 100, 2, false);
  out.Text(" % I");
  out.Text(r[48] == 'E' ? " + " : " - ");
  out.Char(' ');
  out.Number(Hundredths(r.substr(61, 13)), 10, true);
  out.Text(" DM I ");
  out.Number(Hundredths(r.substr(74, 13)), 10, true);
  out.Text(" DM I ");
  out.Number(Hundredths(r.substr(87, 13)), 10, true);
  out.Text(" DM I ");
  out.Field(r.substr(100, 20));
  out.Text(" I");
  out.EndLine();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR month|konten OUT_FILE\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const bool byAccount = std::strcmp(argv[2], "konten") == 0;
  const int fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  {
    Out out(fd);
    if (!byAccount) {
      // The month in pieces, each row as its booking is read.
      const int in = ::open((dir + "/BUCHJAN.DAT").c_str(), O_RDONLY);
      if (in < 0) return 1;
      std::string piece(512 * kRecord, '\0');
      bool header = true;
      for (ssize_t n; (n = ::read(in, piece.data(), piece.size())) > 0;) {
        std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
        if (header) bytes.remove_prefix(kRecord);
        header = false;
        for (; bytes.size() >= kRecord; bytes.remove_prefix(kRecord)) Row(out, bytes.substr(0, kRecord));
      }
      ::close(in);
    } else {
      const std::string month = ReadFile(dir + "/BUCHJAN.DAT");
      const std::string accounts = ReadFile(dir + "/KONTO.DAT");
      std::unordered_map<std::string_view, std::size_t> position;
      for (std::size_t at = kAccountRecord; at + kAccountRecord <= accounts.size(); at += kAccountRecord)
        position.emplace(std::string_view(accounts).substr(at, 20), position.size());
      std::vector<std::size_t> start(position.size() + 1, 0);
      std::vector<std::uint32_t> accountOf;
      for (std::size_t at = kRecord; at + kRecord <= month.size(); at += kRecord) {
        auto it = position.find(std::string_view(month).substr(at + 24, 20));
        accountOf.push_back(it == position.end() ? UINT32_MAX : static_cast<std::uint32_t>(it->second));
        if (it != position.end()) ++start[it->second + 1];
      }
      for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
      std::vector<std::uint32_t> order(start.back());
      for (std::size_t i = 0; i < accountOf.size(); ++i)
        if (accountOf[i] != UINT32_MAX) order[start[accountOf[i]]++] = static_cast<std::uint32_t>(i);
      for (std::uint32_t i : order) Row(out, std::string_view(month).substr(kRecord + i * kRecord, kRecord));
    }
  }
  // On the disk, as the journal's print file is before it gets its name.
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced ? 0 : 1;
}

// The floors of the export benchmarks: the same reading and writing as the exports, done the plainest
// way, without the cash book's code. Each output is flushed to the disk as the export's is.
//
//   talkas_export_floor datev BUCHJAN.DAT datev.conf OUT.csv
//     reads the month and writes its bookings as the DATEV lines of accounts marked "automatik" (the
//     two header lines are left out), for a month of well-formed bookings of one month's dates
//   talkas_export_floor copy FROM TO FILE...
//     copies each file from the folder FROM into the new folder TO
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The header is as long as one booking, so the bookings start at byte 129 and lie 129 bytes apart.
constexpr std::size_t kRecord = 129;
constexpr std::size_t kBuffer = 256 * 1024;

// Ends the process with status 1 and leaves behind whatever was already written.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

// write() may take only part of the bytes, so the loop goes on from where it stopped. An empty
// buffer returns at once.
void WriteOut(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) Fail("write");
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Returns a view into the caller's bytes, which must outlive it. NULs count as padding just like
// blanks.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// "konto NAME = NUMBER automatik" lines and the cash account.
struct Accounts {
  std::string cash;
  std::unordered_map<std::string, std::string> numbers;
};

Accounts ReadConfig(const char* path) {
  Accounts accounts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key(Trimmed(std::string_view(line).substr(0, eq)));
    std::string value(Trimmed(std::string_view(line).substr(eq + 1)));
    if (key == "kasse") accounts.cash = value;
    // Only the part before the first blank is kept, so "4400 automatik" gives "4400"; without a
    // blank the whole value stays. A name given twice keeps its last number.
    if (key.rfind("konto ", 0) == 0) accounts.numbers[std::string(Trimmed(key.substr(6)))] = value.substr(0, value.find(' '));
  }
  return accounts;
}

// The number text's digits (and sign) without the point: an amount in cents.
long long Cents(std::string_view text) {
  long long whole = 0, cents = 0;
  // -1 until the point is met, then the count of decimals taken. " 11.5" leaves whole 11, cents 5
  // and one decimal, which is scaled to 50 and gives 1150; a third decimal is dropped.
  int decimals = -1;
  bool negative = false;
  for (char ch : text) {
    if (ch == '-') negative = true;
    else if (ch == '.') decimals = 0;
    else if (ch >= '0' && ch <= '9') {
      if (decimals < 0) whole = whole * 10 + (ch - '0');
      else if (decimals < 2) cents = cents * 10 + (ch - '0'), ++decimals;
    }
  }
  if (decimals == 1) cents *= 10;
  const long long value = whole * 100 + cents;
  return negative ? -value : value;
}

void AppendDigitsOf(std::string& out, std::string_view text) {
  for (char ch : text)
    if ((ch >= '0' && ch <= '9') || ch == '-') out += ch;
}

// Looks up each booking's account in the config, appends its line to one buffer and writes that
// out in large pieces. A booking whose account has no number ends the run.
int Datev(const char* bookingFile, const char* config, const char* outPath) {
  const Accounts accounts = ReadConfig(config);
  const int in = ::open(bookingFile, O_RDONLY);
  if (in < 0) Fail(bookingFile);
  const int out = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Fail(outPath);
  // Holds whole records only, and the header is read separately beforehand, so a full read ends on
  // a record boundary.
  std::vector<char> records(512 * kRecord);
  std::string buffer;
  buffer.reserve(kBuffer + 1024);
  std::string name;
  char header[kRecord];
  if (::read(in, header, kRecord) != static_cast<ssize_t>(kRecord)) Fail("header");
  for (;;) {
    const ssize_t got = ::read(in, records.data(), records.size());
    if (got < 0) Fail("read");
    if (got == 0) break;
    for (std::size_t at = 0; at + kRecord <= static_cast<std::size_t>(got); at += kRecord) {
      const std::string_view r(records.data() + at, kRecord);
      const long long cents = Cents(r.substr(61, 13));
      const bool income = r[48] == 'E';
      name.assign(Trimmed(r.substr(24, 20)));
      const auto number = accounts.numbers.find(name);
      if (number == accounts.numbers.end()) Fail("account");
      char amount[32];
      // The amount is printed without its sign, which moves into the S or H that follows: -1150
      // becomes "11,50".
      const long long shown = cents < 0 ? -cents : cents;
      const int length = std::snprintf(amount, sizeof amount, "%lld,%02lld", shown / 100, shown % 100);
      buffer.append(amount, static_cast<std::size_t>(length));
      // Income above zero and expenses below zero give S, the opposite cases H. A zero amount
      // counts as not positive, so it gives H for income and S for an expense.
      buffer += income == (cents > 0) ? ";\"S\";;;;;" : ";\"H\";;;;;";
      buffer += accounts.cash;
      buffer += ';';
      buffer += number->second;
      buffer += ";\"\";";
      // Day and month only: "150192" gives 1501.
      buffer.append(r.data() + 16, 4);
      buffer += ";\"";
      AppendDigitsOf(buffer, r.substr(10, 6));
      buffer += "\";\"";
      AppendDigitsOf(buffer, r.substr(120, 6));
      buffer += "\";;\"";
      buffer += Trimmed(r.substr(100, 20));
      buffer += '"';
      // The booking text is the 14th field; 111 empty ones after it bring the line to 125.
      buffer.append(111, ';');
      buffer += "\r\n";
      if (buffer.size() >= kBuffer) {
        WriteOut(out, buffer.data(), buffer.size());
        buffer.clear();
      }
    }
  }
  // Writes the rest that never reached kBuffer; the file would otherwise lack its last lines.
  WriteOut(out, buffer.data(), buffer.size());
  if (::fsync(out) != 0 || ::close(out) != 0) Fail("fsync");
  ::close(in);
  return 0;
}

// An existing target folder ends the run, since mkdir refuses it.
int Copy(const char* from, const char* to, char** files, int count) {
  if (::mkdir(to, 0777) != 0) Fail(to);
  std::vector<char> buffer(1 << 20);
  for (int f = 0; f < count; ++f) {
    const std::string source = std::string(from) + "/" + files[f];
    const std::string target = std::string(to) + "/" + files[f];
    const int in = ::open(source.c_str(), O_RDONLY);
    if (in < 0) Fail(source.c_str());
    // With O_EXCL a file named twice in the list fails here instead of overwriting its first copy.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (out < 0) Fail(target.c_str());
    for (;;) {
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got < 0) Fail("read");
      if (got == 0) break;
      WriteOut(out, buffer.data(), static_cast<std::size_t>(got));
    }
    if (::fsync(out) != 0 || ::close(out) != 0) Fail("fsync");
    ::close(in);
  }
  // Syncing a file does not ensure that its name in the folder is on the disk, so the folder is
  // synced too, after all files are created.
  const int folder = ::open(to, O_RDONLY | O_DIRECTORY);
  if (folder < 0 || ::fsync(folder) != 0) Fail(to);
  ::close(folder);
  return 0;
}

}  // namespace

// Returns 2 for wrong arguments, while a failed run exits with 1. "copy" without files just
// creates the folder.
int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "datev") == 0) return Datev(argv[2], argv[3], argv[4]);
  if (argc >= 4 && std::strcmp(argv[1], "copy") == 0) return Copy(argv[2], argv[3], argv + 4, argc - 4);
  std::fprintf(stderr, "talkas_export_floor datev BOOKINGS CONFIG OUT | copy FROM TO FILE...\n");
  return 2;
}

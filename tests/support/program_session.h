// One session of the programs driven by bytes, for the whole-program fuzz targets and for the tests
// that replay what they found: a data directory built from the first bytes (sample books, then damage
// laid over their files), the rest read as keys. The programs run in turn on the headless console
// (the main program hands over to the closing program and back) until they end or the keys run out,
// while the books' invariants are watched batch by batch.
//
// Bytes:
//   0       the books: 0 an empty directory, 1 a year in progress, 2 a year with every month closed
//   1       the number of damages (0..7), each then
//           file (one of the data files), kind, offset low, offset high, length, then length bytes
//   rest    keys, one a byte (at most kMaxKeys): 0 Up, 1 Down, 2 Left, 3 Right, 4 Home, 5 End, 6 PgUp,
//           7 PgDn, 8 Backspace, 9 Tab, 10 and 13 Return, 11 Ins, 12 Del, 14 F1, 15 Esc, 16 a key the
//           PC keyboard lacks, 17..31 Up, Down, Return, "j" and "n" in turn, 127 Del; every other byte
//           is that character typed (CP437).
// Damage kinds: 0 the bytes laid over the file at the offset, 1 the file cut to the offset, 2 the bytes
// appended, 3 the file replaced by the bytes, 4 the header's count field written as the bytes, 5 the
// file removed, 6 every byte from the offset on, for length bytes, set to the first byte given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace talkas::test {

enum class FirstProgram { Main, Closing };

inline constexpr std::size_t kMaxKeys = 3000;

struct SessionResult {
  std::vector<std::string> findings;  // broken invariants, writes off the screen, runaway output
  int batches = 0;
};

SessionResult RunSession(const std::uint8_t* data, std::size_t size, FirstProgram first);

// The same session set up directly: the sample books (0, 1 or 2 as above), then the damage done to
// the data directory, then the keys.
struct SessionSetup {
  int books = 1;
  std::function<void(const std::filesystem::path& dataDirectory)> damage;
  std::vector<std::string> keys;
  FirstProgram first = FirstProgram::Main;
};
SessionResult RunSession(const SessionSetup& setup);
SessionResult RunSession(const std::string& bytes, FirstProgram first);

// The key a byte stands for (see above).
std::string SessionKey(std::uint8_t byte);

// The data files the damages are laid over, by the number a damage names (modulo their count).
const std::vector<std::string>& SessionFileNames();

}  // namespace talkas::test

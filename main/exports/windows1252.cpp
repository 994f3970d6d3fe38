#include "main/exports/windows1252.h"

#include <array>

#include "platform/cp437.h"

namespace talkas {

namespace {

// The code points Windows-1252 puts at 0x80..0x9F; 0 where it has none. 0xA0..0xFF are Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char StandIn(char32_t cp) {
  if (cp >= 0x2500 && cp <= 0x257F) {
    switch (cp) {
      case 0x2500: case 0x2550: return '-';
      case 0x2502: case 0x2551: return '|';
      default: return '+';
    }
  }
  if (cp >= 0x2580 && cp <= 0x259F) return '#';
  return '?';
}

char ToWindows1252(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(static_cast<unsigned char>(cp));
  // The index is the offset from 0x80: U+0192 stands at index 3 and becomes 0x83. Zero entries
  // mark unassigned bytes and must not match.
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  return StandIn(cp);
}

}  // namespace

std::string Windows1252FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char b : cp437) out += b == 0 ? ' ' : ToWindows1252(kCp437ToUnicode[b]);
  return out;
}

}  // namespace talkas

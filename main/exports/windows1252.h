// The accountant's import reads Windows-1252, the cash book keeps code page 437.
#pragma once

#include <string>
#include <string_view>

namespace talkas {

// Each CP437 byte as its Windows-1252 byte. Every character both code pages have keeps its form (the
// umlauts, ß, the accented letters, £, ¥, ½, °, ± and the like). What Windows-1252 cannot show becomes a
// stand-in that keeps a line readable: the frame lines "-" and "|", their corners and crossings "+",
// blocks and shades "#", everything else (Greek letters, arrows, card symbols) "?". A zero byte (a field
// never written) is a blank.
std::string Windows1252FromCp437(std::string_view cp437);

}  // namespace talkas

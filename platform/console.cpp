/*
 * Keeps the screen as a grid of cells and changes only that grid when text is written; the back
 * end shows it when Flush is called. Writing, clearing and line input share one write position and
 * one pair of colours. Waiting for a key flushes first if none is queued, so the user sees the
 * current state before the program blocks.
 */
#include "platform/console.h"

namespace talkas {

void Console::SetColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void Console::MoveCursor(int row, int column, bool cursorVisible) {
  if (row > 0) row_ = row;
  if (column > 0) column_ = column;
  cursorVisible_ = cursorVisible;
}

void Console::ClearScreen() {
  Cell blank;
  blank.ch = ' ';
  blank.fg = static_cast<std::uint8_t>(foreground_ & 15);
  blank.bg = static_cast<std::uint8_t>(background_ & 15);
  // Bit 16 of the foreground is the blink flag, so it is split off from the colour in the lower
  // four bits.
  blank.blink = (foreground_ & 16) != 0;
  for (auto& line : grid_) line.fill(blank);
  row_ = 1;
  column_ = 1;
}

void Console::Put(std::uint8_t ch) {
  // The wrap waits for the next character: after column 80 is filled the position rests at 81, so
  // a text that ends exactly there does not move to the next row by itself.
  if (column_ > kScreenColumns) {
    column_ = 1;
    ++row_;
  }
  if (row_ >= 1 && row_ <= kScreenRows) {
    Cell& c = grid_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)];
    c.ch = ch;
    c.fg = static_cast<std::uint8_t>(foreground_ & 15);
    c.bg = static_cast<std::uint8_t>(background_ & 15);
    c.blink = (foreground_ & 16) != 0;
  } else {
    ++offScreenWrites_;
  }
  ++column_;
  ++writtenSinceKey_;
}

std::string Console::KeyHandedOut(std::string key) {
  // An empty result means no key was waiting, so polling with ReadKey does not reset the count.
  if (!key.empty()) writtenSinceKey_ = 0;
  return key;
}

void Console::WriteText(std::string_view text, bool lineEnd) {
  for (char ch : text) Put(static_cast<std::uint8_t>(ch));
  if (lineEnd) {
    column_ = 1;
    // The last row is not left and nothing scrolls; further text overwrites row 25 from column 1.
    if (row_ < kScreenRows) ++row_;
  }
}

std::string Console::ReadKey() { return KeyHandedOut(NextKey(false)); }

std::string Console::WaitKey() {
  std::string key = NextKey(false);
  if (!key.empty()) return KeyHandedOut(std::move(key));
  Flush();
  return KeyHandedOut(NextKey(true));
}

// The result always holds a value here, because only a leavable input returns nullopt.
std::string Console::ReadLine(std::size_t maxLength) { return *ReadTypedLine(maxLength, false); }

std::optional<std::string> Console::ReadLineOrLeave(std::size_t maxLength) { return ReadTypedLine(maxLength, true); }

std::optional<std::string> Console::ReadTypedLine(std::size_t maxLength, bool leavable) {
  std::string typed;
  bool wasVisible = cursorVisible_;
  for (;;) {
    cursorVisible_ = true;
    std::string key = WaitKey();
    if (key == keys::Return) break;
    if (leavable && (key == keys::Escape || key == keys::F10)) {
      cursorVisible_ = wasVisible;
      return std::nullopt;
    }
    if (key == keys::Backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        --column_;
        Put(' ');
        --column_;
      }
      continue;
    }
    // Extended keys are two bytes long and drop out by their size. The unsigned cast lets the
    // characters from 128 up, such as umlauts, pass the test against 32.
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && typed.size() < maxLength) {
      typed += key;
      Put(static_cast<std::uint8_t>(key[0]));
    }
  }
  cursorVisible_ = wasVisible;
  WriteText("", true);
  return typed;
}

void Console::Beep() { Sound(); }

void Console::Flush() { Present(); }

const Cell& Console::At(int row, int column) const {
  return grid_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::string Console::Text(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count && c <= kScreenColumns; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

}  // namespace talkas

// The 80x25 text console both programs draw on. The base class keeps the cell grid, the colours and the
// write position; a back end (terminal or headless) shows the grid and delivers keys.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talkas {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Keys in the programs' own form: one byte for an ordinary key, byte 0 plus the scan code for an
// extended key.
namespace keys {
inline const std::string Return = "\r";
inline const std::string Backspace = "\b";
inline const std::string Escape = "\x1b";
inline const std::string Tab = "\t";
inline const std::string Up = std::string("\0H", 2);     // 72
inline const std::string Down = std::string("\0P", 2);   // 80
inline const std::string Left = std::string("\0K", 2);   // 75
inline const std::string Right = std::string("\0M", 2);  // 77
inline const std::string Home = std::string("\0G", 2);   // 71
inline const std::string End = std::string("\0O", 2);    // 79
inline const std::string Insert = std::string("\0R", 2); // 82
inline const std::string Delete = std::string("\0S", 2); // 83
inline const std::string F1 = std::string("\0;", 2);     // 59
inline const std::string F10 = std::string("\0D", 2);    // 68
inline const std::string PageUp = std::string("\0I", 2);   // 73
inline const std::string PageDown = std::string("\0Q", 2); // 81
// A key the PC keyboard does not have (a terminal's own key, a character without a CP437 code): a
// key for "press a key" and the new-start password, passed over by fields and menus.
inline const std::string Other = std::string("\0\xff", 2);
}  // namespace keys

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;  // 0..15
  std::uint8_t bg = 0;  // 0..15 (only 12 is ever used above 7)
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Foreground 0..15, plus 16 for blinking; background 0..7 (12 for the one bright background).
  void SetColours(int foreground, int background);
  // Row and column from 1; 0 leaves that coordinate unchanged.
  void MoveCursor(int row, int column, bool cursorVisible = false);
  void ClearScreen();
  // Writes CP437 bytes at the position; text past column 80 continues on the next row.
  void WriteText(std::string_view text, bool lineEnd = false);

  // "" when no key waits, else the key (never blocks).
  std::string ReadKey();
  // Blocks until a key arrives; keys typed ahead are delivered first.
  std::string WaitKey();
  // Echoes what is typed up to Return and returns it (the caller parses it as a number); characters
  // beyond maxLength are not taken, so the echo stays inside its box.
  std::string ReadLine(std::size_t maxLength = std::string::npos);
  // The same, but Esc or F10 leaves it: nullopt, and what was typed so far stays on the screen.
  std::optional<std::string> ReadLineOrLeave(std::size_t maxLength = std::string::npos);
  void Beep();
  // The time a key was read at: keys typed in quick succession count together (a list's typed search).
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // Shows what was drawn so far; called before every wait and at the end.
  void Flush();

  const Cell& At(int row, int column) const;
  // The bytes of columns first..first+count-1 of a row (for tests and for redrawing).
  std::string Text(int row, int column = 1, int count = kScreenColumns) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  int Foreground() const { return foreground_; }
  // The key WaitForKey returned last (the yes/no question reads it).
  const std::string& LastKey() const { return lastKey_; }
  void RememberKey(std::string key) { lastKey_ = std::move(key); }
  int Background() const { return background_; }

  // Characters written since a key was last handed to the program, and characters that fell outside the
  // 80x25 grid (they are dropped). A dialog that writes without end between two keys is a fault; one
  // that writes off the grid loses what it shows.
  std::uint64_t WrittenSinceKey() const { return writtenSinceKey_; }
  std::uint64_t OffScreenWrites() const { return offScreenWrites_; }

 protected:
  Console() = default;
  using Grid = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;
  const Grid& grid() const { return grid_; }

  // Back end: the next key; with block false "" when none waits. Blocking must not spin.
  virtual std::string NextKey(bool block) = 0;
  virtual void Sound() = 0;
  // Show the grid and the cursor on the device (the headless back end does nothing).
  virtual void Present() = 0;

 private:
  std::optional<std::string> ReadTypedLine(std::size_t maxLength, bool leavable);
  void Put(std::uint8_t ch);
  std::string KeyHandedOut(std::string key);

  Grid grid_{};
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = false;
  int foreground_ = 7;
  int background_ = 0;
  std::string lastKey_;
  std::uint64_t writtenSinceKey_ = 0;
  std::uint64_t offScreenWrites_ = 0;
};

}  // namespace talkas

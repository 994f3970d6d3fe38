// The scan codes are those the PC's keyboard services deliver. Shift alone does not change the code of
// a cursor or editing key there (Shift-Left is Left), and with Ctrl or Alt held Shift is passed over
// as well; a combination the PC keyboard gives no code of its own is keys::Other.
#include "platform/curses_keys.h"

#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

namespace {

std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

struct EditingKey {
  int code;                // curses' code of the key
  int shiftedCode;         // curses' code of the key with Shift
  std::string_view name;   // the terminal's name of the key, with the modifier digit after it
  int plain, ctrl, alt;    // scan codes
};

constexpr EditingKey kEditingKeys[] = {
    {KEY_UP, KEY_SR, "kUP", 72, 141, 152},
    {KEY_DOWN, KEY_SF, "kDN", 80, 145, 160},
    {KEY_LEFT, KEY_SLEFT, "kLFT", 75, 115, 155},
    {KEY_RIGHT, KEY_SRIGHT, "kRIT", 77, 116, 157},
    {KEY_HOME, KEY_SHOME, "kHOM", 71, 119, 151},
    {KEY_END, KEY_SEND, "kEND", 79, 117, 159},
    {KEY_PPAGE, KEY_SPREVIOUS, "kPRV", 73, 132, 153},
    {KEY_NPAGE, KEY_SNEXT, "kNXT", 81, 118, 161},
    {KEY_IC, KEY_SIC, "kIC", 82, 146, 162},
    {KEY_DC, KEY_SDC, "kDC", 83, 147, 163},
};

// The keypad's keys with Num Lock off.
struct KeypadKey {
  int code;
  int plain, alt;
};
constexpr KeypadKey kKeypadKeys[] = {
    {KEY_A1, 71, 151}, {KEY_A3, 73, 153}, {KEY_B2, 76, 0}, {KEY_C1, 79, 159}, {KEY_C3, 81, 161},
};

enum class Held { None, Ctrl, Alt, Other };

// Modifier digits of the terminal's key names: 2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift,
// 7 Ctrl+Alt, 8 all three.
Held HeldByDigit(char digit) {
  switch (digit) {
    case '2': return Held::None;
    case '3': case '4': return Held::Alt;
    case '5': case '6': return Held::Ctrl;
    default: return Held::Other;
  }
}

int ScanOf(const EditingKey& key, Held held) {
  switch (held) {
    case Held::None: return key.plain;
    case Held::Ctrl: return key.ctrl;
    case Held::Alt: return key.alt;
    case Held::Other: break;
  }
  return 0;
}

// The terminal numbers its function keys on: F13-F24 are F1-F12 with Shift, F25-F36 with Ctrl,
// F37-F48 with Ctrl+Shift, F49-F60 with Alt, F61-F63 with Alt+Shift.
int FunctionKeyScan(int number, bool altHeld) {
  if (number < 1 || number > 63) return 0;
  const int group = (number - 1) / 12;
  const int index = (number - 1) % 12 + 1;  // 1..12
  Held held = group == 0 || group == 1 ? Held::None : group == 2 || group == 3 ? Held::Ctrl : Held::Alt;
  const bool shift = group == 1;
  if (altHeld) {
    if (held != Held::None || shift) return 0;
    held = Held::Alt;
  }
  if (held == Held::Ctrl) return index <= 10 ? 93 + index : 136 + index - 10;
  if (held == Held::Alt) return index <= 10 ? 103 + index : 138 + index - 10;
  if (shift) return index <= 10 ? 83 + index : 134 + index - 10;
  return index <= 10 ? 58 + index : 132 + index - 10;
}

// The scan code of a key curses knows, with or without Alt held; 0 when the PC keyboard has none.
int ScanOfCursesKey(int code, std::string_view name, bool altHeld) {
  const Held base = altHeld ? Held::Alt : Held::None;
  for (const auto& key : kEditingKeys) {
    if (code == key.code || code == key.shiftedCode) return ScanOf(key, base);
    if (name.size() <= key.name.size() + 1 && name.substr(0, key.name.size()) == key.name) {
      if (name.size() == key.name.size()) return ScanOf(key, base);  // Shift
      const Held held = HeldByDigit(name.back());
      if (held == Held::Other || (altHeld && held != Held::None)) return 0;
      return ScanOf(key, altHeld ? Held::Alt : held);
    }
  }
  for (const auto& key : kKeypadKeys)
    if (code == key.code) return altHeld ? key.alt : key.plain;
  if (code >= KEY_F(1) && code <= KEY_F(63)) return FunctionKeyScan(code - KEY_F(0), altHeld);
  if (code == KEY_BTAB) return altHeld ? 0 : 15;
  return 0;
}

// Alt with a letter, digit or punctuation key: the scan code of the key's place on the keyboard.
int AltScanOfCharacter(char32_t ch) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kRowStart[] = {16, 30, 44};
  if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
  if (ch >= 'A' && ch <= 'Z') {
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
      const std::size_t at = kRows[row].find(static_cast<char>(ch));
      if (at != std::string_view::npos) return kRowStart[row] + static_cast<int>(at);
    }
  }
  if (ch >= '1' && ch <= '9') return 120 + static_cast<int>(ch - '1');
  switch (ch) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 27: return 1;
    case 8: case 127: return 14;
    case 10: case 13: return 28;
    case 9: return 165;
    default: return 0;
  }
}

}  // namespace

std::string KeyFromCursesCode(int code, std::string_view name) {
  if (code == KEY_ENTER) return keys::Return;
  if (code == KEY_BACKSPACE) return keys::Backspace;
  const int scan = ScanOfCursesKey(code, name, false);
  return scan != 0 ? Extended(scan) : keys::Other;
}

std::string AltKeyFromCursesCode(int code, std::string_view name) {
  if (code == KEY_ENTER) return Extended(166);  // Alt with the keypad's Enter
  if (code == KEY_BACKSPACE) return Extended(14);
  const int scan = ScanOfCursesKey(code, name, true);
  return scan != 0 ? Extended(scan) : keys::Other;
}

std::string KeyFromCharacter(char32_t ch) {
  if (ch == 10 || ch == 13) return keys::Return;
  if (ch == 8 || ch == 127) return keys::Backspace;
  if (ch == 0) return Extended(3);  // Ctrl-@: the NUL byte alone would read as half an extended key
  const int byte = UnicodeToCp437(ch);
  return byte >= 0 ? std::string(1, static_cast<char>(byte)) : keys::Other;
}

std::string AltKeyFromCharacter(char32_t ch) {
  if (ch == ' ') return " ";  // the PC gives Alt-Space as a plain blank
  const int scan = AltScanOfCharacter(ch);
  return scan != 0 ? Extended(scan) : keys::Other;
}

}  // namespace talkas

// The keys curses reports, as the programs see them: the PC keyboard's scan codes for every key it
// has, and one key of its own (keys::Other) for the rest, so that no key is lost.
#include <gtest/gtest.h>

#include <curses.h>

#include <ostream>
#include <string>

#include "platform/console.h"
#include "platform/curses_keys.h"

namespace talkas {
namespace {

// The NUL is built with a count because a std::string made from the literal "\0" would be empty.
// The result is two bytes: Scan(72) is NUL followed by 'H'. A code above 127, such as 152, may not
// fit a signed char, but the cast keeps its eight bits, so it still compares byte for byte.
std::string Scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

// Code and name go together into both conversions, because several rows share one code and differ
// by name alone.
struct CodeCase {
  const char* what;
  int code;
  const char* name;  // keyname() of the code; the terminal's own names for the keys curses numbers at start
  std::string plain;
  std::string withAlt;  // the same key code right behind an Esc
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CodeCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.what; }

// Codes far above curses' standard keys stand for the ones it numbers when it reads the terminal.
constexpr int kAssigned = KEY_MAX + 100;

// For cursor and editing keys the Alt code lies 80 above the plain one: Up is 72, and 72 + 80 =
// 152. Function keys come in blocks of twelve, so KEY_F(13) is Shift F1, and KEY_F(41), being 36 +
// 5, is Ctrl-Shift F5, which expects the Ctrl F5 code 94 + 4 = 98. Rows with kAssigned can be told
// apart by the name alone. Where the code already stands for Ctrl or Alt, an Esc in front of it
// yields keys::Other.
const CodeCase kCodeCases[] = {
    {"Up", KEY_UP, "KEY_UP", Scan(72), Scan(152)},
    {"Down", KEY_DOWN, "KEY_DOWN", Scan(80), Scan(160)},
    {"Left", KEY_LEFT, "KEY_LEFT", Scan(75), Scan(155)},
    {"Right", KEY_RIGHT, "KEY_RIGHT", Scan(77), Scan(157)},
    {"Home", KEY_HOME, "KEY_HOME", Scan(71), Scan(151)},
    {"End", KEY_END, "KEY_END", Scan(79), Scan(159)},
    {"PgUp", KEY_PPAGE, "KEY_PPAGE", Scan(73), Scan(153)},
    {"PgDn", KEY_NPAGE, "KEY_NPAGE", Scan(81), Scan(161)},
    {"Ins", KEY_IC, "KEY_IC", Scan(82), Scan(162)},
    {"Del", KEY_DC, "KEY_DC", Scan(83), Scan(163)},
    // Shift does not change a cursor key's code on the PC.
    {"ShiftUp", KEY_SR, "KEY_SR", Scan(72), Scan(152)},
    {"ShiftDown", KEY_SF, "KEY_SF", Scan(80), Scan(160)},
    {"ShiftLeft", KEY_SLEFT, "KEY_SLEFT", Scan(75), Scan(155)},
    {"ShiftRight", KEY_SRIGHT, "KEY_SRIGHT", Scan(77), Scan(157)},
    {"ShiftHome", KEY_SHOME, "KEY_SHOME", Scan(71), Scan(151)},
    {"ShiftEnd", KEY_SEND, "KEY_SEND", Scan(79), Scan(159)},
    {"ShiftPgUp", KEY_SPREVIOUS, "KEY_SPREVIOUS", Scan(73), Scan(153)},
    {"ShiftPgDn", KEY_SNEXT, "KEY_SNEXT", Scan(81), Scan(161)},
    {"ShiftIns", KEY_SIC, "KEY_SIC", Scan(82), Scan(162)},
    {"ShiftDel", KEY_SDC, "KEY_SDC", Scan(83), Scan(163)},
    {"ShiftUpByName", kAssigned, "kUP", Scan(72), Scan(152)},
    {"ShiftDownByName", kAssigned, "kDN2", Scan(80), Scan(160)},
    {"CtrlLeft", kAssigned, "kLFT5", Scan(115), keys::Other},
    {"CtrlRight", kAssigned, "kRIT5", Scan(116), keys::Other},
    {"CtrlHome", kAssigned, "kHOM5", Scan(119), keys::Other},
    {"CtrlEnd", kAssigned, "kEND5", Scan(117), keys::Other},
    {"CtrlPgUp", kAssigned, "kPRV5", Scan(132), keys::Other},
    {"CtrlPgDn", kAssigned, "kNXT5", Scan(118), keys::Other},
    {"CtrlUp", kAssigned, "kUP5", Scan(141), keys::Other},
    {"CtrlDown", kAssigned, "kDN5", Scan(145), keys::Other},
    {"CtrlIns", kAssigned, "kIC5", Scan(146), keys::Other},
    {"CtrlDel", kAssigned, "kDC5", Scan(147), keys::Other},
    {"CtrlShiftLeft", kAssigned, "kLFT6", Scan(115), keys::Other},
    {"AltLeft", kAssigned, "kLFT3", Scan(155), keys::Other},
    {"AltShiftRight", kAssigned, "kRIT4", Scan(157), keys::Other},
    {"AltUp", kAssigned, "kUP3", Scan(152), keys::Other},
    {"AltPgDn", kAssigned, "kNXT3", Scan(161), keys::Other},
    {"AltDel", kAssigned, "kDC3", Scan(163), keys::Other},
    {"CtrlAltLeftHasNoCode", kAssigned, "kLFT7", keys::Other, keys::Other},
    {"KeypadCorners", KEY_A1, "KEY_A1", Scan(71), Scan(151)},
    {"KeypadPgUp", KEY_A3, "KEY_A3", Scan(73), Scan(153)},
    {"KeypadCentre", KEY_B2, "KEY_B2", Scan(76), keys::Other},
    {"KeypadEnd", KEY_C1, "KEY_C1", Scan(79), Scan(159)},
    {"KeypadPgDn", KEY_C3, "KEY_C3", Scan(81), Scan(161)},
    {"KeypadEnter", KEY_ENTER, "KEY_ENTER", keys::Return, Scan(166)},
    {"BackspaceKey", KEY_BACKSPACE, "KEY_BACKSPACE", keys::Backspace, Scan(14)},
    {"ShiftTab", KEY_BTAB, "KEY_BTAB", Scan(15), keys::Other},
    {"F1", KEY_F(1), "KEY_F(1)", Scan(59), Scan(104)},
    {"F10", KEY_F(10), "KEY_F(10)", Scan(68), Scan(113)},
    {"F11", KEY_F(11), "KEY_F(11)", Scan(133), Scan(139)},
    {"F12", KEY_F(12), "KEY_F(12)", Scan(134), Scan(140)},
    {"ShiftF1", KEY_F(13), "KEY_F(13)", Scan(84), keys::Other},
    {"ShiftF10", KEY_F(22), "KEY_F(22)", Scan(93), keys::Other},
    {"ShiftF11", KEY_F(23), "KEY_F(23)", Scan(135), keys::Other},
    {"ShiftF12", KEY_F(24), "KEY_F(24)", Scan(136), keys::Other},
    {"CtrlF1", KEY_F(25), "KEY_F(25)", Scan(94), keys::Other},
    {"CtrlF10", KEY_F(34), "KEY_F(34)", Scan(103), keys::Other},
    {"CtrlF12", KEY_F(36), "KEY_F(36)", Scan(138), keys::Other},
    {"CtrlShiftF5", KEY_F(41), "KEY_F(41)", Scan(98), keys::Other},
    {"AltF1", KEY_F(49), "KEY_F(49)", Scan(104), keys::Other},
    {"AltF10", KEY_F(58), "KEY_F(58)", Scan(113), keys::Other},
    {"AltF12", KEY_F(60), "KEY_F(60)", Scan(140), keys::Other},
    {"AltShiftF2", KEY_F(62), "KEY_F(62)", Scan(105), keys::Other},
    {"MouseIsAKeyOfItsOwn", KEY_MOUSE, "KEY_MOUSE", keys::Other, keys::Other},
    {"UnnamedCode", kAssigned, "", keys::Other, keys::Other},
    {"TerminalsOwnKey", kAssigned, "kpADD", keys::Other, keys::Other},
};

// The empty fixture ties the row type to a suite name. Its tests are registered under
// Table/CursesKeyCodes, so the plain TEST further down can use the name CursesKeyCodes without a
// clash of fixtures.
class CursesKeyCodes : public ::testing::TestWithParam<CodeCase> {};

// Both expectations are non-fatal, so a wrong plain key does not hide a wrong Alt key in the same
// row.
TEST_P(CursesKeyCodes, BecomeThePcKey) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(KeyFromCursesCode(c.code, c.name), c.plain);
  EXPECT_EQ(AltKeyFromCursesCode(c.code, c.name), c.withAlt);
}

// The text in what becomes the end of the test name, as in Table/CursesKeyCodes.BecomeThePcKey/Up.
// GoogleTest accepts only letters, digits and underscores there and rejects duplicates, so a new
// row needs a unique name without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Table, CursesKeyCodes, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.what); });

// The character is a Unicode code point, while the expected plain key is a CP437 byte: U+00E4 has
// to come out as 0x84.
struct CharacterCase {
  const char* what;
  char32_t ch;
  std::string plain;
  std::string withAlt;  // the character right behind an Esc
};
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.what; }

// Alt codes go by the key and not by the character, so 'q' and 'Q' both expect Scan(16). The
// digits follow the keyboard's order, with 1 at 120, 9 at 128 and 0 behind it at 129. Space stays
// a single blank even behind an Esc.
const CharacterCase kCharacterCases[] = {
    {"LetterQ", U'q', "q", Scan(16)},
    {"CapitalQ", U'Q', "Q", Scan(16)},
    {"LetterP", U'p', "p", Scan(25)},
    {"LetterA", U'a', "a", Scan(30)},
    {"LetterL", U'l', "l", Scan(38)},
    {"LetterZ", U'z', "z", Scan(44)},
    {"LetterM", U'M', "M", Scan(50)},
    {"Digit1", U'1', "1", Scan(120)},
    {"Digit9", U'9', "9", Scan(128)},
    {"Digit0", U'0', "0", Scan(129)},
    {"Minus", U'-', "-", Scan(130)},
    {"Equals", U'=', "=", Scan(131)},
    {"Brackets", U'[', "[", Scan(26)},
    {"Comma", U',', ",", Scan(51)},
    {"Slash", U'/', "/", Scan(53)},
    {"Escape", 27, keys::Escape, Scan(1)},
    {"Return", 13, keys::Return, Scan(28)},
    {"LineFeedIsReturn", 10, keys::Return, Scan(28)},
    {"Backspace127", 127, keys::Backspace, Scan(14)},
    {"Backspace8", 8, keys::Backspace, Scan(14)},
    {"Tab", 9, keys::Tab, Scan(165)},
    {"Space", U' ', " ", " "},
    {"CtrlC", 3, "\x03", keys::Other},
    // Ctrl-@ sends NUL, which alone would read as the first half of an extended key.
    {"CtrlAt", 0, Scan(3), keys::Other},
    {"UmlautAsCp437", U'ä', "\x84", keys::Other},
    {"SharpS", U'ß', "\xe1", keys::Other},
    {"NoCp437Code", U'€', keys::Other, keys::Other},
};

class TypedCharacters : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(TypedCharacters, BecomeThePcKey) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(KeyFromCharacter(c.ch), c.plain);
  EXPECT_EQ(AltKeyFromCharacter(c.ch), c.withAlt);
}

// The prefix Table can be used again because only prefix and fixture together have to be unique.
INSTANTIATE_TEST_SUITE_P(Table, TypedCharacters, ::testing::ValuesIn(kCharacterCases),
                         [](const ::testing::TestParamInfo<CharacterCase>& info) {
                           return std::string(info.param.what);
                         });

// No key the keyboard delivers may end up as a key that a field reads as Return or Backspace: the
// field editor goes by the last byte of an extended key.
TEST(CursesKeyCodes, NoExtendedKeyEndsInReturnOrBackspace) {
  // Only two-byte keys are looked at: a single '\r' or '\b' is the real Return or Backspace and
  // has to pass.
  auto check = [](const std::string& key, const char* what) {
    if (key.size() == 2) {
      EXPECT_NE(key[1], '\r') << what;
      EXPECT_NE(key[1], '\b') << what;
    }
  };
  // The table is reused here for its inputs only; the expected columns play no part.
  for (const auto& c : kCodeCases) {
    check(KeyFromCursesCode(c.code, c.name), c.what);
    check(AltKeyFromCursesCode(c.code, c.name), c.what);
  }
  // Curses sets aside 64 function key codes, 0 to 63, so this also reaches the ones without a row
  // in the table. The empty name leaves the code alone to decide.
  for (int n = 0; n <= 63; ++n) {
    check(KeyFromCursesCode(KEY_F(n), ""), "function key");
    check(AltKeyFromCursesCode(KEY_F(n), ""), "Alt function key");
  }
  // This range takes in the control characters, ASCII and Latin-1, so the characters 8 and 13
  // themselves are tried with and without Alt.
  for (char32_t ch = 0; ch < 256; ++ch) {
    check(KeyFromCharacter(ch), "character");
    check(AltKeyFromCharacter(ch), "Alt character");
  }
}

}  // namespace
}  // namespace talkas

/*
 * Feeds key sequences to EditField on a headless console and checks the text it returns, the
 * cursor and what stands on the screen. The bulk is a table of cases run by one parameterised
 * test; separate tests cover the start text, keys typed ahead, leaving without a text and a field
 * of width 0. EditField returns only after Return, Esc or F10, so a look into the middle of an
 * edit lets the keys run out instead. The last tests check the capitals and the character sets
 * that decide which keys a field admits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/headless_console.h"
#include "screen/field_editor.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// One row of the table. A row with a cursor column other than 0 is stopped before Return, so its
// expected text is never compared and stays "".
struct EditCase {
  const char* name;
  int width;
  std::string_view allowed;
  std::vector<std::string> keys;  // Return is appended
  std::string expected;
  int cursorColumnBeforeReturn;   // 1-based within the field, 0 = not checked
};

// Makes one key of each byte. A key is a string because control keys can need more than one byte,
// as F2 does in the table.
std::vector<std::string> Chars(std::string_view s) {
  std::vector<std::string> out;
  for (char ch : s) out.emplace_back(1, ch);
  return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. A failing case is then shown by its name and not as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditFieldCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldCases, ReturnsTheEditedText) {
  const EditCase& c = GetParam();
  HeadlessConsole console;
  for (const auto& k : c.keys) console.Press(k);
  int cursorSeen = 0;
  if (c.cursorColumnBeforeReturn) {
    // Stop just before Return to look at the cursor.
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EditField(console, 18, 6, c.width, c.allowed); }));
    // The field starts at screen column 6, so column 11 is place 11 - 6 + 1 = 6, the last one of a
    // field of width 6.
    cursorSeen = console.CursorColumn() - 6 + 1;
    EXPECT_EQ(cursorSeen, c.cursorColumnBeforeReturn);
    EXPECT_TRUE(console.CursorVisible());
    return;
  }
  console.Press(keys::Return);
  EXPECT_EQ(EditField(console, 18, 6, c.width, c.allowed), c.expected);
  EXPECT_FALSE(console.CursorVisible());
}

// LeftLeftBackspace: after "abc" the cursor is at place 4, two steps left put it on b at place 2,
// and Backspace takes the a away, leaving "bc" with the cursor at 1. InsertAfterDelete: Delete
// leaves five characters in six places, so x fits and y is ignored. LeadingBlankKept: blanks at
// the end are dropped, those in front stay. F2 is built with an explicit length because its first
// byte is zero and would end a plain literal. The names become test names, so they must be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldCases,
    ::testing::Values(
        EditCase{"EmptyReturn", 6, AllChars, {}, "", 0},
        EditCase{"HomeDel", 6, AllChars, Join({Chars("abc"), {keys::Home, keys::Delete}}), "bc", 0},
        EditCase{"LeftLeftBackspace", 6, AllChars, Join({Chars("abc"), {keys::Left, keys::Left, keys::Backspace}}),
                 "bc", 0},
        EditCase{"LeftLeftBackspaceCursorOnB", 6, AllChars,
                 Join({Chars("abc"), {keys::Left, keys::Left, keys::Backspace}}), "", 1},
        EditCase{"SeventhReplacesSixth", 6, AllChars, Chars("abcdefg"), "abcdeg", 0},
        EditCase{"InsertFullFieldIgnored", 6, AllChars,
                 Join({Chars("abcdef"), {keys::Home, keys::Insert}, Chars("xy")}), "abcdef", 0},
        EditCase{"InsertAfterDelete", 6, AllChars,
                 Join({Chars("abcdef"), {keys::Home, keys::Delete, keys::Insert}, Chars("xy")}), "xbcdef", 0},
        EditCase{"InsertShiftsRight", 6, AllChars, Join({Chars("abc"), {keys::Home, keys::Insert}, Chars("x")}),
                 "xabc", 0},
        EditCase{"InsertToggledOff", 6, AllChars,
                 Join({Chars("abc"), {keys::Home, keys::Insert, keys::Insert}, Chars("x")}), "xbc", 0},
        EditCase{"LeadingBlankKept", 6, AllChars, Chars(" 12  "), " 12", 0},
        EditCase{"DigitsRefuseLettersMinusComma", 9, DigitChars, Chars("1a-2,3.5"), "123.5", 0},
        EditCase{"EndGoesToLastPlace", 6, AllChars, Join({Chars("ab"), {keys::End}, Chars("z")}), "ab   z", 0},
        EditCase{"EndCursor", 6, AllChars, Join({Chars("ab"), {keys::End}}), "", 6},
        EditCase{"RightStopsAtWidth", 3, AllChars, {keys::Right, keys::Right, keys::Right, keys::Right}, "", 3},
        EditCase{"LeftStopsAtOne", 3, AllChars, {keys::Left, keys::Left}, "", 1},
        EditCase{"BackspaceAtOneDoesNothing", 6, AllChars, Join({Chars("ab"), {keys::Home, keys::Backspace}}), "ab",
                 0},
        EditCase{"OtherControlKeysIgnored", 6, AllChars,
                 Join({Chars("a"), {keys::Tab, keys::Up, keys::Down, std::string("\0<", 2)}, Chars("b")}), "ab", 0},  // F2
        EditCase{"UmlautsAdmitted", 6, AllChars, {"\x84", "\xE1"}, "\x84\xE1", 0},
        EditCase{"QuoteAtTildeBracesNeverTyped", 6, AllChars, Chars("\"@{}~x"), "x", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditField, WritesTheFieldAndEachTypedCharacter) {
  HeadlessConsole console;
  console.SetColours(4, 7);
  console.Type("ab");
  // The start text does not move the cursor to its end: typing begins at the first place and
  // overwrites, so "ab" over "xyz" gives "abz".
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EditField(console, 18, 6, 6, AllChars, "xyz"); }));
  EXPECT_EQ(console.Line(18, 6, 6), "abz   ");
  EXPECT_EQ(console.At(18, 6).fg, 4);
  // Column 11 is the sixth and last place; the field takes its colours over the full width, also
  // where no text stands.
  EXPECT_EQ(console.At(18, 11).bg, 7);
}

TEST(EditField, UsesKeysTypedAhead) {
  HeadlessConsole console;
  console.Burst({"1", "2", keys::Return});
  EXPECT_EQ(EditField(console, 8, 17, 6, DigitChars), "12");
}

TEST(EditField, EscAndF10LeaveWithoutATextWhatEverWasTyped) {
  for (const std::string& escape : {keys::Escape, keys::F10}) {
    HeadlessConsole console;
    console.Press({"a", "b", escape});
    // nullopt keeps leaving apart from Return on an empty field, which gives "". Neither the start
    // text nor the typed characters come back.
    EXPECT_EQ(EditField(console, 18, 6, 6, AllChars, "xyz"), std::nullopt);
    EXPECT_FALSE(console.CursorVisible());
  }
  HeadlessConsole console;  // F1's box takes the key after it, and the field goes on
  console.Press({"a", keys::F1, "b", "c", keys::Return});
  EXPECT_EQ(EditField(console, 18, 6, 6, AllChars), "ac");
}

TEST(EditField, FieldWithoutPlacesGivesAnEmptyText) {
  HeadlessConsole console;
  // With no place to hold a character, typing, End and Insert must all do nothing, and the start
  // text is dropped too. Return still counts as an answer, hence "" and not nullopt.
  console.Press({"a", keys::End, "b", keys::Insert, "c", keys::Return});
  EXPECT_EQ(EditField(console, 18, 6, 0, AllChars, "xyz"), "");
}

TEST(ToUpperText, CapitalsUmlautsButNotSharpS) {
  EXPECT_EQ(ToUpperText(Cp("straße ölmühle")), Cp("STRAßE ÖLMÜHLE"));
  // Letters that are capitals already, digits and punctuation pass through unchanged.
  EXPECT_EQ(ToUpperText(Cp("miete für büro äÄ 1,-")), Cp("MIETE FÜR BÜRO ÄÄ 1,-"));
}

TEST(CharacterSets, HoldExactlyTheirCharacters) {
  // The point is admitted but minus and comma are not, which is why the table's "1a-2,3.5" becomes
  // "123.5".
  EXPECT_EQ(DigitChars, "1234567890.");
  EXPECT_EQ(LetterChars.size(), 2u + 26u + 26u + 7u);
  EXPECT_EQ(PunctuationChars.size(), 30u);
  EXPECT_EQ(PunctuationChars.find('\xF8') != std::string_view::npos, true);  // degree sign
  for (char ch : std::string_view("\"@{}~")) EXPECT_EQ(AllChars.find(ch), std::string_view::npos) << ch;
}

}  // namespace
}  // namespace talkas::test

/*
 * Edits one line of text in place on the console. EditField keeps a buffer of exactly `width`
 * bytes, padded with blanks, and repaints from it, so buffer index and screen column always differ
 * by `column` alone. Each round shows the cursor, waits for one key and hides the cursor again.
 * Return ends the loop and gives the text, an escape gives nullopt.
 */
#include "screen/field_editor.h"

#include "screen/kit.h"

namespace talkas {

std::optional<std::string> EditField(Console& console, int row, int column, int width, std::string_view allowed,
                      std::string_view text) {
  if (width < 1) return std::string();  // no place to type in
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  const auto w = static_cast<std::size_t>(width);
  std::size_t pos = 0;  // 0-based
  bool insert = false;
  auto rewrite = [&] {
    console.MoveCursor(row, column);
    console.WriteText(field);
  };
  rewrite();
  for (;;) {
    console.MoveCursor(row, column + static_cast<int>(pos), true);
    std::string key = console.WaitKey();
    console.MoveCursor(0, 0, false);
    if (key.empty()) continue;
    if (IsEscapeKey(key)) return std::nullopt;
    if (key == keys::F1) {
      ShowKeyHelp(console, HelpPlace::Field);
      continue;
    }
    // Unsigned, so that code page 437 letters such as ä (0x84) count as characters and not as
    // negative control values.
    const auto first = static_cast<unsigned char>(key[0]);
    if (first >= 32) {
      const char ch = key[0];
      if (allowed.find(ch) == std::string_view::npos) continue;
      if (insert) {
        // Inserting pushes the last cell out, so it must be blank: in a field of 3, "ab " accepts
        // another character and "abc" refuses it.
        if (field[w - 1] != ' ') continue;  // the field is full
        field.insert(pos, 1, ch);
        field.resize(w);
        rewrite();
      } else {
        field[pos] = ch;
        console.MoveCursor(row, column + static_cast<int>(pos));
        console.WriteText(std::string_view(&field[pos], 1));
      }
      // At the last cell the cursor stays, and the next character typed there overwrites it.
      if (pos + 1 < w) ++pos;
      continue;
    }
    // A control key counts by its last byte: the scan code of an extended key, or the byte itself.
    const auto control = static_cast<unsigned char>(key.back());
    if (control == 13) break;
    switch (control) {
      case 77:  // Right
        if (pos + 1 < w) ++pos;
        break;
      case 75:  // Left
        if (pos > 0) --pos;
        break;
      case 71:  // Home
        pos = 0;
        break;
      case 79:  // End
        pos = w - 1;
        break;
      case 83:  // Del
        field.erase(pos, 1);
        // The blank added at the end brings the buffer back to `width` bytes and wipes the old
        // last character from the screen.
        field += ' ';
        rewrite();
        break;
      case 8:  // Backspace
        if (pos > 0) {
          field.erase(pos - 1, 1);
          field += ' ';
          rewrite();
          --pos;
        }
        break;
      case 82:  // Ins
        insert = !insert;
        break;
      default:
        break;
    }
  }
  console.MoveCursor(0, 0, false);
  std::size_t end = field.find_last_not_of(' ');
  // Leading blanks are kept. A field of blanks gives an empty string, which callers can tell from
  // the nullopt of an escape.
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

std::string ToUpperText(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 'a' && b <= 'z') ch = static_cast<char>(b - 'a' + 'A');
    else if (b == 0x84) ch = static_cast<char>(0x8E);  // ä
    else if (b == 0x94) ch = static_cast<char>(0x99);  // ö
    else if (b == 0x81) ch = static_cast<char>(0x9A);  // ü
  }
  return out;
}

}  // namespace talkas

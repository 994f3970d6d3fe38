/*
 * Lets the user move through a numbered list and tells the caller which entry and which key ended
 * it. BrowseList knows only index numbers: `show` paints an entry, and `nameOf`, if given,
 * supplies names for jumping by typing. A key is tried as an end key, an escape, help, name search
 * and movement, in that order. The other functions paint the search field and the hint row.
 */
#include "screen/list_browser.h"

#include <algorithm>
#include <optional>

#include "screen/field_editor.h"
#include "screen/kit.h"

namespace talkas {

namespace {

// Keeps out extended keys, which are longer than one byte, and a lone zero byte.
bool IsOneByte(const std::string& key) { return key.size() == 1 && key[0] != '\0'; }

// A name search starts only with a letter or a digit, so a stray blank or comma does not jump.
bool StartsNameSearch(const std::string& key) {
  if (!IsOneByte(key) || key == " " || key == ",") return false;
  const char ch = key[0];
  return LetterChars.find(ch) != std::string_view::npos || (ch >= '0' && ch <= '9');
}

// Once a prefix is being typed, every character a name can hold continues it ("KONTO 5").
bool ContinuesNameSearch(const std::string& key) {
  return IsOneByte(key) && AllChars.find(key[0]) != std::string_view::npos;
}

// Entries from `from` on, round to `first` once.
std::optional<int> FindByName(int first, int last, int from, const std::string& prefix,
                              const ListEntryName& nameOf) {
  const int count = last - first + 1;
  for (int step = 0; step < count; ++step) {
    // Wraps past the end: with entries 1 to 5 and `from` 4 the order is 4, 5, 1, 2, 3. `from` may
    // be last + 1, which begins at `first`. An empty range never gets here, so the remainder is
    // not taken by 0.
    const int index = first + (from - first + step) % count;
    // Only the name is turned into capitals here; the prefix must already be in capitals.
    if (ToUpperText(nameOf(index)).starts_with(prefix)) return index;
  }
  return std::nullopt;
}

}  // namespace

ListChoice BrowseList(Console& console, int first, int last, int start, const std::function<void(int)>& show,
                      const std::vector<std::string>& endKeys, const ListEntryName& nameOf) {
  int index = start;
  std::string typed;  // the name prefix typed so far, in capitals
  std::chrono::steady_clock::time_point typedAt{};
  show(index);
  for (;;) {
    std::string key = console.WaitKey();
    const auto now = console.Now();
    // Tested first, so a key the caller lists ends the list even if it could also move the bar or
    // begin a name.
    if (std::find(endKeys.begin(), endKeys.end(), key) != endKeys.end()) return {index, std::move(key)};
    // F10 is handed back as Escape too, so the caller has one key to test for.
    if (IsEscapeKey(key)) return {index, keys::Escape};
    if (key == keys::F1) {
      const bool searches = std::find(endKeys.begin(), endKeys.end(), "/") != endKeys.end();
      ShowKeyHelp(console, searches ? HelpPlace::TableList : nameOf ? HelpPlace::NameList : HelpPlace::List);
      typed.clear();
      continue;
    }

    if (nameOf) {
      // After "K", an "O" within the pause searches for "KO" from the current entry on. After the
      // pause a letter starts a new prefix and searches from the next entry, so a repeated "K"
      // steps through the names with K.
      const bool refining = !typed.empty() && now - typedAt < kListTypingPause && ContinuesNameSearch(key);
      if (refining || StartsNameSearch(key)) {
        if (!refining) typed.clear();
        typed += ToUpperText(key);
        typedAt = now;
        // A refined prefix may still fit the entry the shorter one found.
        if (const auto found = FindByName(first, last, refining ? index : index + 1, typed, nameOf))
          index = *found;
        else
          console.Beep();
        show(index);
        continue;
      }
    }
    // Any key that is not part of a name ends the prefix, so a letter typed after an arrow key
    // begins a new search.
    typed.clear();

    int wanted = index;
    if (key == keys::Up)
      wanted = index - 1;
    else if (key == keys::Down)
      wanted = index + 1;
    else if (key == keys::PageUp)
      wanted = index - kListPageSize;
    else if (key == keys::PageDown)
      wanted = index + kListPageSize;
    else if (key == keys::Home)
      wanted = first;
    else if (key == keys::End)
      wanted = last;
    else
      continue;
    // A step past either end beeps but still moves as far as it can: Page Up close to the top
    // lands on `first`.
    if (wanted < first || wanted > last) console.Beep();
    index = std::clamp(wanted, first, last);
    show(index);
  }
}

std::string AskListSearch(Console& console, int row, int column, int rowWidth, std::string_view previous) {
  constexpr int kSearchWidth = 20;
  std::string line = "SUCHEN: >" + std::string(kSearchWidth, ' ') + "<";
  line.resize(static_cast<std::size_t>(rowWidth), ' ');
  WriteAt(console, row, column, colours::Text, line);
  // The 9 is the length of "SUCHEN: >", which puts the field on the blanks between the marks.
  // Escape and an empty entry both come back as an empty string.
  return EditField(console, row, column + 9, kSearchWidth, AllChars, previous).value_or("");
}

std::string ListSearchHint(std::string_view search) {
  return "SUCHEN: " + std::string(search) + "   n Weiter  Esc Ende der Suche";
}

void ShowListHints(Console& console, int rowWidth, std::string_view hints, std::string_view search) {
  std::string line = search.empty() ? std::string(hints) : ListSearchHint(search);
  // Padding to the full row width wipes what is left of a longer hint shown before.
  line.resize(static_cast<std::size_t>(rowWidth), ' ');
  WriteAt(console, kListHintRow, kListLeft, colours::Text, line);
}

}  // namespace talkas

// The browsing lists of accounts, booking texts and bookings: one entry at a time, Up and Down move,
// the ends beep and keep their entry, and a key such as Return chooses. For long lists PgUp and PgDn
// move by ten entries, Home and End go to the ends, and in a list of names typing jumps by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace talkas {

struct ListChoice {
  int index = 0;    // the entry shown when the list ended
  std::string key;  // the key that ended it
};

// The name an entry is found by when typed ("" for an entry typing never finds).
using ListEntryName = std::function<std::string(int)>;

inline constexpr int kListPageSize = 10;
// Characters typed with less than this between them make one name prefix; after it typing starts anew.
inline constexpr std::chrono::milliseconds kListTypingPause{1000};

// The first entry of a window of `height` rows that shows `index`, moved as little as possible from
// `start`: a list shown as a table scrolls only when the shown entry would leave it.
inline int WindowStartFor(int start, int index, int height) {
  if (index < start) return index;
  if (index >= start + height) return index - height + 1;
  return start;
}

// Shows entry `start` of first..last through `show`, then reads keys with Console::WaitKey:
// - Up and Down move by one, PgUp and PgDn by kListPageSize; a move that would leave first..last beeps
//   and stops at that end. Home and End go to first and last.
// - With `nameOf`: a letter or digit jumps to the next entry (after the shown one, wrapping round once)
//   whose name starts with it; further characters typed in quick succession refine the prefix, the
//   shown entry included. Letters count in capitals as ToUpperText makes them. No match beeps and
//   stays.
// After each of these keys the entry is shown again, also when it stays. A key of `endKeys` ends the
// list, and so do Esc and F10 (as keys::Escape: the caller leaves its dialog); F1 shows the help of a
// list; every other key is ignored. first <= start <= last.
ListChoice BrowseList(Console& console, int first, int last, int start, const std::function<void(int)>& show,
                      const std::vector<std::string>& endKeys = {keys::Return}, const ListEntryName& nameOf = {});

// Where the table lists of the work area (the booking list, the print viewer) stand: the title row,
// the first line, the hint row that a search takes over, the left column.
inline constexpr int kListTitleRow = 6;
inline constexpr int kListFirstRow = 7;
inline constexpr int kListHintRow = 21;
inline constexpr int kListLeft = 3;

// The hint row of a table list over rowWidth columns: the list's own hints while no search stands,
// the search's hint while one does.
void ShowListHints(Console& console, int rowWidth, std::string_view hints, std::string_view search);

// The search of the table lists (the booking list, the print viewer) in their hint row: the field
// "SUCHEN: >...<" over rowWidth columns from column, the previous search offered for editing; the
// text typed, "" for none (Esc and F10 too). While a search stands, its hint says how to go on.
std::string AskListSearch(Console& console, int row, int column, int rowWidth, std::string_view previous);
std::string ListSearchHint(std::string_view search);

}  // namespace talkas

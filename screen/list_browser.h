// The browsing lists of accounts, booking texts and bookings: one entry at a time, Up and Down move,
// the ends beep and keep their entry, and a key such as Return chooses.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"

namespace talkas {

struct ListChoice {
  int index = 0;    // the entry shown when the list ended
  std::string key;  // the key that ended it
};

// Shows entry `start` of first..last through `show`, then reads keys with Console::WaitKey: Up and
// Down move by one and show the entry again, also when the end beeps and the entry stays; a key of
// `endKeys` ends the list; every other key is ignored. first <= start <= last.
ListChoice BrowseList(Console& console, int first, int last, int start, const std::function<void(int)>& show,
                      const std::vector<std::string>& endKeys = {keys::Return});

}  // namespace talkas

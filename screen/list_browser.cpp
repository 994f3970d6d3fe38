#include "screen/list_browser.h"

#include <algorithm>

namespace talkas {

ListChoice BrowseList(Console& console, int first, int last, int start, const std::function<void(int)>& show,
                      const std::vector<std::string>& endKeys) {
  int index = start;
  show(index);
  for (;;) {
    std::string key = console.WaitKey();
    if (std::find(endKeys.begin(), endKeys.end(), key) != endKeys.end()) return {index, std::move(key)};
    if (key != keys::Up && key != keys::Down) continue;
    const int wanted = index + (key == keys::Up ? -1 : 1);
    if (wanted < first || wanted > last)
      console.Beep();
    else
      index = wanted;
    show(index);
  }
}

}  // namespace talkas

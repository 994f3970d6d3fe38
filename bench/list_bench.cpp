// How fast the browsing lists answer their jump keys: a name typed in a list of 999 account names
// (each key searches the names round once) and the ends and pages of a month of 99,999 bookings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/headless_console.h"
#include "screen/list_browser.h"

namespace talkas {
namespace {

void BM_TypedNameIn999Accounts(benchmark::State& state) {
  std::vector<std::string> names;
  for (int k = 1; k <= 999; ++k) {
    char name[21];
    std::snprintf(name, sizeof name, "KONTO %03d           ", k);
    names.emplace_back(name);
  }
  for (auto _ : state) {
    HeadlessConsole console;
    console.Type("KONTO 5");
    console.Type("Q");  // a prefix no name has: the whole list searched
    console.Press(keys::Return);
    const ListChoice choice = BrowseList(
        console, 0, 998, 998, [](int) {}, {keys::Return}, [&](int i) { return names[static_cast<std::size_t>(i)]; });
    benchmark::DoNotOptimize(choice.index);
  }
}
BENCHMARK(BM_TypedNameIn999Accounts);

void BM_EndsAndPagesOf99999Bookings(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessConsole console;
    console.Press({keys::End, keys::PageUp, keys::Home, keys::PageDown, keys::End, keys::Return});
    benchmark::DoNotOptimize(BrowseList(console, 0, 99998, 0, [](int) {}).index);
  }
}
BENCHMARK(BM_EndsAndPagesOf99999Bookings);

}  // namespace
}  // namespace talkas

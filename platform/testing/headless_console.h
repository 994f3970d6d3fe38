// The console for tests: the same 80x25 grid, keys from a script. Keys arrive in bursts: a burst becomes
// "typed" when the program next waits for a key, so the rest of a burst is type-ahead that WaitForKey
// discards and the field editor uses.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace talkas {

// Thrown when the program waits for a key and the script has none left: the test fails with this text
// unless it ran the program precisely up to that point (see RunUntilKeysRunOut in the test support).
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("the program waits for a key, but the test script has none left") {}
};

// Thrown when the program, between two keys, writes more than the console's output limit or asks for a
// key without waiting more often than its poll limit: a dialog that loops without waiting for the user.
class RunawayOutput : public std::runtime_error {
 public:
  explicit RunawayOutput(const std::string& what) : std::runtime_error(what) {}
};

class HeadlessConsole : public Console {
 public:
  HeadlessConsole();
  ~HeadlessConsole() override;

  // Each key its own burst: one key per wait.
  void Press(const std::string& key, int times = 1);
  void Press(std::initializer_list<std::string> keySequence);
  // Every character of the text as its own key (ordinary keys; UTF-8 is converted to CP437 first).
  void Type(std::string_view utf8Text);
  // Keys that arrive together at the next wait.
  void Burst(std::vector<std::string> keys);
  // A look at the screen in the middle of the script: look runs when the program, every key scripted
  // before it used up, waits for the next one, so it sees the screen the user reads at that wait.
  // The keys scripted after it follow.
  void Checkpoint(std::function<void()> look);
  // The keys scripted after this arrive that much later on the console's clock (which stands still
  // otherwise), so a test can let time pass between keys without sleeping.
  void Pause(std::chrono::milliseconds pause);
  std::chrono::steady_clock::time_point Now() const override { return now_; }

  int Beeps() const { return beeps_; }
  std::size_t PendingKeys() const;
  // Checkpoints the program has not reached (a test that ends with one has not looked at that screen).
  int PendingCheckpoints() const;
  // How often the program blocked for a key.
  int Waits() const { return waits_; }
  // Bytes of stack in use at the deepest wait for a key so far, measured from the first wait; proves
  // that going round the menus does not nest.
  std::size_t DeepestWaitStack() const { return deepest_; }

  // Between two keys no dialog writes more than this many characters or looks for a key without
  // waiting more than this often; past either the console throws RunawayOutput, at the next look for
  // a key or flush of the screen. The largest honest
  // output is the month closing's running totals over 99,999 bookings, some 4 million characters.
  static constexpr std::uint64_t kDefaultOutputLimit = 100'000'000;
  static constexpr std::uint64_t kDefaultPollLimit = 1'000'000;
  void SetLimits(std::uint64_t outputCharacters, std::uint64_t polls) {
    outputLimit_ = outputCharacters;
    pollLimit_ = polls;
  }

  // Grid text of a row as UTF-8, for readable assertions.
  std::string Line(int row) const;
  std::string Line(int row, int column, int count) const;
  // The whole 80x25 screen as UTF-8, one numbered line per row between bars (blanks stay visible),
  // under a column ruler; for failure messages.
  std::string Picture() const;

  // The headless consoles alive now, oldest first: the test support shows their screens on a failure.
  static const std::vector<const HeadlessConsole*>& Alive();

 protected:
  std::string NextKey(bool block) override;
  void Sound() override { ++beeps_; }
  void Present() override;

 private:
  struct Step {
    std::vector<std::string> keys;
    std::function<void()> look;  // a checkpoint when set
    std::chrono::milliseconds pause{0};  // a pause when set
  };
  std::deque<Step> script_;
  std::deque<std::string> typed_;
  std::chrono::steady_clock::time_point now_{};
  int beeps_ = 0;
  std::uint64_t outputLimit_ = kDefaultOutputLimit;
  int waits_ = 0;
  std::uintptr_t firstWaitStack_ = 0;
  std::size_t deepest_ = 0;
  std::uint64_t pollLimit_ = kDefaultPollLimit;
  std::uint64_t pollsSinceKey_ = 0;
};

}  // namespace talkas

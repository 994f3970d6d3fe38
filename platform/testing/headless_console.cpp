/*
 * Feeds a scripted sequence of key bursts, checkpoints and pauses to a program under test. The
 * scripting methods append steps to script_. Only a blocking NextKey with typed_ empty takes steps
 * from it, moving the keys of a burst into typed_, from which later calls are served first. A poll
 * sees just that type-ahead, never the script. Output and fruitless polls are counted, so a loop
 * that never waits ends in an exception instead of hanging the test.
 */
#include "platform/testing/headless_console.h"

#include "platform/cp437.h"

namespace talkas {

namespace {

// Built on first use, inside the first constructor, so it outlives even consoles with static
// storage.
std::vector<const HeadlessConsole*>& AliveConsoles() {
  static std::vector<const HeadlessConsole*> alive;
  return alive;
}

}  // namespace

HeadlessConsole::HeadlessConsole() {
  SetLimits(kDefaultOutputLimit, kDefaultPollLimit);
  AliveConsoles().push_back(this);
}

namespace {

void CheckOutput(const HeadlessConsole& console, std::uint64_t limit) {
  // Reaching the limit exactly is still allowed. A limit of 0 forbids all output, whereas a poll
  // limit of 0 turns that check off.
  if (console.WrittenSinceKey() > limit)
    throw RunawayOutput("the program wrote " + std::to_string(console.WrittenSinceKey()) +
                        " characters without waiting for a key");
}

}  // namespace

void HeadlessConsole::Present() { CheckOutput(*this, outputLimit_); }

HeadlessConsole::~HeadlessConsole() { std::erase(AliveConsoles(), this); }

const std::vector<const HeadlessConsole*>& HeadlessConsole::Alive() { return AliveConsoles(); }

void HeadlessConsole::Press(const std::string& key, int times) {
  for (int i = 0; i < times; ++i) script_.push_back({{key}, {}});
}

void HeadlessConsole::Press(std::initializer_list<std::string> keySequence) {
  for (const auto& key : keySequence) script_.push_back({{key}, {}});
}

void HeadlessConsole::Type(std::string_view utf8Text) {
  // Converting first gives one byte per character, so an umlaut of two UTF-8 bytes becomes one
  // key.
  for (char ch : Cp437FromUtf8(utf8Text)) script_.push_back({{std::string(1, ch)}, {}});
}

void HeadlessConsole::Burst(std::vector<std::string> keys) { script_.push_back({std::move(keys), {}}); }

void HeadlessConsole::Checkpoint(std::function<void()> look) { script_.push_back({{}, std::move(look)}); }

int HeadlessConsole::PendingCheckpoints() const {
  int n = 0;
  for (const auto& step : script_) n += step.look != nullptr;
  return n;
}

void HeadlessConsole::Pause(std::chrono::milliseconds pause) { script_.push_back({{}, {}, pause}); }

std::size_t HeadlessConsole::PendingKeys() const {
  std::size_t n = typed_.size();
  for (const auto& step : script_) n += step.keys.size();
  return n;
}

std::string HeadlessConsole::NextKey(bool block) {
  CheckOutput(*this, outputLimit_);
  if (typed_.empty() && block) {
    ++waits_;
    // The frame address, not that of a local: with AddressSanitizer's detection of stack use after
    // return, locals live in frames on the heap.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (firstWaitStack_ == 0) firstWaitStack_ = here;
    // Assumes a stack growing downwards: a first wait at 0x7000 and a later one at 0x6f00 give 256
    // bytes.
    if (here < firstWaitStack_ && firstWaitStack_ - here > deepest_) deepest_ = firstWaitStack_ - here;
    // Checkpoints, pauses and empty bursts add no key, so steps are taken until one does.
    while (typed_.empty()) {
      if (script_.empty()) throw KeysExhausted();
      Step step = std::move(script_.front());
      // Removed before look runs, so a checkpoint that throws is not run again.
      script_.pop_front();
      if (step.look) {
        step.look();
        continue;
      }
      now_ += step.pause;
      for (auto& key : step.keys) typed_.push_back(std::move(key));
    }
  }
  if (typed_.empty()) {
    // With a limit of 3, the fourth poll in a row without a key throws and reports 3.
    if (++pollsSinceKey_ > pollLimit_ && pollLimit_ != 0)
      throw RunawayOutput("the program looked for a key " + std::to_string(pollsSinceKey_ - 1) +
                          " times without waiting for one");
    return "";
  }
  pollsSinceKey_ = 0;
  std::string key = typed_.front();
  typed_.pop_front();
  return key;
}

std::string HeadlessConsole::Line(int row) const { return Utf8FromCp437(Text(row)); }

std::string HeadlessConsole::Line(int row, int column, int count) const {
  return Utf8FromCp437(Text(row, column, count));
}

std::string HeadlessConsole::Picture() const {
  std::string picture = "    ";
  for (int column = 1; column <= kScreenColumns; ++column) picture += column % 10 == 0 ? char('0' + column / 10 % 10) : ' ';
  picture += "\n    ";
  for (int column = 1; column <= kScreenColumns; ++column) picture += char('0' + column % 10);
  picture += "\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string number = std::to_string(row);
    picture += std::string(3 - number.size(), ' ') + number + "|" + Line(row) + "|\n";
  }
  return picture;
}

}  // namespace talkas

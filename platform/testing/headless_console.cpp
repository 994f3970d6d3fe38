#include "platform/testing/headless_console.h"

#include "platform/cp437.h"

namespace talkas {

void HeadlessConsole::Press(const std::string& key, int times) {
  for (int i = 0; i < times; ++i) script_.push_back({key});
}

void HeadlessConsole::Press(std::initializer_list<std::string> keySequence) {
  for (const auto& key : keySequence) script_.push_back({key});
}

void HeadlessConsole::Type(std::string_view utf8Text) {
  for (char ch : Cp437FromUtf8(utf8Text)) script_.push_back({std::string(1, ch)});
}

void HeadlessConsole::Burst(std::vector<std::string> keys) { script_.push_back(std::move(keys)); }

void HeadlessConsole::Pause(std::chrono::milliseconds pause) {
  pausesBefore_[burstsTaken_ + script_.size()] += pause;
}

std::size_t HeadlessConsole::PendingKeys() const {
  std::size_t n = typed_.size();
  for (const auto& burst : script_) n += burst.size();
  return n;
}

std::string HeadlessConsole::NextKey(bool block) {
  if (typed_.empty() && block) {
    ++waits_;
    char marker = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(&marker);
    if (firstWaitStack_ == 0) firstWaitStack_ = here;
    if (here < firstWaitStack_ && firstWaitStack_ - here > deepest_) deepest_ = firstWaitStack_ - here;
    while (typed_.empty()) {
      if (script_.empty()) throw KeysExhausted();
      const auto pause = pausesBefore_.find(burstsTaken_++);
      if (pause != pausesBefore_.end()) now_ += pause->second;
      for (auto& key : script_.front()) typed_.push_back(key);
      script_.pop_front();
    }
  }
  if (typed_.empty()) return "";
  std::string key = typed_.front();
  typed_.pop_front();
  return key;
}

std::string HeadlessConsole::Line(int row) const { return Utf8FromCp437(Text(row)); }

std::string HeadlessConsole::Line(int row, int column, int count) const {
  return Utf8FromCp437(Text(row, column, count));
}

}  // namespace talkas

/*
 * Blocks the held signals and later restores the saved mask, so nested objects keep them blocked.
 */
#include "platform/signals.h"

namespace talkas {

SignalsDeferred::SignalsDeferred() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHeldSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsDeferred::~SignalsDeferred() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace talkas

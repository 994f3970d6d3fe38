#include "platform/signals.h"

namespace talkas {

SignalsDeferred::SignalsDeferred() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsDeferred::~SignalsDeferred() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace talkas

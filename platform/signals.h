// SIGTERM, SIGHUP and SIGINT wait while one of these lives, so a sequence of file writes is never cut in
// two; a signal that came meanwhile is delivered when it ends.
#pragma once

#include <signal.h>

namespace talkas {

class SignalsDeferred {
 public:
  SignalsDeferred();
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace talkas

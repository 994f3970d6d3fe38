// Every signal that would end the program and can be caught waits while one of these lives (SIGHUP,
// SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM), so a sequence of file writes is never
// cut in two; a signal that came meanwhile is delivered when it ends, and the program restores the
// terminal and ends then (platform/terminal_console.cpp).
#pragma once

#include <signal.h>

namespace talkas {

inline constexpr int kHeldSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};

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

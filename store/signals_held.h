#pragma once
// Every signal that could end the process held back while a SignalsHeld exists, and acted on
// after: a save in between ends with the data file whole, the old one or the new one, and no
// fresh file beside it. The faults of the program itself (a bad address, a bad instruction)
// still end it at once.
#include <signal.h>

namespace domuscan {

class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&all, fault);
    ::sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace domuscan

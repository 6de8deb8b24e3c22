/*
 * Sends a hang-up down the same path as a termination request, keeps the file-size signal from
 * ending the process, and answers small requests about timers and terminals.
 */
#include "os/Signals.h"

#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace os {
namespace {

void fOnHangUp(int /*signal*/) {
    // Async-signal-safe: whatever handles SIGTERM now (the platform's quit) handles this.
    ::raise(SIGTERM);
}

}  // namespace

void fInstallSignalHandling() {
    struct sigaction hangUp {};
    hangUp.sa_handler = fOnHangUp;
    sigemptyset(&hangUp.sa_mask);
    ::sigaction(SIGHUP, &hangUp, nullptr);
    struct sigaction ignore {};
    // With the signal ignored, a write past the file-size limit fails with EFBIG and can be
    // handled like other write errors.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// A slack of 1 ns, for the calling thread and threads it creates later; 0 would bring back the
// default slack instead.
void fAskForPreciseWakeUps() {
#ifdef __linux__
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

bool fStandardErrorIsTerminal() { return ::isatty(2) == 1; }

bool fStandardOutputIsTerminal() { return ::isatty(1) == 1; }

}  // namespace os

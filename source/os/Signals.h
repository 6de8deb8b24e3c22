// How the process answers the system's signals, how finely it may sleep, and whether a
// person reads its output as it comes.
#pragma once

namespace os {

// A hang-up (the terminal closed) is passed on as a termination request, which the
// platform turns into closing the window; a write past the file-size limit fails with
// an error instead of ending the process. Windows has neither: nothing to do.
void fInstallSignalHandling();

// Asks the system to wake sleepers on time rather than gather their wake-ups (Linux's
// timer slack of 50 us would make every frame's sleeps late).
void fAskForPreciseWakeUps();

// Whether standard error, or standard output, is a terminal a person reads.
bool fStandardErrorIsTerminal();
bool fStandardOutputIsTerminal();

}  // namespace os

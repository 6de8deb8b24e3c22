#include "os/Signals.h"

#include <io.h>

#include <cstdio>

namespace os {

// Windows sends no hang-up, and a write past a limit fails as any other write does.
void fInstallSignalHandling() {}

// SDL asks Windows for 1 ms timers itself as it starts (SDL_HINT_TIMER_RESOLUTION).
void fAskForPreciseWakeUps() {}

bool fStandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace os

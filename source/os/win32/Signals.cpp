#include "os/Signals.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace os {

// Windows sends no hang-up, and a write past a limit fails as any other write does.
void fInstallSignalHandling() {}

// SDL asks Windows for 1 ms timers itself as it starts (SDL_HINT_TIMER_RESOLUTION).
void fAskForPreciseWakeUps() {}

namespace {

// A console window, not merely a character device (the C library's isatty says yes to
// NUL as well).
bool fIsConsole(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

}  // namespace

bool fStandardErrorIsTerminal() { return fIsConsole(stderr); }

bool fStandardOutputIsTerminal() { return fIsConsole(stdout); }

}  // namespace os

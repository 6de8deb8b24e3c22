// The platform's start and end: every part opened in order, and closed in reverse.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "os/Signals.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlFrameRecord.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlPresent.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlShell.h"
#include "platform/sdl/SdlSoftTarget.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/SdlWeb.h"
#endif

using namespace sdlplat;

namespace {

// After SDL's video started: what a start that fails leaves to undo. SDL forgets its
// reason as it quits: it is kept for PlatformLastError.
void abandonVideo() {
    const std::string why = SDL_GetError();
    fEndPrefetch();
    SDL_Quit();
    fRestoreEnvironment();
    if (!why.empty()) SDL_SetError("%s", why.c_str());
}

// The window, then the renderer and the back buffer; told on stderr when they cannot be
// made. The watches on the window go in before the renderer's own.
bool openWindowAndScreen() {
    const bool accelerated = fWantAccelerated();
    if (fOpenWindow(accelerated)) {
        fInitPresent();
        fInitFrameRecord();
        if (fOpenScreen(accelerated)) return true;
    }
    std::fprintf(stderr, "morvane: the game window could not be created: %s\n", SDL_GetError());
    fEndText();
    fCloseScreen();
    fCloseWindow();
    fEndFrameRecord();
    fEndPresent();
    abandonVideo();
    return false;
}

}  // namespace

int PlatformInit() {
    if (fInitialised()) return 0;
    fPrepareEnvironment();
#ifdef __EMSCRIPTEN__
    fWebPrepare();
#endif
    if (!fChooseVideoDriver()) {
        fEndPrefetch();
        fRestoreEnvironment();
        return -1;
    }
    // No thread of ours runs during SDL_Init: it may fork (fStartPrefetch).
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fReportVideoFailure();
        abandonVideo();
        return -1;
    }
    fStartPrefetch();
    // Without a font for the game's texts every menu would be an empty box: fail before
    // a window shows.
    if (!fInitText()) {
        fEndText();
        abandonVideo();
        return -1;
    }
    if (!openWindowAndScreen()) return -1;
    fChooseDrawTarget();
    SDL_SetWindowMinimumSize(fWindow(), fFrameWidth() / 4, fFrameHeight() / 4);
    // No text entry: keeps an input method from popping up over the game.
    SDL_StopTextInput();

    fSetInitialised(true);
    fStartLoop();
    fInitShell();
    // The frame wait's sleeps end on time rather than up to the default 50 us slack late.
    os::fAskForPreciseWakeUps();
    fInitInput();
    // The sound starts in the first frame's wait (fStartSound).
    return 0;
}

// Settings made before PlatformInit and the test switches survive; the rest starts afresh.
int PlatformEnd() {
    if (!fInitialised()) return -1;
    fWriteFrameLog();
    fEndCopies();  // they hold pictures, which go before the renderer
    fEndText();
    fEndShell();
    fEndSound();
    fEndInput();
    fEndImages();
    fEndScratch();
    fEndPresent();
    fEndFrameRecord();
    fCloseScreen();
    fCloseWindow();
    IMG_Quit();
    SDL_Quit();
    fRestoreEnvironment();
#ifdef __EMSCRIPTEN__
    fWebTellEnded();
#endif
    return 0;
}

// The shell's platform operations on SDL: options, the display, focus, the mouse arrow,
// error boxes. Sound pause and volume live with the sound in SdlSound.cpp, key names
// with the key table in SdlInput.cpp.
#include "platform/sdl/SdlShell.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/PlatformShell.h"
#include "platform/sdl/SdlErrorBox.h"
#include "platform/sdl/SdlPlacement.h"
#include "platform/sdl/SdlTestHooks.h"
#include "platform/sdl/SdlWindow.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/SdlWeb.h"
#endif

using namespace sdlplat;

namespace {

// The mouse arrow goes after this long without movement: nothing in the game is clicked.
constexpr Uint64 kCursorIdleMs = 2000;

struct ShellState {
    bool driversChosen = false;  // the video drivers are ours, not the player's choice
    Uint64 lastMouseMove = 0;
    bool cursorShown = true;
};

ShellState& shell() {
    static ShellState s;
    return s;
}

const char* envOrNull(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

#ifndef __EMSCRIPTEN__
// True when a driver list names one of SDL's invisible drivers.
bool namesInvisibleDriver(const char* drivers) {
    std::string list = drivers;
    for (char& c : list) c = static_cast<char>(SDL_tolower(c));
    return list.find("offscreen") != std::string::npos || list.find("dummy") != std::string::npos;
}
#endif

// Whom the no-display messages name.
std::string displayNames() {
    std::string names;
    if (const char* x = envOrNull("DISPLAY")) names += std::string("\"") + x + "\" (DISPLAY)";
    if (const char* w = envOrNull("WAYLAND_DISPLAY")) {
        if (!names.empty()) names += " nor ";
        names += std::string("\"") + w + "\" (WAYLAND_DISPLAY)";
    }
    return names;
}

// Windows always has its own display; elsewhere the environment names the display.
bool onWindows() { return SDL_strcmp(SDL_GetPlatform(), "Windows") == 0; }

}  // namespace

namespace sdlplat {

bool fChooseVideoDriver() {
    shell().driversChosen = false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0') return true;  // the player's choice stands
    // Only the drivers of a display that is there, in SDL's own order: left to itself,
    // SDL falls back to its offscreen driver and the game runs where nobody sees it.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        const bool wanted =
            (SDL_strcmp(name, "x11") == 0 && envOrNull("DISPLAY") != nullptr) ||
            (SDL_strcmp(name, "wayland") == 0 && envOrNull("WAYLAND_DISPLAY") != nullptr) ||
            (SDL_strcmp(name, "windows") == 0 && onWindows()) ||
            SDL_strcmp(name, "emscripten") == 0;  // the browser's canvas
        if (!wanted) continue;
        if (!drivers.empty()) drivers += ",";
        drivers += name;
    }
    if (drivers.empty()) {
        if (envOrNull("DISPLAY") == nullptr && envOrNull("WAYLAND_DISPLAY") == nullptr) {
            std::fprintf(stderr,
                         "morvane: no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                         "(SDL_VIDEODRIVER chooses another video driver)\n");
        } else {
            std::fprintf(stderr,
                         "morvane: cannot open the display %s: this SDL has no driver for it\n",
                         displayNames().c_str());
        }
        return false;
    }
    // Over an empty SDL_VIDEODRIVER too, which SDL would read as "any"; SDL_Quit clears it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    shell().driversChosen = true;
    return true;
}

bool fXWindowExpected() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0') return SDL_strncasecmp(asked, "x11", 3) == 0;
    return envOrNull("DISPLAY") != nullptr;
}

void fReportVideoFailure() {
    const std::string reason = SDL_GetError();
    if (!shell().driversChosen) {
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (SDL_strcasecmp(asked, "x11") == 0 && envOrNull("DISPLAY") == nullptr) {
            std::fprintf(stderr, "morvane: no display: DISPLAY is not set (SDL_VIDEODRIVER=%s)\n",
                         asked);
        } else {
            std::fprintf(stderr,
                         "morvane: no video device could be opened (SDL_VIDEODRIVER=%s): %s\n",
                         asked, reason.c_str());
        }
        return;
    }
    std::fprintf(stderr, "morvane: cannot open the display %s: %s\n", displayNames().c_str(),
                 reason.c_str());
}

void fInitShell() {
    ShellState& sh = shell();
    sh.lastMouseMove = SDL_GetTicks64();
    sh.cursorShown = true;
    SDL_ShowCursor(SDL_ENABLE);
}

void fEndShell() {
    shell().lastMouseMove = 0;
    shell().cursorShown = true;
}

void fHandleShellEvent(const SDL_Event& e) {
    fNotePlacementEvent(e);
    ShellState& sh = shell();
    if (e.type == SDL_MOUSEMOTION) sh.lastMouseMove = SDL_GetTicks64();
    // The pointer coming in over the window counts as a movement.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_ENTER) {
        sh.lastMouseMove = SDL_GetTicks64();
    }
}

void fUpdateShellFrame() {
    ShellState& sh = shell();
    const bool fullscreen = fWindowIsFullscreen();
    const bool show = !fullscreen && SDL_GetTicks64() - sh.lastMouseMove < kCursorIdleMs;
    if (show != sh.cursorShown) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        sh.cursorShown = show;
    }
}

}  // namespace sdlplat

void PlatformSetOptions(const SPlatformOptions& options) { fSetOptions(options); }

SPlatformOptions PlatformGetOptions() { return fOptionsNow(); }

int PlatformFullscreenToggleCount() { return fFullscreenToggles(); }

// SDL's flags follow the window's events as they are polled; under X they were seen to
// report focus taken by another client, unmapping, and a manager's hidden state alike
// (render_platform_x). A hidden window counts: some managers only unmap when minimising.
bool PlatformIsWindowActive() {
    SDL_Window* window = fWindow();
    if (window == nullptr) return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
           (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void PlatformSetLanguage(const char* language) {
#ifdef __EMSCRIPTEN__
    fWebTellLanguage(language);
#else
    (void)language;  // the desktop window shows no text of the platform's own
#endif
}

void PlatformAnnounce(const char* text) {
#ifdef __EMSCRIPTEN__
    fWebTellAnnouncement(text);
#else
    (void)text;
#endif
}

#ifdef __EMSCRIPTEN__
// The page shows it in place of the game (a browser's alert box would block the page).
int PlatformShowErrorBox(const char* title, const char* message) {
    return fWebShowError(title, message) ? 0 : -1;
}
#else
int PlatformShowErrorBox(const char* title, const char* message) {
    SDL_Window* window = fWindow();
    // Only on the display the game is (or would be) on: SDL's invisible drivers have
    // none, and without a display SDL would still try to start a helper program.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && namesInvisibleDriver(asked)) return -1;
    if (window == nullptr && envOrNull("DISPLAY") == nullptr &&
        envOrNull("WAYLAND_DISPLAY") == nullptr && !onWindows()) {
        return -1;
    }
    // A box under a full-screen window would block a game nobody can see.
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
    }
    SDL_ShowCursor(SDL_ENABLE);
    shell().cursorShown = true;
    if (window != nullptr) {
        if (fShowBoundErrorBox(title, message, window) == 0) return 0;
        // A window's own kind of box may be missing (under Wayland SDL asks zenity for
        // one): any kind the desktop has then, an X one through XWayland among them.
        return fShowBoundErrorBox(title, message, nullptr);
    }
    // No game window (it could not be opened): SDL tries every box it knows in turn, a
    // helper program last where one is installed (zenity for Wayland), which answers as
    // if shown even for a display that does not answer. Only a display the video can
    // open gets a box.
    const bool ownVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || namesInvisibleDriver(driver)) {
        if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    const int shown = fShowBoundErrorBox(title, message, nullptr);
    if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}
#endif

// --- Test hooks ------------------------------------------------------------------
bool fCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

const char* PlatformLastError() {
    static std::string last;
    last = SDL_GetError();
    SDL_ClearError();
    return last.c_str();
}
